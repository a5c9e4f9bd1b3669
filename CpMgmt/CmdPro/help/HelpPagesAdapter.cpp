// Help pages of the adapter commands.
#include "CpMgmt/CmdPro/help/HelpPages.h"

namespace HelpText {

namespace {

// Pieces print in array order: the syntax, the description, the convention heading, then the
// shared adapter lines. Every %s becomes the program name, and no piece carries any other
// conversion.
constexpr HelpPiece kAdpAllInfoPieces[] = {
    line("Syntax: %s -AdpAllInfo -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays the parameters of the selected adapter(s), including \n"),
    line("        adapter information such as cluster state, BIOS, alarm, firmware version, \n"),
    line("        BIOS version, battery charge counter value, rebuild rate, bus number and \n"),
    line("        device number, present RAM, serial number of the board and \n"),
    line("        SAS address.\n"),
    kConvention,
    group(HelpGroup::AdapterOlderSecond),
};

// Uses the current adapter wording, the group whose -a0,1,2 line fits on one line.
constexpr HelpPiece kPhySetLinkSpeedPieces[] = {
    line("Syntax: %s -PhySetLinkSpeed -phyM -speed -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command sets the PHY link speed of PHY M on the selected adapter(s).\n"),
    line("        Where speed can be 0-(No Limit), 1-(1.5GB/s), 2-(3GB/s), 4-(6GB/s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The command takes no adapter, so the page ends with its description and has no convention
// section.
constexpr HelpPiece kAdpCountPieces[] = {
    line("Syntax: %s -AdpCount \n"),
    kDescription,
    line("        Command displays the number of controllers supported on the system \n"),
    line("        and returns that number to the operating system.\n"),
};

// The older adapter wording, with -a0,1,2 over two lines, as most pages in this file use.
constexpr HelpPiece kAdpGetTimePieces[] = {
    line("Syntax: %s -AdpGetTime -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays the adapter time and date in a 24-hour format.\n"),
    line("        For example, 7 p.m. would display as 19:00:00.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// Like the get-time page, the convention section here is the older adapter group.
constexpr HelpPiece kAdpSetTimePieces[] = {
    line("Syntax: %s -AdpSetTime yyyymmdd hh:mm:ss -aN\n"),
    kDescription,
    line("        Command sets the time and date on the adapter in a 24-hour format. For\n"),
    line("        example, 7 p.m. displays as 19:00:00. The order of date and time is reversible.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// The whitespace line after the group prints as it stands, because emit skips only empty text.
constexpr HelpPiece kAdpSetVerifyPieces[] = {
    line("Syntax: %s -AdpSetVerify -f fileName -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command validates the adapter configuration against the given input (ini) file, which holds all the adapter settings.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
    line("         \n"),
};

// Laid out like the verify page above. It is reached only through kAdpSetVerifyRawPage, defined
// outside the unnamed namespace at the end of the file.
constexpr HelpPiece kAdpSetVerifyRawPieces[] = {
    line("Syntax: %s -AdpSetVerifyRaw -f fileName -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command validates the adapter configuration against a given ini file.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
    line("         \n"),
};

// The -f filename line sits under the convention heading ahead of the adapter group, so it prints
// first in that section.
constexpr HelpPiece kBbuMfgSetPieces[] = {
    line("Syntax: %s -BBUMfgSet -f filename -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command resets the battery's manufacturing date and manufacturer name from the named file.\n"),
    kConvention,
    line(
        "          -f filename The first line of the file ends in the three-character manufacturer name; its third line holds the date in YYWW form.\n"),
    group(HelpGroup::AdapterOlder),
};

// Spells the adapter lines out with tab indents instead of using a group, so changes to the shared
// groups do not reach this page.
constexpr HelpPiece kAdpBiosPieces[] = {
    line(
        "Syntax: %s -AdpBIOS -Enbl |-Dsbl | -SOE | -BE | -HCOE | -HSM |  EnblAutoSelectBootLd | DsblAutoSelectBootLd | -Dsply -aN|-a0,1,2|-aALL \n"),
    kDescription,
    line(
        "\tCommand sets BIOS options on a single adapter, multiple adapters, or all adapters. -Enbl, -Dsbl and -Dsply enable, disable or display the BIOS status.\n"),
    line("\tThe possible parameters are:\n"),
    line(
        "\tSOE: Stops on BIOS errors during POST, so that the configuration utility can be entered to resolve the problem. This is available only when BIOS is enabled.\n"),
    line("\t\n"),
    line("\tBE: Bypasses BIOS errors during POST. This is available only when BIOS is enabled.\n"),
    line("\tHCOE: Headless Continue on Error. \n"),
    line("\tHSM:  Headless Safe Mode. \n"),
    line("\tEnblAutoSelectBootLd: Enables the auto select boot option.\n"),
    line("\tDsblAutoSelectBootLd: Disables the auto select boot option.\n"),
    kConvention,
    line("\t-aN         N specifies the adapter number for the command.\n"),
    line("\t-a0,1,2     Specifies the command is for adapters 0, 1, and 2. You can \n"),
    line("                    select two or more adapters in this manner.\n"),
    line("\t-aALL       Specifies the command is for all adapters.\n"),
};

// Two groups in a row: the older adapter lines, then the drive-list lines for the -physdrv form.
constexpr HelpPiece kAdpBootDrivePieces[] = {
    line("Syntax: %s -AdpBootDrive {-Set {-Lx | -physdrv[E0:S0]}}|-Get -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command sets or displays the bootable virtual disk ID.\n"),
    line("        The possible parameters are:\n"),
    line(
        "        Set: Sets the virtual disk as bootable so that during the next reboot, the BIOS looks for a boot sector in the specified virtual disk.\n"),
    line("        Get: Displays the bootable virtual disk ID.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
    group(HelpGroup::DriveList),
};

// The same shape as the cache-flush page: one syntax line, the description, then the older adapter
// group.
constexpr HelpPiece kAdpAutoRbldPieces[] = {
    line("Syntax: %s -AdpAutoRbld -Enbl|-Dsbl|-Dsply -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command enables or disables automatic rebuild on the selected adapter(s).\n"),
    line("        The -Dsply option shows the status of the automatic rebuild state.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// The shortest page with a convention section: one description line, then the older adapter group.
constexpr HelpPiece kAdpCacheFlushPieces[] = {
    line("Syntax: %s -AdpCacheFlush -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command flushes the adapter cache on the selected adapter(s).\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// The Info entries put a tab after the eight-space indent, so they print under their parent line.
constexpr HelpPiece kAdpPrPieces[] = {
    line(
        "Syntax: %s -AdpPR -Dsbl|EnblAuto|EnblMan|Start|Stop|-Suspend|-Resume|Info|SSDPatrolReadEnbl |SSDPatrolReadDsbl |{SetDelay Val}| -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command sets Patrol Read options on a single adapter, multiple adapters, or all adapters.\n"),
    line("        Patrol Read will not start on degraded or undergoing Initialization/Consistency Check.\n"),
    line("        The possible parameters are:\n"),
    line("        Dsbl: Disables Patrol Read for the selected adapter(s).\n"),
    line("        EnblAuto: Enables Patrol Read to start automatically at the scheduled intervals.\n"),
    line("        EnblMan: Enables Patrol Read without automatic start; it has to be started with the Start option.\n"),
    line("        Start: Starts Patrol Read for the selected adapter(s).\n"),
    line("        Suspend: Suspends Patrol Read for the selected adapter(s).\n"),
    line("        Resume: Resumes a suspended Patrol Read for the selected adapter(s).\n"),
    line("        Stop: Stops Patrol Read for the selected adapter(s).\n"),
    line("        Info: Displays the following Patrol Read information for the selected adapter(s):\n"),
    line("        \t- Patrol Read operation mode\n"),
    line("        \t- Patrol Read execution delay value\n"),
    line("        \t- Patrol Read next start time\n"),
    line("        \t- Patrol Read status\n"),
    line("        SSDPatrolReadEnbl: Enables Patrol Read of virtual disks made of SSD drives only.\n"),
    line("        SSDPatrolReadDsbl: Disables Patrol Read of virtual disks made of SSD drives only.\n"),
    line("        SetDelay: Sets how often Patrol Read runs.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// The syntax runs over two pieces; the second is indented to sit under the options of the first.
constexpr HelpPiece kAdpCcSchedPieces[] = {
    line("Syntax: %s -AdpCcSched -Dsbl|-Info|{-ModeConc | -ModeSeq [-ExcludeLD -LN|-L0,1,2]\n"),
    line("           [-SetStartTime yyyymmdd hh ] [-SetDelay val ] } -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command schedules consistency checks of the logical drives of the adapter.\n"),
    line("        The possible parameters are:\n"),
    line("        Dsbl: Disables the scheduled consistency check.\n"),
    line("        Info: Displays the settings of the scheduled consistency check.\n"),
    line("        ModeConc: Checks all logical drives concurrently.\n"),
    line("        ModeSeq: Checks the logical drives one after another.\n"),
    line(
        "        ExcludeLd: Specifies the logical drives left out of the check. The new list will overwrite the existing list stored on the controller. This is optional.\n"),
    line(
        "        StartTime: Set the next start time. The date is in the format of yyyymmdd in decimal digits and followed by a decimal number for the hour between 0 ~ 23 inclusively. This is optional.\n"),
    line("        SetDelay: Sets the delay between executions. This is optional.\n"),
    line("        \tValues: Value is the length of delay in hours. Value of 0 means continuous execution.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// Each parameter and its explanation form a single piece, so a long explanation stays one string
// for the sink.
constexpr HelpPiece kFwTermLogPieces[] = {
    line("Syntax: %s -FwTermLog -BBUoff|BBUoffTemp|BBUon|BBUGet|Dsply|Clear -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command sets the battery options of the firmware terminal logging on a single adapter, multiple adapters, or all adapters.\n"),
    line("        The possible parameters are:\n"),
    line(
        "        Bbuoff: Turns the battery off for terminal logging. It takes effect when the system is shut down or powered off after this command.\n"),
    line("        BbuoffTemp: Turns the battery off for terminal logging until the next reboot.\n"),
    line("        Bbuon: Turns the battery on for terminal logging.\n"),
    line("        BbuGet: Displays the current battery setting for terminal logging.\n"),
    line(
        "        Dsply: Displays the firmware terminal log entries with details, including the total number of entries the firmware holds.\n"),
    line("        Clear: Clears the firmware terminal log.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// The brackets mark val as optional in the printed syntax; the page only states its unit.
constexpr HelpPiece kAdpDiagPieces[] = {
    line("Syntax: %s -AdpDiag [val] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command sets how long the diagnostic of the adapter runs.\n"),
    line("        Val: Time in second.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// The note follows the convention group, so it prints as the page's last line.
constexpr HelpPiece kAdpBatTestPieces[] = {
    line("Syntax: %s -AdpBatTest -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command starts the battery test on the selected adapter(s).\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
    line("        Note: Command requires power off to system, power on and than reboot the system.\n"),
};

// Uses the kDescriptionMisspelled heading and the second older adapter group, as the restart page
// does; its description lines indent with a tab.
constexpr HelpPiece kAdpShutDownPieces[] = {
    line("Syntax: %s -AdpShutDown -aN|-a0,1,2|-aALL\n"),
    kDescriptionMisspelled,
    line("\tCommand shuts down the selected adapter(s).\n"),
    line("\tAll background operations are put on hold, to be resumed later.\n"),
    line("\tThe controller cache and all disk drive caches are flushed.\n"),
    line("\tThe on-disk configuration is closed, which marks the redundancy data consistent.\n"),
    line("\tAny further write reopens the configuration\n"),
    line("\tand undoes the effect of this command.\n"),
    kConvention,
    group(HelpGroup::AdapterOlderSecond),
};

// A single description line under the same misspelled heading. The page heading comes from
// tabbedHeading, as on the shut-down page.
constexpr HelpPiece kAdpRestartPieces[] = {
    line("Syntax: %s -AdpRestart -aN|-a0,1,2|-aALL\n"),
    kDescriptionMisspelled,
    line("\tRestarts the selected Adapter(s).\n"),
    kConvention,
    group(HelpGroup::AdapterOlderSecond),
};

// The shut-down and restart pages centre their heading with tabs.
constexpr HelpHeading tabbedHeading(const char* name) { return HelpHeading{"\t\t\t", name, "\t\t", "\t\t\t", 12}; }

// The second argument is the underline's dash count: AdpAllInfo gets ten dashes under its name.
constexpr HelpPage kAdpAllInfoPage = page(standardHeading("AdpAllInfo", 10), kAdpAllInfoPieces);
constexpr HelpPage kPhySetLinkSpeedPage = page(standardHeading("PhySetLinkSpeed", 7), kPhySetLinkSpeedPieces);
constexpr HelpPage kAdpCountPage = page(standardHeading("AdpCount", 8), kAdpCountPieces);
constexpr HelpPage kAdpGetTimePage = page(standardHeading("AdpGetTime", 10), kAdpGetTimePieces);
constexpr HelpPage kAdpSetTimePage = page(standardHeading("AdpSetTime", 10), kAdpSetTimePieces);
constexpr HelpPage kAdpSetVerifyPage = page(standardHeading("AdpSetVerify", 12), kAdpSetVerifyPieces);
constexpr HelpPage kAdpBiosPage = page(standardHeading("AdpBIOS", 7), kAdpBiosPieces);
constexpr HelpPage kAdpBootDrivePage = page(standardHeading("AdpBootDrive", 12), kAdpBootDrivePieces);
constexpr HelpPage kAdpAutoRbldPage = page(standardHeading("AdpAutoRbld", 11), kAdpAutoRbldPieces);
constexpr HelpPage kAdpCacheFlushPage = page(standardHeading("AdpCacheFlush", 13), kAdpCacheFlushPieces);
// AdpPR has five letters, so five dashes.
constexpr HelpPage kAdpPrPage = page(standardHeading("AdpPR", 5), kAdpPrPieces);
constexpr HelpPage kAdpCcSchedPage = page(standardHeading("AdpCcSched", 10), kAdpCcSchedPieces);
constexpr HelpPage kFwTermLogPage = page(standardHeading("FwTermLog", 9), kFwTermLogPieces);
constexpr HelpPage kAdpDiagPage = page(standardHeading("AdpDiag", 7), kAdpDiagPieces);
constexpr HelpPage kAdpBatTestPage = page(standardHeading("AdpBatTest", 10), kAdpBatTestPieces);
// tabbedHeading fixes twelve dashes whatever the name. This heading prints a newline, three tabs,
// AdpShutDown, two tabs and a newline, then three tabs, twelve dashes and a blank line.
constexpr HelpPage kAdpShutDownPage = page(tabbedHeading("AdpShutDown"), kAdpShutDownPieces);
// AdpRestart has ten letters but still gets the fixed twelve dashes of tabbedHeading.
constexpr HelpPage kAdpRestartPage = page(tabbedHeading("AdpRestart"), kAdpRestartPieces);

// Every row has onlyOemId 0, so each word finds its page under any OEM id. Each row points at a
// constexpr page of this file, which lives as long as the program.
constexpr HelpTopic kTopics[] = {
    {"ADPALLINFO", &kAdpAllInfoPage, 0},
    {"ADPCOUNT", &kAdpCountPage, 0},
    {"ADPGETTIME", &kAdpGetTimePage, 0},
    {"ADPSETTIME", &kAdpSetTimePage, 0},
    {"ADPSETVERIFY", &kAdpSetVerifyPage, 0},
    {"ADPBIOS", &kAdpBiosPage, 0},
    {"ADPBOOTDRIVE", &kAdpBootDrivePage, 0},
    {"ADPAUTORBLD", &kAdpAutoRbldPage, 0},
    {"ADPCACHEFLUSH", &kAdpCacheFlushPage, 0},
    {"ADPPR", &kAdpPrPage, 0},
    {"ADPCCSCHED", &kAdpCcSchedPage, 0},
    {"FWTERMLOG", &kFwTermLogPage, 0},
    {"ADPDIAG", &kAdpDiagPage, 0},
    {"ADPBATTEST", &kAdpBatTestPage, 0},
    {"ADPSHUTDOWN", &kAdpShutDownPage, 0},
    {"ADPRESTART", &kAdpRestartPage, 0},
    {"PHYSETLINKSPEED", &kPhySetLinkSpeedPage, 0},
};

} // namespace

// topicTable takes the count from the size of kTopics, so a row added above needs no other edit.
const HelpTopicTable kAdapterHelpTopics = topicTable(kTopics);

// Defined outside the unnamed namespace because the header declares these pages extern; their
// pieces stay private to this file.
const HelpPage kAdpSetVerifyRawPage = page(standardHeading("AdpSetVerifyRaw", 15), kAdpSetVerifyRawPieces);
// BBUMfgSet has nine letters, so nine dashes.
const HelpPage kBbuMfgSetPage = page(standardHeading("BBUMfgSet", 9), kBbuMfgSetPieces);

} // namespace HelpText
