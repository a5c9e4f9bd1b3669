// Help pages of the configuration, event-log and battery commands and of the adapter, enclosure
// and drive commands that follow them. Under OEM id 2 the drive-security option is "Secure" and
// the foreign-configuration key a "Passphrase".
#include "CpMgmt/CmdPro/help/HelpPages.h"

namespace HelpText {

namespace {

// Lays out, as compile-time constants, the help text of twenty-five commands in three layers.
// First come shared HelpPiece lines, then one piece array per command giving syntax, description,
// parameters, conventions, groups and notes in print order, then one HelpPage pairing each array
// with a heading. kTopics maps each capitalised command name to its page, and kConfigHelpTopics
// wraps it as this file's only exported name; the rest sits in the unnamed namespace. Since every
// object is constexpr, each helper called here must work in constant expressions. A piece lacking
// a trailing newline continues on the same screen line as the next piece.
constexpr HelpPiece kSecurityOptionLine = oemLine(
    "        FDE|CtrlBased: If controller support security feature, this option enables FDE/Ctrl based encryption on virtual disk.  \n",
    "        Secure: If controller support security feature, this option enables FDE based encryption on virtual disk.  \n");
// Shared by the CfgLdAdd, CfgSpanAdd and CfgAllFreeDrv pages, each time directly after
// kSecurityOptionLine. The five levels it lists are repeated in the oemLine syntax continuations
// of those commands and of CfgEachDskRaid0. A new power-saving level therefore needs this line and
// every one of those syntax pieces edited together.
constexpr HelpPiece kPowerSavingLine = line(
    "        [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] : If the controller supports power savings on virtual disk, these options specify the possible levels of power savings that can be applied on a virtual disk. \n");
// The size description is one screen line printed in three pieces.
constexpr HelpPiece kSizeLineStart = line(
    "        szXXXXXXXX: Specifies the size for the virtual disk, where XXXX is a decimal number of Mbytes.");
// Used by CfgLdAdd and CfgSpanAdd. It differs from kSizeLineMiddleStrip only in saying stripe size
// where that one says strip size. It begins with a space and has no newline, so it reads as a
// continuation of the sentence in kSizeLineStart.
constexpr HelpPiece kSizeLineMiddleStripe = line(
    " However, the actual size of the virtual disk may be smaller, because the number of blocks taken from each physical drive must be aligned with the stripe size. If multiple size options are specified, the logical drives are configured in the order of the options given on the command line; a logical drive fails when the remaining size of the array is too small for it.");
// Used only by the CfgAllFreeDrv page. Apart from the single word strip, its text is identical to
// kSizeLineMiddleStripe, so a wording change to one usually belongs in both.
constexpr HelpPiece kSizeLineMiddleStrip = line(
    " However, the actual size of the virtual disk may be smaller, because the number of blocks taken from each physical drive must be aligned with the strip size. If multiple size options are specified, the logical drives are configured in the order of the options given on the command line; a logical drive fails when the remaining size of the array is too small for it.");
// Of the three size pieces, this is the only one ending in a newline, so it has to stay last. Any
// piece placed between kSizeLineStart and this one would print its text mid-sentence on the same
// screen line.
constexpr HelpPiece kSizeLineEnd = line(
    " This option can also be used to create a configuration on the free space available in an array.\n");
// On every page that uses it, it follows kSizeLineEnd, whose newline is what puts this description
// on a line of its own. It is shared by CfgLdAdd, CfgSpanAdd and CfgAllFreeDrv, so one edit here
// changes all three pages.
constexpr HelpPiece kStripSizeLine = line(
    "        strpszM: Specifies the strip size, where the strip size values are 8, 16, 32, 64, 128, 256, 512, or 1024 Megabytes.\n");
// Shared by the CfgLdAdd, CfgSpanAdd and CfgAllFreeDrv pages; editing it changes the AfterLd text
// on all three.
constexpr HelpPiece kAfterLdLine = line(
    "        AfterLdX: This command is optional. By default, the application uses the first free slot available in the virtual disk. This option is valid only if the virtual disk is already used for configuration.\n");
// Describes the -Force option for creating a virtual disk, and only CfgLdAdd and CfgSpanAdd
// include it. CfgClr and CfgLdDel describe their own -Force through kDirtyCacheLine instead, so
// the two lines are not interchangeable.
constexpr HelpPiece kForceLine = line(
    "        Force: This option will force the creation of virtual disk in situations where the application finds that it is convenient to create the virtual disk only with user's consent.\n");
// Included by CfgLdAdd and CfgEachDskRaid0, the two pages whose syntax offers -Cache.
constexpr HelpPiece kCachePoolLine = line(
    "        [-Cache]: If Specified the virtual disk will be cached by using the Cachepool.\n");
// Fits in a single line() call and ends with a newline, so it prints as a line of its own. It is
// used by the CfgLdAdd, CfgEachDskRaid0, CfgSpanAdd and CfgAllFreeDrv pages.
constexpr HelpPiece kPiLine = line("        [-enblPI]: Allows to create PIenabled configuration.\n");
// Shared by CfgClr and CfgLdDel, the two pages whose -Force concerns dirty cache lines rather than
// creating a virtual disk.
constexpr HelpPiece kDirtyCacheLine = line(
    "        [-Force]: If Specified the Configuration will be cleared even if there are some dirty Cache Lines.\n");
// Two pages break the read-policy line before its last word.
constexpr HelpPiece kReadPolicyBrokenStart = line("        NORA (No read ahead), RA (Read ahead): Selects read\n");
// Must come directly after kReadPolicyBrokenStart, whose trailing newline makes this piece print
// as a second indented line holding the final word. CfgAllFreeDrv uses the single kReadPolicyLine
// instead of this pair.
constexpr HelpPiece kReadPolicyBrokenEnd = line("        policy.\n");

// The first syntax piece has no newline, so the oemLine after it completes the same Syntax line
// with either the FDE|CtrlBased or the Secure spelling. The Hsp description is likewise split over
// two line() calls that join into one screen line. The page closes with kConvention and
// group(HelpGroup::Adapter), as most pages here do.
constexpr HelpPiece kCfgLdAddPieces[] = {
    line(
        "Syntax: %s -CfgLdAdd -rX[E0:S0,E1:S1,...] [WT|WB] [NORA|RA] [Direct|Cached] [CachedBadBBU|NoCachedBadBBU] [-szXXX [-szYYY ...]] [-strpszM] [-Hsp[E0:S0,...]] [-AfterLdX] "),
    oemLine(
        "| [FDE|CtrlBased] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-Cache] [-enblPI] [-Force] -aN\n",
        "| Secure  [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-Cache] [-enblPI] [-Force]  -aN\n"),
    kDescription,
    line(
        "        Command adds a RAID level 0, 1, 5 or 6 logical drive to the selected adapter. Even if no configuration is present, you have the option to write the configuration to the adapter.\n"),
    line("        The possible parameters are:\n"),
    line(
        "        Rx[E0:S0,...]: Specifies the RAID level and the physical drive enclosure/slot numbers to construct a disk array.\n"),
    kWritePolicyLine,
    kReadPolicyBrokenStart,
    kReadPolicyBrokenEnd,
    kCachePolicyLine,
    kBadBbuPolicyLine,
    kSizeLineStart,
    kSizeLineMiddleStripe,
    kSizeLineEnd,
    kStripSizeLine,
    line(
        "        Hsp[E5:S5,...]: Creates hot spares when you create the configuration. The new hot spares will be dedicated to the virtual disk used in creating the configuration. This option does not allow you to create global hot spares. To create global hot spares, you must use the PdHsp command with proper subcommands."),
    line(" You can also use this option to create a configuration on the free space available in the virtual disk.\n"),
    kAfterLdLine,
    kForceLine,
    kCachePoolLine,
    kPiLine,
    kSecurityOptionLine,
    kPowerSavingLine,
    kConvention,
    group(HelpGroup::Adapter),
};

// Unlike its neighbours, this page writes its description heading in its own line() rather than
// using kDescription. That line's leading newline adds a blank line before the description. It
// also lists the write policies as three plain lines instead of the shared kWritePolicyLine,
// because it adds ForcedWB.
constexpr HelpPiece kCfgVeltaMoreAddPieces[] = {
    line(
        "Syntax: %s -CfgVeltaMoreAdd [-rX] -Physdrv[E0:S0,...] {-Name LdNamestring} [WT|WB|ForcedWB] [-assign -LX|L0,2,5..|LALL] -aN|-a0,1,2|-aALL \n"),
    line("\nDescription: This command is used to create VeltaMore which can be used as secondary cache \n"),
    line("        The possible parameters are:\n"),
    line("        Rx: Specifies the RAID level of the VeltaMore.\n"),
    line("        Physdrv[E0:S0,...]: Specifies the physical drive enclosure/slot numbers that construct the array.\n"),
    line("        WT: Write through.\n"),
    line("        WB: Write back.\n"),
    line("        ForcedWB: Forced write back.\n"),
    line("        [-assign -LX|L0,2,5..|LALL]: Specifies the virtual disks to be cached.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The syntax again spans a line() and an oemLine; in the second variant the adapter selector is
// just -aN. Of its options, only -Cache and -enblPI get parameter text, both through shared
// pieces.
constexpr HelpPiece kCfgEachDskRaid0Pieces[] = {
    line("Syntax: %s -CfgEachDskRaid0 [WT|WB] [NORA|RA] [Direct|Cached] [CachedBadBBU|NoCachedBadBBU] [-strpszM] "),
    oemLine(
        "[FDE|CtrlBased] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-Cache] [-enblPI] -aN|-a0,1,2|-aALL\n",
        "Secure [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-Cache] [-enblPI] -aN\n"),
    kDescription,
    line(
        "        Command configures each physical drive in unconfigured good state as a RAID 0 logical drive on the selected adapter(s).\n"),
    kCachePoolLine,
    kPiLine,
    kConvention,
    group(HelpGroup::Adapter),
};

// Because it includes kDirtyCacheLine, its -Force text is identical to the one on the CfgLdDel
// page.
constexpr HelpPiece kCfgClrPieces[] = {
    line("Syntax: %s -CfgClr [-Force] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command clears the existing configuration on the selected adapter(s).\n"),
    kDirtyCacheLine,
    kConvention,
    group(HelpGroup::Adapter),
};

// Shows the smallest page shape in this file: a syntax line, kDescription, one description line,
// kConvention and group(HelpGroup::Adapter). Several read-only pages below follow the same
// five-piece pattern.
constexpr HelpPiece kCfgDsplyPieces[] = {
    line("Syntax: %s -CfgDsply -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays the existing configuration on the selected adapter(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Same five-piece shape as kCfgDsplyPieces, but for the VeltaMore configuration.
constexpr HelpPiece kCfgVeltaMoreDsplyPieces[] = {
    line("Syntax: %s -CfgVeltaMoreDsply -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays the existing VeltaMore configuration on the selected adapter(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Within these pieces, the -LX, -L0,2,5 and -LALL virtual-disk selectors appear only in the syntax
// line.
constexpr HelpPiece kCfgLdDelPieces[] = {
    line("Syntax: %s -CfgLdDel -LX|-L0,2,5...|-LALL [-Force] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command deletes the specified virtual disk(s) on the selected adapter(s). You can delete several virtual disks or all of them.\n"),
    kDirtyCacheLine,
    kConvention,
    group(HelpGroup::Adapter),
};

// Built like kCfgLdDelPieces, but its syntax has no -Force, so it leaves out kDirtyCacheLine.
constexpr HelpPiece kCfgVeltaMoreDelPieces[] = {
    line("Syntax: %s -CfgVeltaMoreDel -LX|-L0,2,5...|-LALL -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command deletes the specified VeltaMore logical drive(s) on the selected adapter(s). You can delete several VeltaMore logical drives or all of them.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Every field the command reports is listed inside the one long description piece.
constexpr HelpPiece kCfgFreeSpaceInfoPieces[] = {
    line("Syntax: %s -CfgFreeSpaceinfo -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command displays all the free space available for configuration on the selected adapter(s): the number of disk groups, the number of spans in each disk group, the number of free space slots in each disk group, and the start block and size (in blocks and in MB) of each free space slot.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Holds three syntax forms, for RAID 10, 50 and 60, each made of a line() without newline plus an
// oemLine that completes it. The four Note lines come after group(HelpGroup::Adapter), so they
// print at the very end of the page. Each note uses a "-\t" prefix, which puts a tab between the
// dash and its text.
constexpr HelpPiece kCfgSpanAddPieces[] = {
    line(
        "Syntax: %s -CfgSpanAdd -r10 -Array0[E0:S0,E1:S1] -Array1[E0:S0,E1:S1] [-ArrayX[E0:S0,E1:S1] ...] [WT|WB] [NORA|RA] [Direct|Cached] [CachedBadBBU|NoCachedBadBBU][-strpszM][-szXXX[-szYYY ...]][-AfterLdX]| "),
    oemLine("[FDE|CtrlBased] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-enblPI] [-Force]  -aN\n",
            "[Secure] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-enblPI] [-Force]  -aN\n"),
    line(
        "Syntax: %s -CfgSpanAdd -r50 -Array0[E0:S0,E1:S1,E2:S2,...] -Array1[E0:S0,E1:S1,E2:S2,...] [-ArrayX[E0:S0,E1:S1,E2:S2,...] ...] [WT|WB] [NORA|RA] [Direct|Cached] [CachedBadBBU|NoCachedBadBBU][-strpszM][-szXXX[-szYYY ...]][-AfterLdX] "),
    oemLine("[FDE|CtrlBased] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-enblPI] [-Force]  -aN\n",
            "[Secure] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [enblPI] [-Force]  -aN\n"),
    line(
        "Syntax: %s -CfgSpanAdd -r60 -Array0[E0:S0,E1:S1,E2:S2,E3,S3...] -Array1[E0:S0,E1:S1,E2:S2,E3,S3...] [-ArrayX[E0:S0,E1:S1,E2:S2,...] ...] [WT|WB] [NORA|RA] [Direct|Cached] [CachedBadBBU|NoCachedBadBBU][-strpszM][-szXXX[-szYYY ...]][-AfterLdX] "),
    oemLine("[FDE|CtrlBased] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-enblPI] [-Force]  -aN\n",
            "[Secure] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [enblPI] [-Force]  -aN\n"),
    kDescription,
    line(
        "        Command creates a spanned configuration of RAID level 10, 50 or 60 from the specified arrays. Even if no configuration is present, this option writes the configuration to the adapter.\n"),
    line("        The possible parameters are:\n"),
    line("        Rx: Spcecifies the RAID Level.\n"),
    line(
        "        ArrayX[E0:S0,...]: Specifies the array and the physical drive enclosure/slot numbers that construct it.\n"),
    kWritePolicyLine,
    kReadPolicyBrokenStart,
    kReadPolicyBrokenEnd,
    kCachePolicyLine,
    kBadBbuPolicyLine,
    kSizeLineStart,
    kSizeLineMiddleStripe,
    kSizeLineEnd,
    kStripSizeLine,
    kAfterLdLine,
    kForceLine,
    kSecurityOptionLine,
    kPowerSavingLine,
    kPiLine,
    kConvention,
    group(HelpGroup::Adapter),
    line("        Note: \n"),
    line("        -\tMultiple arrays are specified using the -ArrayX[E0:S0,...] option, Where X starts from 0.\n"),
    line("        -\tAll of the arrays must have the same number of physical drives.\n"),
    line(
        "        -\tAt least two arrays must be provided. The order of options {WT |WB} {NORA | RA} {Direct | Cached} is flexible.\n"),
    line(
        "        -\tCommand exits and does not create a configuration if the size(-szXXXXXXXX) or the AfterLd option is specified but the controller does not support slicing in the spanned arrays.\n"),
};

// Built like kCfgLdAddPieces, but it uses the unsplit kReadPolicyLine and the strip wording of the
// size text. The Dedicated and EnclAffinity lines start with a tab, so they print indented beneath
// the HspType line.
constexpr HelpPiece kCfgAllFreeDrvPieces[] = {
    line(
        "Syntax: %s -CfgAllFreeDrv -rX [-SATAOnly] [-SpanCount XXX] [WT|WB] [NORA|RA] [Direct|Cached] [CachedBadBBU|NoCachedBadBBU] [-strpszM] [-HspCount XX [-HspType -Dedicated|-EnclAffinity|-nonRevertible]] | "),
    oemLine("[FDE|CtrlBased] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-enblPI] -aN\n",
            "[Secure] [-Default| -Automatic| -None| -Maximum| -MaximumWithoutCaching] [-enblPI] -aN\n"),
    kDescription,
    line(
        "        Command adds all the unconfigured physical drives to a RAID level 0, 1, 5 or 6 configuration on the selected adapter. Even if no configuration is present, you have the option to write the configuration to the adapter.\n"),
    line("        The possible parameters are:\n"),
    line(
        "        Rx[E0:S0,...]: Specifies the RAID level and the physical drive enclosure/slot numbers to construct a disk array.\n"),
    kWritePolicyLine,
    kReadPolicyLine,
    kCachePolicyLine,
    kBadBbuPolicyLine,
    kSizeLineStart,
    kSizeLineMiddleStrip,
    kSizeLineEnd,
    kStripSizeLine,
    line("        HspType: If HspType is not mentioned it will be a global Hot Spare.\n"),
    line(
        "        \tDedicated: The new hot spares will be dedicated to the virtual disk used in creating the configuration.\n"),
    line("        \tEnclAffinity: Associates the hot spare with a selected enclosure.\n"),
    kAfterLdLine,
    kSecurityOptionLine,
    kPowerSavingLine,
    kPiLine,
    kConvention,
    group(HelpGroup::Adapter),
};

// Its syntax accepts only -aN, and it closes with group(HelpGroup::SingleAdapter) rather than the
// Adapter group. In this file, CfgSave, AdpBbuCmd and AdpFacDefSet are the pages that use the
// SingleAdapter group.
constexpr HelpPiece kCfgSavePieces[] = {
    line("Syntax: %s -CfgSave -f filename -aN  \n"),
    kDescription,
    line("        Command saves the configuration of the selected adapter to the given file name.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
};

// The two notes are appended after the group, so they print at the end of the page. Each starts
// with "- " rather than the "-\t" prefix used by the CfgSpanAdd notes.
constexpr HelpPiece kCfgRestorePieces[] = {
    line("Syntax: %s -CfgRestore -f filename -aN\n"),
    kDescription,
    line(
        "        Command reads the configuration from the file and loads it on the selected adapter. NorvCLI can store and restore all the read-write adapter properties, all the read-write properties of the virtual disks, and the RAID configuration including hot spares.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    line("        Note:\n"),
    line("        - NorvCLI does not validate the setup when restoring the RAID configuration.\n"),
    line(
        "        - The CfgSave option stores the configuration data and the adapter properties in the file. The configuration data hold only the device ID and sequence number of each physical drive used in the configuration. The CfgRestore option will fail if the same device IDs of the physical drives are not present.\n"),
};

// Each of the five syntax lines is an oemLine whose two texts differ only in the unlock argument,
// -SecurityKey or -Passphrase, so all five switch together. The argument's explanation spans three
// pieces: two oemLines with the variant wording, then one plain line shared by both variants. That
// plain line ends the sentence on the following screen line.
constexpr HelpPiece kCfgForeignPieces[] = {
    oemLine("Syntax: %s -CfgForeign -Scan | [-SecurityKey sssssssssss] -aN|-a0,1,2|-aALL\n",
            "Syntax: %s -CfgForeign -Scan | [-Passphrase sssssssssss] -aN|-a0,1,2|-aALL\n"),
    oemLine("Syntax: %s -CfgForeign -Dsply [x] | [-SecurityKey sssssssssss] -aN|-a0,1,2|-aALL    \n",
            "Syntax: %s -CfgForeign -Dsply [x] | [-Passphrase sssssssssss] -aN|-a0,1,2|-aALL    \n"),
    oemLine("Syntax: %s -CfgForeign -Preview [x] | [-SecurityKey sssssssssss] -aN|-a0,1,2|-aALL    \n",
            "Syntax: %s -CfgForeign -Preview [x] | [-Passphrase sssssssssss] -aN|-a0,1,2|-aALL    \n"),
    oemLine("Syntax: %s -CfgForeign -Import [x] | [-SecurityKey sssssssssss] -aN|-a0,1,2|-aALL    \n",
            "Syntax: %s -CfgForeign -Import [x] | [-Passphrase sssssssssss] -aN|-a0,1,2|-aALL    \n"),
    oemLine("Syntax: %s -CfgForeign -Clear [x]|[-SecurityKey sssssssssss] -aN|-a0,1,2|-aALL    \n",
            "Syntax: %s -CfgForeign -Clear [x]|[-Passphrase sssssssssss] -aN|-a0,1,2|-aALL    \n"),
    kDescription,
    line("        Command manages foreign configurations.\n"),
    line("        The possible parameters are:\n"),
    line("        Scan: Scans for foreign configurations and displays them.\n"),
    line(
        "        Preview: Provides a preview of the foreign configuration as it would be after import. The foreign configuration ID (FID) is optional.\n"),
    line("        Dsply: Displays the foreign configuration.\n"),
    line("        Import: Imports the foreign configuration. The FID is optional.\n"),
    line("        Clear [FID]: Clears the foreign configuration. The FID is optional.\n"),
    line("         X: index of foreign configurations. It is Optional, all by default.\n"),
    oemLine("        SecurityKey: Security Key needs to be given if the foreign drive is locked. \n",
            "        Passphrase: Passphrase needs to be given if the foreign drive is locked. \n"),
    oemLine("        If multiple keys are required to unlock all the PDs then this command needs to be \n",
            "        If multiple Passphrase are required to unlock all the PDs then this command needs to be \n"),
    line("        executed multiple times passing different security keys.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Eight syntax forms share this page, and it has no group() piece. After kConvention it writes its
// own lines for the -aN, -a0,1,2 and -aALL selectors. It then adds the four severity flags that
// the filtered forms accept, such as -GetEvents and -GetLatest.
constexpr HelpPiece kAdpEventLogPieces[] = {
    line("Syntax: %s -AdpEventLog -GetEventLogInfo -aN|-a0,1,2|-aALL\n"),
    line("Syntax: %s -AdpEventLog -GetEvents {-info -warning -critical -fatal} {-f <fileName>} -aN|-a0,1,2|-aALL\n"),
    line(
        "Syntax: %s -AdpEventLog -GetSinceShutdown {-info -warning -critical -fatal} {-f <fileName>} -aN|-a0,1,2|-aALL\n"),
    line(
        "Syntax: %s -AdpEventLog -GetSinceReboot {-info -warning -critical -fatal} {-f <fileName>} -aN|-a0,1,2|-aALL\n"),
    line(
        "Syntax: %s -AdpEventLog -IncludeDeleted {-info -warning -critical -fatal} {-f <fileName>} -aN|-a0,1,2|-aALL\n"),
    line("Syntax: %s -AdpEventLog -GetLatest n {-info -warning -critical -fatal} {-f <fileName>} -aN|-a0,1,2|-aALL\n"),
    line("Syntax: %s -AdpEventLog -GetCCIncon -f <fileName> -LX|-L0,2,5...|-LALL -aN|-a0,1,2|-aALL\n"),
    line("Syntax: %s -AdpEventLog -Clear -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command manages the event log entries.\n"),
    line("        The possible parameters are:\n"),
    line(
        "        GetEventlogInfo: Displays overall event information such as the total number of events, and the newest, oldest, shutdown, reboot and clear sequence numbers.\n"),
    line(
        "        GetEvents: Displays the number of entries the firmware holds since the last clear and the details of each entry. Start_entry specifies the first entry to be shown.\n"),
    line("        GetSinceShutdown: Displays all the events since the last controller shutdown.\n"),
    line("        GetSinceReboot: Displays all the events since the last adapter reboot.\n"),
    line("        IncludeDeleted: Displays all events, including deleted events.\n"),
    line(
        "        GetLatest: Displays the latest number of events, if any exist. The event data will be writtent to the file in reverse order.\n"),
    line("        Clear: Clears the event log of the selected adapter(s).\n"),
    kConvention,
    line("          -aN          :N specifies the adapter number for the command.\n"),
    line(
        "          -a0,1,2     :Specifies the command is for adapters 0, 1, and 2. More than one adapter can be selected.\n"),
    line("          -aALL      :Specifies the command is for all adapters.\n"),
    line("          -info          :Informational message. No user action is necessary.\n"),
    line("          -warning   :Some component may be close to a failure point.\n"),
    line("          -critical     :A component has failed, but the system has not lost data.\n"),
    line("          -fatal        :A component has failed, and data loss has occurred or will occur.\n"),
};

// Twelve syntax forms share this page. Several parameter entries are split into two line() calls,
// each ending in a newline, so they print over two screen lines. After
// group(HelpGroup::SingleAdapter) it adds its own lines for -a0,1,2 and -aALL, which its syntax
// forms accept. The ini block shows each key on a tab-indented line with its value range on a '#'
// line below.
constexpr HelpPiece kAdpBbuCmdPieces[] = {
    line("Syntax: %s -AdpBbuCmd -aN|-a0,1,2|-aALL  \n"),
    line("Syntax: %s -AdpBbuCmd -GetBbuStatus -aN|-a0,1,2|-aALL  \n"),
    line("Syntax: %s -AdpBbuCmd -GetBbuCapacityInfo -aN|-a0,1,2|-aALL  \n"),
    line("Syntax: %s -AdpBbuCmd -GetBbuDesignInfo -aN|-a0,1,2|-aALL  \n"),
    line("Syntax: %s -AdpBbuCmd -GetBbuProperties -aN|-a0,1,2|-aALL  \n"),
    line("Syntax: %s -AdpBbuCmd -BbuLearn -aN|-a0,1,2|-aALL  \n"),
    line("Syntax: %s -AdpBbuCmd -BbuMfgSleep -aN|-a0,1,2|-aALL  \n"),
    line("Syntax: %s -AdpBbuCmd -BbuMfgSeal -aN|-a0,1,2|-aALL  \n"),
    line("Syntax: %s -AdpBbuCmd -getBbumodes  -aN|-a0,1,2|-aALL  \n"),
    line("Syntax: %s -AdpBbuCmd -ScheduleLearn -Dsbl|-Info|[-STARTTIME DDD hh] -aN|-a0,1,2|-aALL \n"),
    line("Syntax: %s -AdpBbuCmd -GetGGEEPData Offset [Hexaddress] NumBytes n -aN|-a0,1,2|-aALL \n"),
    line("Syntax: %s -AdpBbuCmd -SetBbuProperties -f <fileName> -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("\n"),
    line("       Command manages BBU on the selected adapter(s).\n"),
    line("\n"),
    line("        The possible parameters are:\n"),
    line("        AdpBbuCmd: Displays complete information about the BBU, such as its status,\n"),
    line("        capacity information, design information and properties.\n"),
    line("        GetBbuStatus: Displays complete information about the BBU status,\n"),
    line("        such as temperature and voltage.\n"),
    line("        GetBbuCapacityInfo: Displays BBU capacity information.\n"),
    line("        GetBbuDesignInfo: Displays information about the BBU design parameters.\n"),
    line("        GetBbuProperties: Displays the current properties of the BBU.\n"),
    line("        BbuLearn: Starts the learning cycle on the BBU.\n"),
    line("        getBbumodes: Displays the list of BBU modes,\n"),
    line("        such as ID, service time and retention time.\n"),
    line("        BbuMfgSleep: Places the battery in low-power storage mode.\n"),
    line("        GetGGEEPData: Returns the EEPROM data from the given offset,\n"),
    line("        where n is the number of bytes to be read.\n"),
    line("        ScheduleLearn: Schedules the BBU learning cycle.\n"),
    line("        \tDsbl: Disables the scheduled learning cycle.\n"),
    line("        \tInfo: Displays the schedule of the learning cycle.\n"),
    line("        StartTime: Schedules and enables the learning cycle. Accepting Format :- 'DDD hh'.\n"),
    line("        'DDD' is day of the week(SUN,MON...SAT). And 'hh' is 0-23 hour.\n"),
    line(
        "        SetBbuProperties: Sets the BBU properties on the selected adapter(s) after reading them from the ini file.\n"),
    line("        The ini file contains the information in the following formats:\n"),
    line("        \tlearnDelayInterval = X\n"),
    line("               # X: Time in hours Not greater than 7 days or 168 hours.\n"),
    line("        \tautoLearnMode = Y\n"),
    line("               # Y: 0 - Enabled, 1 - Disabled, 2 - WarnViaEvent.\n"),
    line("        \tbbuMode = Z\n"),
    line(" # Z: 1 to 255. For gets all supported bbu modes fire 'Adpbbucmd getBbumodes' command.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
    line("          -a0,1,2     Specifies the command is for adapters 0, 1, and 2. \n"),
    line("                        More than one adapter can be selected.\n"),
    line("          -aALL       Specifies the command is for all adapters.\n"),
};

// Single-adapter page: the syntax takes only -aN, and it closes with
// group(HelpGroup::SingleAdapter).
constexpr HelpPiece kAdpFacDefSetPieces[] = {
    line("Syntax: %s -AdpFacDefSet -aN\n"),
    kDescription,
    line("        Command sets the factory defaults on the selected adapter.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
};

// The only page here with neither kConvention nor a group piece, which fits a syntax that takes a
// file but no adapter selector.
constexpr HelpPiece kAdpM0FlashPieces[] = {
    line("Syntax: %s -AdpM0Flash -f filename\n"),
    kDescription,
    line("        Command flashes the firmware in Mode 0 with the ROM file specified at the command line.\n"),
    line("        For Mode 0 flash, the adapter number is not valid.\n"),
};

// Besides the -a selector, the syntax takes a -Connector selector, whose N, list and All forms
// parallel those of -a.
constexpr HelpPiece kAdpGetConnectorModePieces[] = {
    line("Syntax: %s -AdpGetConnectorMode -ConnectorN|-Connector0,1|-ConnectorAll -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays the connector mode (internal or external) of the selected controller(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The parameter lines say which multiplexer port the -External and -Internal modes select.
constexpr HelpPiece kAdpSetConnectorModePieces[] = {
    line(
        "Syntax: %s -AdpSetConnectorMode -Internal|-External|-Auto -ConnectorN|-Connector0,1|-ConnectorAll -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command sets the connector mode of the selected controller(s).\n"),
    line("        External: The multiplexer selects the external port, for example to scan the external bus.\n"),
    line(
        "        Internal: The multiplexer selects the internal port, for example to scan the SAS bus for connected devices.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Another page in the five-piece shape of kCfgDsplyPieces.
constexpr HelpPiece kShowEnclListPieces[] = {
    line("Syntax: %s -ShowEnclList -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays all the enclosures connected to the selected adapter(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The Start and Stop lines explain the two alternative switches in the syntax, while -Encl N names
// the enclosure they act on.
constexpr HelpPiece kEnclLocatePieces[] = {
    line("Syntax: %s -EnclLocate -Start|-Stop -Encl N -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command locates the enclosure by its ID and activates its LED.\n"),
    line("        Start: Activates the LED of the enclosure.\n"),
    line("        Stop: Stops the LED of the enclosure.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The -offline explanation runs over two pieces, the second indented one space deeper. After
// group(HelpGroup::Adapter), this page writes its own lines for -PhysDrv and EncdevId rather than
// using group(HelpGroup::DriveList) as the copyback and erase pages do.
constexpr HelpPiece kPdFwDownloadPieces[] = {
    line(
        "Syntax: %s -PdFwDownload [offline] [ForceActivate] {[-SataBridge] -PhysDrv[0:1] }|{-EncdevId[devId1]} -f <filename> -aN|-a0,1,2|-aALL \n"),
    kDescription,
    line(
        "        Command flashes the firmware from the specified file to a physical drive or an enclosure. The file can be of any format; the command assumes a valid firmware image and leaves error checking to the device.\n"),
    line("        -forceactivate option should be used only if target device is an enclosure.\n"),
    line(
        "        -offline option should be used only if target device is an enclosure firmware and if the enclosure type is Pomb or DunaRock. The firmware file extension should be .esm if this option is used. This option forces the application to flash enclosure firmware using offline method \n"),
    line("         and is supported only in DOS version of the command tool. \n"),
    line("        -SataBridge option must be used if target device is Quel. \n"),
    kConvention,
    group(HelpGroup::Adapter),
    line("          -PhysDrv[E0:S0]  Physical drive, E specifies enclosure \n"),
    line("                     id and S specifies Slot number of physical drive.  \n"),
    line("            EncdevId[devId1] deviceId of the enclosure.  \n"),
};

// There are two syntax forms: Start takes a two-drive list, while the others take a single drive.
// Both the Adapter and DriveList groups are appended. Two final lines then give the roles of the
// drives in the Start form: the first is the source and the second the destination.
constexpr HelpPiece kPdCpyBkPieces[] = {
    line("Syntax: %s -PDCpyBk -Start -PhysDrv[E0:S0,E1:S1] -aN|-a0,1,2|-aALL\n"),
    line("Syntax: %s -PDCpyBk -Stop|-Suspend|-Resume|-ShowProg|-ProgDsply -PhysDrv[E0:S0] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command performs the copyback operation on a physical drive.\n"),
    line("        Start: Starts the copyback operation.\n"),
    line("        Suspend: Suspends the ongoing copyback operation.\n"),
    line("        Resume: Resumes a suspended copyback operation.\n"),
    line("        Stop: Stops the ongoing copyback operation.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
    line("           E0:S0 - Specifies the source Physical drive \n"),
    line("           E1:S1 - Specifies the Destination Physical drive \n"),
};

// Closes with the same pair of groups as kPdCpyBkPieces, with nothing printed after them.
constexpr HelpPiece kPdInstantSecureErasePieces[] = {
    line("Syntax: %s -PDInstantSecureErase -PhysDrv[E0:S0,E1:S1,...] | [-Force] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command erases the security configuration of the specified physical drive(s) so that they can be used on this controller. This operation removes current data available on drive.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
};

// Each page pairs a standardHeading, built from the command name and a number, with its piece
// array. As namespace-scope constexpr objects, the pages have static storage duration, so the
// addresses taken in kTopics stay valid for the whole run.
constexpr HelpPage kCfgLdAddPage = page(standardHeading("CfgLdAdd", 8), kCfgLdAddPieces);
// The only page here whose heading is an explicit HelpHeading aggregate instead of a
// standardHeading call. Its first and fourth fields are tab strings and its third is empty.
constexpr HelpPage kCfgVeltaMoreAddPage = page(HelpHeading{"\t\t\t", "CfgVeltaMoreAdd", "", "\t\t\t", 11},
                                               kCfgVeltaMoreAddPieces);
constexpr HelpPage kCfgEachDskRaid0Page = page(standardHeading("CfgEachDskRaid0", 15), kCfgEachDskRaid0Pieces);
constexpr HelpPage kCfgClrPage = page(standardHeading("CfgClr", 6), kCfgClrPieces);
constexpr HelpPage kCfgDsplyPage = page(standardHeading("CfgDsply", 8), kCfgDsplyPieces);
constexpr HelpPage kCfgVeltaMoreDsplyPage = page(standardHeading("CfgVeltaMoreDsply", 8), kCfgVeltaMoreDsplyPieces);
constexpr HelpPage kCfgLdDelPage = page(standardHeading("CfgLdDel", 8), kCfgLdDelPieces);
constexpr HelpPage kCfgVeltaMoreDelPage = page(standardHeading("CfgVeltaMoreDel", 8), kCfgVeltaMoreDelPieces);
constexpr HelpPage kCfgFreeSpaceInfoPage = page(standardHeading("CfgFreeSpaceinfo", 16), kCfgFreeSpaceInfoPieces);
constexpr HelpPage kCfgSpanAddPage = page(standardHeading("CfgSpanAdd", 10), kCfgSpanAddPieces);
constexpr HelpPage kCfgAllFreeDrvPage = page(standardHeading("CfgAllFreeDrv", 13), kCfgAllFreeDrvPieces);
constexpr HelpPage kCfgSavePage = page(standardHeading("CfgSave", 7), kCfgSavePieces);
constexpr HelpPage kCfgRestorePage = page(standardHeading("CfgRestore", 10), kCfgRestorePieces);
constexpr HelpPage kCfgForeignPage = page(standardHeading("CfgForeign", 10), kCfgForeignPieces);
constexpr HelpPage kAdpEventLogPage = page(standardHeading("AdpEventLog", 11), kAdpEventLogPieces);
constexpr HelpPage kAdpBbuCmdPage = page(standardHeading("AdpBbuCmd", 9), kAdpBbuCmdPieces);
constexpr HelpPage kAdpFacDefSetPage = page(standardHeading("AdpFacDefSet", 12), kAdpFacDefSetPieces);
constexpr HelpPage kAdpM0FlashPage = page(standardHeading("AdpM0Flash", 10), kAdpM0FlashPieces);
constexpr HelpPage kAdpGetConnectorModePage = page(standardHeading("AdpGetConnectorMode", 19),
                                                   kAdpGetConnectorModePieces);
constexpr HelpPage kAdpSetConnectorModePage = page(standardHeading("AdpSetConnectorMode", 19),
                                                   kAdpSetConnectorModePieces);
constexpr HelpPage kShowEnclListPage = page(standardHeading("ShowEnclList", 12), kShowEnclListPieces);
constexpr HelpPage kEnclLocatePage = page(standardHeading("EnclLocate", 10), kEnclLocatePieces);
constexpr HelpPage kPdFwDownloadPage = page(standardHeading("PdFwDownload", 12), kPdFwDownloadPieces);
constexpr HelpPage kPdCpyBkPage = page(standardHeading("PDCpyBk", 8), kPdCpyBkPieces);
constexpr HelpPage kPdInstantSecureErasePage = page(standardHeading("PDInstantSecureErase", 13),
                                                    kPdInstantSecureErasePieces);

// Maps each topic key to its page. Each key is the command name written entirely in capitals, and
// every entry passes 0 as its third field. The pages live in the unnamed namespace and are
// referenced only here, so a page without a row in this array cannot be reached through
// kConfigHelpTopics.
constexpr HelpTopic kTopics[] = {
    {"CFGLDADD", &kCfgLdAddPage, 0},
    {"CFGVELTAMOREADD", &kCfgVeltaMoreAddPage, 0},
    {"CFGEACHDSKRAID0", &kCfgEachDskRaid0Page, 0},
    {"CFGCLR", &kCfgClrPage, 0},
    {"CFGDSPLY", &kCfgDsplyPage, 0},
    {"CFGVELTAMOREDSPLY", &kCfgVeltaMoreDsplyPage, 0},
    {"CFGLDDEL", &kCfgLdDelPage, 0},
    {"CFGVELTAMOREDEL", &kCfgVeltaMoreDelPage, 0},
    {"CFGFREESPACEINFO", &kCfgFreeSpaceInfoPage, 0},
    {"CFGSPANADD", &kCfgSpanAddPage, 0},
    {"CFGALLFREEDRV", &kCfgAllFreeDrvPage, 0},
    {"CFGSAVE", &kCfgSavePage, 0},
    {"CFGRESTORE", &kCfgRestorePage, 0},
    {"CFGFOREIGN", &kCfgForeignPage, 0},
    {"ADPEVENTLOG", &kAdpEventLogPage, 0},
    {"ADPBBUCMD", &kAdpBbuCmdPage, 0},
    {"ADPFACDEFSET", &kAdpFacDefSetPage, 0},
    {"ADPM0FLASH", &kAdpM0FlashPage, 0},
    {"ADPGETCONNECTORMODE", &kAdpGetConnectorModePage, 0},
    {"ADPSETCONNECTORMODE", &kAdpSetConnectorModePage, 0},
    {"SHOWENCLLIST", &kShowEnclListPage, 0},
    {"ENCLLOCATE", &kEnclLocatePage, 0},
    {"PDFWDOWNLOAD", &kPdFwDownloadPage, 0},
    {"PDCPYBK", &kPdCpyBkPage, 0},
    {"PDINSTANTSECUREERASE", &kPdInstantSecureErasePage, 0},
};

} // namespace

// Built by topicTable from kTopics, this is the only object in the file with external linkage.
// kTopics has static storage duration, so the table can refer to it for the whole run.
const HelpTopicTable kConfigHelpTopics = topicTable(kTopics);

} // namespace HelpText
