// Help pages of the version report, PI import, mirror, power-policy, bad-block, secure-erase,
// pool, performance and statistics commands, and of the host-caching (KQ) sub-commands, which
// are reached by the sub-command word itself.
#include "CpMgmt/CmdPro/help/HelpPages.h"

namespace HelpText {

namespace {

// Each syntax line carries one %s, and renderHelpPage formats every piece with programName(oemId),
// so the printed syntax names the program that the controller's OEM id selects. The Version page
// has no kConvention piece, unlike most pages in this file.
constexpr HelpPiece kVersionPieces[] = {
    line("Syntax: %s -Version -Cli|-Ctrl|-Driver|-Pd -aN|-a0,1,2|-aALL\n"),     kDescription,
    line("         Displays the version corresponding to tne option\n"),        line("\n"),
    line("Note: -Driver option is not supported for NorvCliKL application.\n"),
};

// One page holds six syntax blocks, each followed by kDescription, so help for PREVENTPIIMPORT
// also covers the -enblPI forms of the configuration commands and the -AdpSetVerify check. After
// kConvention, three option lines for size, enclosure and slot follow the adapter group.
constexpr HelpPiece kPreventPiImportPieces[] = {
    line("Syntax: %s -PreventPIImport 1 -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("         Sets adapter property to enablePI\n"),
    line("Syntax: %s -PreventPIImport -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("         Displays if PI is enabled or not\n"),
    line("Syntax: %s -CfgLdAdd rX[E0:S0,E1:S1,...] -enblPI -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("         Allows to create PIenabled configuration \n"),
    line("Syntax: %s -CfgEachDskRaid0 -enblPI -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Configures each unconfigured good drive as RAID 0 on the selected adapter\n"),
    line(
        "Syntax: %s -CfgSpanadd rX array0[E0:S0,E1:S1,...] array1[E0:S0,E1:S1,...] -enblPI szxxxx -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("         Allows to add PIenabled span arrays \n"),
    line("Syntax: %s -AdpSetVerify -f Filename -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("         Displays if enablePI and PreventPIImport is set or not\n"),
    kConvention,
    group(HelpGroup::Adapter),
    line("          -szxxxx specifies size of the configuration.\n"),
    line("          -E0,E1... specifies the enclosure number.\n"),
    line("          -S0,S1... specifies the slot number number.\n"),
};

constexpr HelpPiece kLdViewMirrorPieces[] = {
    line("Syntax: %s -LDViewMirror -Lx|-L0,1,2|-LALL -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Displays information about the mirror associated with the virtual disk.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The two option lines are each one long piece, so the sink receives each as a single text. Any
// wrapping is left to wherever the sink sends it.
constexpr HelpPiece kLdJoinMirrorPieces[] = {
    line("Syntax: %s -LDJoinMirror -DataSrc <val>[-force] -Lx|-L0,1,2,...|-Lall -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Joins the virtual disk with its mirror.\n"),
    kConvention,
    line(
        "          -DataSrc <val>        if the val is 0, then data will be copied from existing VD to drives.if the val is 1 then data will be copied from drives to VD\n"),
    line(
        "          -force        This option will force the copying of data from drives to VD otherwise the CLI will give a warning that copying data from drives to VD will result in data corruption and quit.\n"),
    group(HelpGroup::Adapter),
};

// The syntax spans two pieces. The second starts with its own indent and ends with a newline, so
// the two print as consecutive lines. The -Lx line here replaces a shared LD group.
constexpr HelpPiece kLdSetPowerPolicyPieces[] = {
    line("Syntax: %s -LDSetPowerPolicy -Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching\n"),
    line("        -Lx|-L0,1,2|-Lall -aN|-a0,1,2|-aALL \n"),
    kDescription,
    line("        Sets the power saving level of the virtual disk.\n"),
    kConvention,
    line("          -Lx         x specifies the LD number for the command and the LD has to be a repository.\n"),
    group(HelpGroup::Adapter),
};

constexpr HelpPiece kGetBbtEntriesPieces[] = {
    line("Syntax: %s -GetBbtEntries -Lx|-L0,1,2|-Lall -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Displays the bad block entries of the virtual disk(s) of the selected adapter(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The syntax is drawn as a tree over nine pieces, with tabs marking the depth. The description
// then explains each keyword in the same order as the tree.
constexpr HelpPiece kSecureErasePieces[] = {
    line("Syntax: %s -SecureErase \n"),
    line("\tStart[\n"),
    line("\t\tSimple|\n"),
    line("\t\t[Normal   [ |ErasePattern ErasePatternA|ErasePattern ErasePatternA ErasePattern ErasePatternB]]|\n"),
    line("\t\t[Thorough [ |ErasePattern ErasePatternA|ErasePattern ErasePatternA ErasePattern ErasePatternB]]]\n"),
    line("\t| Stop\n"),
    line("\t| ShowProg\n"),
    line("\t| ProgDsply \n"),
    line("\t[-PhysDrv [E0:S0,E1:S1,...] | -Lx|-L0,1,2|-LALL] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Securely erases the data on physical drives that are not self encrypting, and on unsecured virtual disks.\n"),
    line("        The possible parameters are:\n"),
    line("        Start: Starts the secure erase on the selected physical drives or virtual drives.\n"),
    line("        Simple|Normal|Thorough:These are the erase types.\n"),
    line("        ErasePattern:The pattern for erasing\n"),
    line("        ErasePatternA|ErasePatternB:This is an 8-Bit binary pattern for erasing(Example:01001101)\n"),
    line("        Stop: Stops the ongoing secure erase.\n"),
    line("        ShowProg: Displays a snapshot of the ongoing secure erase.\n"),
    line(
        "        ProgDsply: Displays the progress of the ongoing secure erase until at least one erase completes or a key is pressed.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
    line("          -Lx         x specifies the LD number.\n"),
    group(HelpGroup::Adapter),
};

// The pool page has the same shape as the mirror pages: one syntax line, kDescription, the text,
// kConvention and the adapter group.
constexpr HelpPiece kVeltamorePieces[] = {
    line("Syntax: %s -Veltamore -assign|-remove -Lx|-L0,1,2|-LALL -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        This command assigns or removes the association of VDs with the Veltamore pool.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// This command takes only -aN, so the page uses the single-adapter group rather than the adapter
// group that most pages here include. It also has no kConvention piece.
constexpr HelpPiece kPerfmonPieces[] = {
    line("Syntax: %s -Perfmon {-start -interval <val>} | {stop} | {-getresults -f <Filename>} -aN \n"),
    kDescription,
    line("        Displays the performance data of the adapter.\n"),
    line("interval: Interval is perfomance data capture time in minutes. \n"),
    group(HelpGroup::SingleAdapter),
};

// Both syntax lines begin directly with %s, without the "Syntax: " prefix the other pages carry.
// The adapter group follows the description with no kConvention piece.
constexpr HelpPiece kDpmStatPieces[] = {
    line("%s -DpmStat -Dsply {lct | hist | ra | ext } [-physdrv[E0:S0]] -aN|-a0,1,2|-aALL  \n"),
    line("%s -DpmStat -Clear {lct | hist | ra | ext } -aN|-a0,1,2|-aALL  \n"),
    kDescription,
    line("          These commands display or clear the drive performance statistics on the controller.\n"),
    group(HelpGroup::Adapter),
};

constexpr HelpPiece kAdpDowngradePieces[] = {
    line("Syntax: %s -AdpDowngrade -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "          This command downgrades NR controller to iNR mode on next reboot if controller has iNR firmware in flash and no memory is found on next reboot.\n"),
    group(HelpGroup::Adapter),
};

// The four add and remove pages use this one piece, so changing the device-list wording here
// changes it on all four pages at once.
constexpr HelpPiece kDeviceListLine = line(
    "              <devList>  List of devices seperated by \":\" (without leading/trailing space/tab).\n");

// The KQ pages carry no kConvention or adapter group, because these sub-commands take device
// lists, not -a options. Their syntax reads "%s KQ -AddVd", but lookup uses the sub-command word:
// "help -addvd" is normalized to ADDVD and finds this page.
constexpr HelpPiece kKqAddVdPieces[] = {
    line("Syntax: %s KQ -AddVd <devList>\n"),
    kDescription,
    line("          This command adds the given virtual drives to the cache group.\n"),
    kDeviceListLine,
};

constexpr HelpPiece kKqRemVdPieces[] = {
    line("Syntax: %s KQ -RemVd <devList>\n"),
    kDescription,
    line("          This command removes the given virtual drives from the cache group.\n"),
    kDeviceListLine,
};

// This is the only device-list page with an extra option line, placed after the shared list line.
constexpr HelpPiece kKqAddCdevPieces[] = {
    line("Syntax: %s KQ -AddCdev <devList> | -force\n"),
    kDescription,
    line("          This command adds the given cache devices to the cache group.\n"),
    kDeviceListLine,
    line("              -force     Force adding device with filesystem / MBR / swap / LVM2.\n"),
};

constexpr HelpPiece kKqRemCdevPieces[] = {
    line("Syntax: %s KQ -RemCdev <devList>\n"),
    kDescription,
    line("          This command removes the given cache devices from the cache group.\n"),
    kDeviceListLine,
};

// This page and the cache-device list page below match line for line. Only the noun in the
// description and option lines differs, so keep the two in step when editing.
constexpr HelpPiece kKqVdListPieces[] = {
    line("Syntax: %s KQ -VdList | -configured | -unconfigured\n"),
    kDescription,
    line("          This command lists the configured and unconfigured virtual drives.\n"),
    line("          Without an option, both kinds are listed.\n"),
    line("          The information shown is the device node, WWN and capacity.\n"),
    line("          The capacity is given in blocks.\n"),
    line("              -configured    Lists only configured virtual drives.\n"),
    line("              -unconfigured  Lists only unconfigured virtual drives.\n"),
};

constexpr HelpPiece kKqCdevListPieces[] = {
    line("Syntax: %s KQ -CdevList | -configured | -unconfigured\n"),
    kDescription,
    line("          This command lists the configured and unconfigured cache devices.\n"),
    line("          Without an option, both kinds are listed.\n"),
    line("          The information shown is the device node, WWN and capacity.\n"),
    line("          The capacity is given in blocks.\n"),
    line("              -configured    Lists only configured cache devices.\n"),
    line("              -unconfigured  Lists only unconfigured cache devices.\n"),
};

// ConfigInfo and PerfStats take no operands, so their pages are only a syntax line, kDescription
// and one text line.
constexpr HelpPiece kKqConfigInfoPieces[] = {
    line("Syntax: %s KQ -ConfigInfo\n"),
    kDescription,
    line("          This command displays information about KQ driver.\n"),
};

constexpr HelpPiece kKqPerfStatsPieces[] = {
    line("Syntax: %s KQ -PerfStats\n"),
    kDescription,
    line("          This command displays information about KQ performance statistics.\n"),
};

// OnlineVd takes a <devList> but does not include kDeviceListLine, unlike the four add and remove
// pages.
constexpr HelpPiece kKqOnlineVdPieces[] = {
    line("Syntax: %s KQ -OnlineVd <devList> \n"),
    kDescription,
    line("          This command reconfigures a VD which is in Ready for Online State.\n"),
};

// Indentation mixes tabs and spaces inside pieces. The -iN entry is split over two pieces so its
// continuation lines up under the text.
constexpr HelpPiece kKqSolvantorInfoPieces[] = {
    line("Syntax: %s KQ -SolvantorInfo -iN|-iALL \n"),
    kDescription,
    line("          This command shows the list of Solvantor cards connected to the system,\n"),
    line("\t  with the controller ID and other information about each card.\n"),
    line("              -iN\tLists only the Nth card, where N is the index of the card in the list\n"),
    line("              \tthat -iALL shows.\n"),
    line("              -iALL\tLists all the cards in the system.\n"),
};

// These are the heading indents, named by their count of blanks. They are used only where a
// heading is built field by field rather than with standardHeading.
constexpr const char* kTwelveBlanks = "            ";
constexpr const char* kTenBlanks = "          ";
constexpr const char* kFifteenBlanks = "               ";

// The Version and PreventPIImport headings are built directly from HelpHeading with an empty third
// field, and both pass 18 as the last value. PreventPIImport uses a nine-blank literal instead of
// kTwelveBlanks.
constexpr HelpPage kVersionPage = page(HelpHeading{kTwelveBlanks, "Version", "", kTenBlanks, 18}, kVersionPieces);
constexpr HelpPage kPreventPiImportPage = page(HelpHeading{"         ", "PreventPIImport", "", kTenBlanks, 18},
                                               kPreventPiImportPieces);
// standardHeading takes the title and a number. The number passed here is 6, not the 12-character
// length of the title, so it is not derived from the title.
constexpr HelpPage kLdViewMirrorPage = page(standardHeading("LDViewMirror", 6), kLdViewMirrorPieces);
constexpr HelpPage kLdJoinMirrorPage = page(standardHeading("LDJoinMirror", 6), kLdJoinMirrorPieces);
constexpr HelpPage kLdSetPowerPolicyPage = page(HelpHeading{kTwelveBlanks, "LdSetPowerPolicy", "", kTenBlanks, 16},
                                                kLdSetPowerPolicyPieces);
constexpr HelpPage kGetBbtEntriesPage = page(standardHeading("GetBbtEntries", 6), kGetBbtEntriesPieces);
constexpr HelpPage kSecureErasePage = page(standardHeading("SecureErase", 11), kSecureErasePieces);
// Veltamore and Perfmon share one heading layout: kStandardIndent, an empty third field, fifteen
// blanks and 10.
constexpr HelpPage kVeltamorePage = page(HelpHeading{kStandardIndent, "Veltamore", "", kFifteenBlanks, 10},
                                         kVeltamorePieces);
constexpr HelpPage kPerfmonPage = page(HelpHeading{kStandardIndent, "Perfmon", "", kFifteenBlanks, 10}, kPerfmonPieces);
// The DPMStat heading uses its own literal blank strings for both indents instead of the named
// constants.
constexpr HelpPage kDpmStatPage = page(HelpHeading{"                     ", "DPMStat", "", "                    ", 12},
                                       kDpmStatPieces);
// The AdpDowngrade title includes the word "command", like the KQ headings below.
constexpr HelpPage kAdpDowngradePage = page(standardHeading("AdpDowngrade command", 27), kAdpDowngradePieces);
// The KQ headings name only the sub-command plus "command", never KQ, matching the topic words
// those pages are found under.
constexpr HelpPage kKqAddVdPage = page(standardHeading("AddVd command", 13), kKqAddVdPieces);
constexpr HelpPage kKqRemVdPage = page(standardHeading("RemVd command", 13), kKqRemVdPieces);
constexpr HelpPage kKqAddCdevPage = page(standardHeading("AddCdev command", 15), kKqAddCdevPieces);
constexpr HelpPage kKqRemCdevPage = page(standardHeading("RemCdev command", 15), kKqRemCdevPieces);
constexpr HelpPage kKqVdListPage = page(standardHeading("VdList command", 14), kKqVdListPieces);
constexpr HelpPage kKqCdevListPage = page(standardHeading("CdevList command", 16), kKqCdevListPieces);
constexpr HelpPage kKqConfigInfoPage = page(standardHeading("ConfigInfo command", 18), kKqConfigInfoPieces);
constexpr HelpPage kKqPerfStatsPage = page(standardHeading("PerfStats command", 17), kKqPerfStatsPieces);
constexpr HelpPage kKqOnlineVdPage = page(standardHeading("OnlineVd command", 17), kKqOnlineVdPieces);
constexpr HelpPage kKqSolvantorInfoPage = page(standardHeading("SolvantorInfo command", 22), kKqSolvantorInfoPieces);

// Row words must be upper case with no leading dash, because normalizeTopic upper-cases the user's
// word and drops one '-'; a lower-case row could never match. The third field 0 lets every OEM id
// match, since findHelpTopic treats 0 as no restriction.
constexpr HelpTopic kTopics[] = {
    {"VERSION", &kVersionPage, 0},
    {"PREVENTPIIMPORT", &kPreventPiImportPage, 0},
    {"ADPDOWNGRADE", &kAdpDowngradePage, 0},
    {"LDVIEWMIRROR", &kLdViewMirrorPage, 0},
    {"LDJOINMIRROR", &kLdJoinMirrorPage, 0},
    {"LDSETPOWERPOLICY", &kLdSetPowerPolicyPage, 0},
    {"SECUREERASE", &kSecureErasePage, 0},
    {"GETBBTENTRIES", &kGetBbtEntriesPage, 0},
    {"VELTAMORE", &kVeltamorePage, 0},
    {"PERFMON", &kPerfmonPage, 0},
    {"DPMSTAT", &kDpmStatPage, 0},
    // The host-caching sub-commands: the sub-command word is the topic, not KQ.
    {"ADDVD", &kKqAddVdPage, 0},
    {"REMVD", &kKqRemVdPage, 0},
    {"ADDCDEV", &kKqAddCdevPage, 0},
    {"REMCDEV", &kKqRemCdevPage, 0},
    {"VDLIST", &kKqVdListPage, 0},
    {"CDEVLIST", &kKqCdevListPage, 0},
    {"CONFIGINFO", &kKqConfigInfoPage, 0},
    {"PERFSTATS", &kKqPerfStatsPage, 0},
    {"ONLINEVD", &kKqOnlineVdPage, 0},
    {"SOLVANTORINFO", &kKqSolvantorInfoPage, 0},
};

} // namespace

// HelpTopics.cpp lists this table last in kTopicTables. Its rows are searched only after the
// adapter, property, drive, config and security tables, and allHelpTopics appends them at the end.
const HelpTopicTable kVersionHelpTopics = topicTable(kTopics);

} // namespace HelpText
