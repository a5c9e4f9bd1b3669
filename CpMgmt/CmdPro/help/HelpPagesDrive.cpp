// Help pages of the physical-drive, enclosure, PHY and logical-drive commands.
#include "CpMgmt/CmdPro/help/HelpPages.h"

namespace HelpText {

namespace {

// Holds the help text for the physical-drive, enclosure, PHY and logical-drive commands as
// constant data. Each command has three parts: an array of HelpPiece entries, a HelpPage that
// attaches a heading to that array, and a row in kTopics that maps an uppercase keyword to the
// page. A piece is one of four things: literal text from line(), the shared kDescription and
// kConvention markers, a shared policy line, or a group() reference to a HelpGroup. Everything is
// constexpr at namespace scope inside an unnamed namespace, so it is fixed at compile time and
// only kDriveHelpTopics can be reached from other files.
constexpr HelpPiece kPdListPieces[] = {
    line("Syntax: %s -PDList -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command displays information about all physical drives and other devices connected to the selected adapter(s), including drive type, size (for disk drives), serial number and firmware version of the device. "),
    line(
        "For SAS devices, it also displays the SAS address of the device; for SAS expanders, it displays the number of drives connected to the expander.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// Follows the same shape as the PDList array. The syntax line comes first, then kDescription and
// the description text, then kConvention and the adapter group. Commands whose syntax takes no
// -PhysDrv list end there.
constexpr HelpPiece kPdGetNumPieces[] = {
    line("Syntax: %s -PDGetNum -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command displays the total number of physical drives attached to an adapter, directly or through enclosures. The return value is the number of physical disk drives.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
};

// This page takes a -PhysDrv list, so group(HelpGroup::DriveList) follows the adapter group. Every
// array in this file whose syntax names -PhysDrv lists that group. The description is split over
// two pieces: the first ends in a space and the second has no indent, so printed in sequence they
// read as one paragraph.
constexpr HelpPiece kPdInfoPieces[] = {
    line("Syntax: %s -pdInfo -PhysDrv[E0:S0,E1:S1,...] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command provides information about the physical drives at the given enclosure and slot: enclosure number, slot number, device ID, sequence number, drive type, size, foreign state, firmware state and inquiry data. "),
    line("For SAS devices, it also displays the SAS address; for SAS expanders, the number of devices connected.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
    group(HelpGroup::DriveList),
};

// Like the three arrays before it, it uses HelpGroup::AdapterOlder. Only PDList, PDGetNum, pdInfo,
// PDOnline and PDOffline use that group.
constexpr HelpPiece kPdOnlinePieces[] = {
    line("Syntax: %s -PDOnline  -PhysDrv[E0:S0,E1:S1,...] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command changes the state of the physical drive(s) to Online.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
    group(HelpGroup::DriveList),
};

// This is the mirror image of the PDOnline array. Only the verb and the target state differ.
constexpr HelpPiece kPdOfflinePieces[] = {
    line("Syntax: %s -PDOffline -PhysDrv[E0:S0,E1:S1,...] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command changes the state of the physical drive(s) to Offline.\n"),
    kConvention,
    group(HelpGroup::AdapterOlder),
    group(HelpGroup::DriveList),
};

// From here on, the adapter material comes from HelpGroup::Adapter. The Force text is a literal
// placed after both groups, so it prints after the shared adapter and drive-list material.
constexpr HelpPiece kPdMakeGoodPieces[] = {
    line("Syntax: %s -PDMakeGood -PhysDrv[E0:S0,E1:S1,...] | [-Force] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command changes the state of the physical drive(s) to Ready.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
    line(
        "        Force:  This option will force PD state to be Unconfigured Good and is applicable only if the previous state is SYSTEM.\n"),
};

// Has the same pieces as PDOnline apart from the text, but uses HelpGroup::Adapter instead of
// AdapterOlder.
constexpr HelpPiece kPdMakeJbodPieces[] = {
    line("Syntax: %s -PDMakeJBOD -PhysDrv[E0:S0,E1:S1,...] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command changes the state of the physical drive(s) to JBOD.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
};

// The syntax spans two line() pieces. Only the first holds the %s conversion, and the second is
// indented to continue it. Each syntax line in either file holds exactly one %s, and no other text
// here contains a percent sign.
constexpr HelpPiece kPdHspPieces[] = {
    line("Syntax: %s -PDHSP {-Set [-Dedicated [-ArrayN|-Array0,1,2...]] [-EnclAffinity] \n"),
    line("        [-nonRevertible]} |-Rmv -PhysDrv[E0:S0,E1:S1,...] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command changes the hot spare state of the physical drive(s) and associates the drive with an enclosure and a virtual disk on a single adapter, multiple adapters, or all adapters.\n"),
    line("        The possible parameters are:\n"),
    line("        Set: Changes the physical drive state to dedicated hot spare for the enclosure.\n"),
    line("        Rmv: Changes the physical drive state to ready (removes the hot spare).\n"),
    line("        EnclAffinity: Associates the hot spare with a selected enclosure.\n"),
    line("        Array0: Dedicates the hot spare to a specific virtual disk.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
};

// The option lines run Start, Suspend, Resume, Stop, ShowProg, ProgDsply, which is not the order
// of the syntax. The closing Note is a literal after both groups, so it prints last.
constexpr HelpPiece kPdRbldPieces[] = {
    line(
        "Syntax: %s -PDRbld -Start|-Stop|-Suspend|-Resume|-ShowProg |-ProgDsply -PhysDrv [E0:S0,E1:S1,...] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command manages a physical drive rebuild or displays its progress on a single adapter, multiple adapters, or all adapters.\n"),
    line("        Start: Starts a rebuild on the selected physical drive(s) and optionally displays its progress.\n"),
    line("        Suspend: Suspends an ongoing rebuild on the selected physical drive(s).\n"),
    line("        Resume: Resumes a suspended rebuild on the selected physical drive(s).\n"),
    line("        Stop: Stops an ongoing rebuild on the selected physical drive(s).\n"),
    line(
        "        ShowProg: Displays the current percentage and time remaining of the ongoing rebuild. It is intended for use from scripts.\n"),
    line(
        "        ProgDsply: Displays the progress of the ongoing rebuild until at least one rebuild completes or a key is pressed.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
    line(
        "        Note: Physical disk must meet the size requirements before it can be rebuilt, and it must be part of an array:\n"),
};

// ShowProg and ProgDsply share one line. The whitespace-only line between the adapter group and
// the drive-list group spaces them apart; no other array in this file has such a line.
constexpr HelpPiece kPdClearPieces[] = {
    line("Syntax: %s -PDClear -Start|-Stop|-ShowProg |-ProgDsply -PhysDrv [E0:S0,E1:S1,...] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command manages the initialization (clearing) of physical drive(s) or displays its progress.\n"),
    line("        Start: Starts the initialization of the selected physical drive(s).\n"),
    line("        Stop: Stops an ongoing initialization of the selected physical drive(s).\n"),
    line(
        "        ShowProg: Displays the current percentage and time remaining of the ongoing initialization, for use from scripts; ProgDsply: Displays the progress until at least one initialization completes or a key is pressed.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    line("         \n"),
    group(HelpGroup::DriveList),
};

// Start is bracketed in the syntax and Stop is not. The two option lines follow the description in
// that same order.
constexpr HelpPiece kPdLocatePieces[] = {
    line("Syntax: %s -PdLocate {[-Start] | -stop } -physdrv[E0:S0,E1:S1,...] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command locates the physical drive(s) and activates the drive activity LED.\n"),
    line("        Start: Activates the LED on the selected physical drive(s).\n"),
    line("        Stop: Stops the LED on the selected physical drive(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
};

// Marks drives missing by -physdrv list, so it carries the drive-list group like the other
// per-drive commands.
constexpr HelpPiece kPdMarkMissingPieces[] = {
    line("Syntax: %s -PdMarkMissing -physdrv[E0:S0,E1:S1,...] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command marks the configured physical drive(s) as missing.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
};

// Lists missing drives per adapter and takes no drive list, so it ends with the adapter group
// alone.
constexpr HelpPiece kPdGetMissingPieces[] = {
    line("Syntax: %s -PdGetMissing -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays all physical drives in missing state.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The syntax names one drive, one array/row pair and one adapter. Its Note sits between the
// adapter group and the drive-list group, so it prints before the drive-list material rather than
// at the end.
constexpr HelpPiece kPdReplaceMissingPieces[] = {
    line("Syntax: %s -PdReplaceMissing -physdrv[E0:S0] -arrayA, -rowB -aN\n"),
    kDescription,
    line(
        "        Command replaces the configured physical drive that is marked missing and starts an automatic rebuild.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    line("        Note: Specified array Index/row must be a missing drive. Automatic rebuild will start.\n"),
    group(HelpGroup::DriveList),
};

// Describes the Undo option on its own line after the main description. Both groups follow
// kConvention, as on the other per-drive pages.
constexpr HelpPiece kPdPrpRmvPieces[] = {
    line("Syntax: %s -PdPrpRmv [-UnDo] -physdrv[E0:S0] -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command prepares unconfigured physical drive(s) for removal. The firmware spins the drive down and sets it unaffiliated, which marks it offline even though it is not part of a configuration.\n"),
    line("        The possible parameters is:\n"),
    line("        Undo: Undoes this operation. The firmware marks the physical drive unconfigured good.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
};

// The two enclosure pages take only an adapter selector, so each ends with the adapter group.
constexpr HelpPiece kEncInfoPieces[] = {
    line("Syntax: %s -EncInfo -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays information about the enclosure(s) connected to the selected adapter(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// This is the same layout as EncInfo; only the reported item differs.
constexpr HelpPiece kEncStatusPieces[] = {
    line("Syntax: %s -EncStatus -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays the status of the enclosure(s) connected to the selected adapter(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// -phyM carries the PHY number that the description calls M. There is no drive list, so only the
// adapter group follows.
constexpr HelpPiece kPhyInfoPieces[] = {
    line("Syntax: %s -PhyInfo -phyM -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays the PHY connection information for PHY M on the selected adapter(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Although the syntax selects virtual disks with -L, this page has no logical-drive group. Only
// the two expansion pages below add group(HelpGroup::LogicalDrive).
constexpr HelpPiece kLdInfoPieces[] = {
    line("Syntax: %s -LDInfo -Lx|-L0,1,2|-Lall -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command displays information about the virtual disk(s) of the selected adapter(s): name, RAID level and RAID level qualifier, size in MB, state, strip size, number of drives, span depth, cache policy, access policy, and the progress of any ongoing initialization, background initialization, consistency check or reconstruction.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Selects virtual disks with -L and lists only the adapter group.
constexpr HelpPiece kLdMakeSecurePieces[] = {
    line("Syntax: %s -LDMakeSecure -Lx|-L0,1,2|-Lall -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        This operation will secure all the virtual drives that are a part of drive group.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Puts the LogicalDrive group before the Adapter group, which is the same order LdExpansion uses.
constexpr HelpPiece kGetLdExpansionInfoPieces[] = {
    line("Syntax: %s -getLdExpansionInfo -Lx|-L0,1,2|-Lall -aN|-a0,1,2|-aALL \n"),
    kDescription,
    line(
        "        Command displays how much the virtual disk can grow: the size available to grow within its array, and the size available within the disks that belong to the array.\n"),
    kConvention,
    group(HelpGroup::LogicalDrive),
    group(HelpGroup::Adapter),
};

// The description ties -pN to the space that -getLdExpansionInfo reports. The second line explains
// how -dontExpandArray limits growth to the array's own free space.
constexpr HelpPiece kLdExpansionPieces[] = {
    line("Syntax: %s -LdExpansion -pN [-dontExpandArray] -Lx|-L0,1,2|-Lall -aN|-a0,1,2|-aALL \n"),
    kDescription,
    line(
        "        Command expands the virtual disk by N percent if space is available; the space is what -getLdExpansionInfo reports.\n"),
    line(
        "        Option -dontExpandArray needs to be given if increase in Array size is not required (i.e. VD will not grow using Size available to grow within Disks that belong to the Array)\n"),
    kConvention,
    group(HelpGroup::LogicalDrive),
    group(HelpGroup::Adapter),
};

// The write, read, cache and bad-BBU policy lines are shared constants. Editing one changes every
// page that lists it; LDGetProp below reuses only the write and read ones.
constexpr HelpPiece kLdSetPropPieces[] = {
    line(
        "Syntax: %s -LDSetProp  {-Name LdNamestring} | -RW|RO|Blocked|RemoveBlocked | WT|WB|RA|NORA| DsblPI | Cached|Direct | -EnDskCache|DisDskCache | CachedBadBBU|NoCachedBadBBU -Lx|-L0,1,2|-Lall -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command changes the properties of the virtual disk(s).\n"),
    kWritePolicyLine,
    kReadPolicyLine,
    kCachePolicyLine,
    kBadBbuPolicyLine,
    line("        RW, RO, Blocked: Selects access policy.\n"),
    line("        EnDskCache: Enables disk cache.\n"),
    line("        DisDskCache: Disables disk cache.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The syntax continues on a second, indented piece. The Consistency line comes after kConvention,
// so it prints after the convention marker instead of among the other option lines.
constexpr HelpPiece kLdGetPropPieces[] = {
    line(
        "Syntax: %s -LDGetProp  -Cache | -Access | -Name | -DskCache | -PSPolicy | Consistency  -Lx|-L0,1,2|-LALL  \n"),
    line("                -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays the cache and access policies of the virtual disk(s).\n"),
    line("        Cache: Cached, Direct: Displays cache policy.\n"),
    kWritePolicyLine,
    kReadPolicyLine,
    line("        Access: -RW, -RO, Blocked: Displays access policy.\n"),
    line("        DskCache: Displays physical disk cache policy.\n"),
    line("        PSPolicy: Displays the default and current power savings policy of the virtual disk.\n"),
    kConvention,
    line("        Consistency: Displays LD Consistency State .\n"),
    group(HelpGroup::Adapter),
};

// The Start line covers both the fast pass, which runs without -full, and the full pass. Abort,
// ShowProg and ProgDsply each get their own line.
constexpr HelpPiece kLdInitPieces[] = {
    line("Syntax: %s -LDInit {-Start [-full]}|-Abort|-ShowProg|-ProgDsply -Lx|-L0,1,2|-LALL -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command initializes the virtual disk(s) on the selected adapter(s).\n"),
    line(
        "        Start: Initializes the selected virtual disk(s) by writing zeros and optionally displays the progress. The fast initialization option initializes the first and last 8 Mbyte areas on the virtual disk. The full option initializes the entire virtual disk.\n"),
    line("        Abort: Aborts the ongoing initialization of the virtual disk(s).\n"),
    line("        ShowProg: Displays a snapshot of the ongoing initialization.\n"),
    line(
        "        ProgDsply: Displays the progress of the ongoing initialization until at least one initialization completes or a key is pressed.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Start accepts -force in the syntax. The option lines then run Start, Suspend, Resume, Abort,
// ShowProg, ProgDsply.
constexpr HelpPiece kLdCcPieces[] = {
    line(
        "Syntax: %s -LDCC {-Start [-force]}|-Abort|-Suspend|-Resume|-ShowProg|-ProgDsply -Lx|-L0,1,2|-LALL -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command runs a consistency check on the virtual disk(s) of the selected adapter(s).\n"),
    line(
        "        Start: Starts a consistency check on the virtual disk(s), then optionally displays the progress and time remaining.\n"),
    line("        Suspend: Suspends an ongoing consistency check on the virtual disk(s).\n"),
    line("        Resume: Resumes a suspended consistency check on the virtual disk(s).\n"),
    line("        Abort: Aborts an ongoing consistency check on the virtual disk(s).\n"),
    line("        ShowProg: Displays a snapshot of the ongoing consistency check.\n"),
    line(
        "        ProgDsply: Displays the progress of the ongoing consistency check until at least one check completes or a key is pressed.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Enbl and Dsbl share one line. The remaining option lines do not follow the order of the syntax.
constexpr HelpPiece kLdBiPieces[] = {
    line(
        "Syntax: %s -LDBI -Enbl|-Dsbl|-getSetting|-Abort|-Suspend|-Resume|-ShowProg|-ProgDsply -Lx|-L0,1,2|-LALL -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command manages the background initialization options of the virtual disk(s).\n"),
    line("        Enbl, Dsbl: Enables or disables background initialization on the virtual disk(s).\n"),
    line("        Suspend: Suspends an ongoing background initialization on the virtual disk(s).\n"),
    line("        Resume: Resumes a suspended background initialization on the virtual disk(s).\n"),
    line(
        "        ProgDsply: Displays the background initialization progress in a loop until all background initializations complete or a key is pressed.\n"),
    line("        ShowProg: Displays the current progress value.\n"),
    line("        GetSetting: Displays current background initialization setting (Enabled or Disabled).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The syntax takes a single virtual disk and adapter (-Lx -aN). The drive-list group is included
// because -Add and -Rmv take a -Physdrv list.
constexpr HelpPiece kLdReconPieces[] = {
    line("Syntax: %s -LDRecon {-Start -rX [{-Add | -Rmv} -Physdrv[E0:S0,...]]}|-ShowProg|-ProgDsply -Lx -aN\n"),
    kDescription,
    line("        Command reconstructs a virtual disk on a single adapter.\n"),
    line("        Start: Starts a reconstruction of the virtual disk to a new RAID level.\n"),
    line("        Add: Adds the listed physical drives to the virtual disk and starts the reconstruction.\n"),
    line("        Rmv: Removes one physical drive from the virtual disk and starts a reconstruction.\n"),
    line("        ShowProg: Displays a snapshot of the ongoing reconstruction.\n"),
    line(
        "        R0|-R1|-R5: Changes the RAID level of the virtual disk when you start reconstruction. You may need to add or remove a physical drive to make this possible.\n"),
    line(
        "        ProgDsply: Displays the progress of the ongoing reconstruction until it completes or a key is pressed.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    group(HelpGroup::DriveList),
};

// Reports on virtual disks and drives together but takes only an adapter selector, so it ends with
// the adapter group.
constexpr HelpPiece kLdPdInfoPieces[] = {
    line("Syntax: %s -LdPdInfo -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command displays information about the virtual disks and physical drives present: the number of virtual disks, their RAID levels, and the raw, coerced and uncoerced sizes and SAS addresses of the physical drives.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// This is the virtual-disk counterpart of PDGetNum, but under HelpGroup::Adapter instead of
// AdapterOlder.
constexpr HelpPiece kLdGetNumPieces[] = {
    line("Syntax: %s -LDGetNum -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command displays the number of virtual disks attached to the adapter. The return value is the number of virtual disks.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Clears per-logical-drive table entries chosen with -L. As with LDInfo, no logical-drive group is
// added.
constexpr HelpPiece kLdBbmClrPieces[] = {
    line("Syntax: %s -LDBBMClr -Lx|-L0,1,2,...|-Lall -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command clears the LDBBM table entries of the logical drive(s) on the given adapter(s).\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Each page pairs a heading from standardHeading(name, number) with its piece array. The name
// keeps the spelling used in the syntax, such as pdInfo or PdLocate, while the kTopics keys below
// are uppercase.
constexpr HelpPage kPdListPage = page(standardHeading("PDList", 6), kPdListPieces);
constexpr HelpPage kPdGetNumPage = page(standardHeading("PDGetNum", 8), kPdGetNumPieces);
constexpr HelpPage kPdInfoPage = page(standardHeading("pdInfo", 6), kPdInfoPieces);
constexpr HelpPage kPdOnlinePage = page(standardHeading("PDOnline", 8), kPdOnlinePieces);
constexpr HelpPage kPdOfflinePage = page(standardHeading("PDOffline", 10), kPdOfflinePieces);
constexpr HelpPage kPdMakeGoodPage = page(standardHeading("PDMakeGood", 10), kPdMakeGoodPieces);
constexpr HelpPage kPdMakeJbodPage = page(standardHeading("PDMakeJBOD", 10), kPdMakeJbodPieces);
constexpr HelpPage kPdHspPage = page(standardHeading("PDHSP", 10), kPdHspPieces);
constexpr HelpPage kPdRbldPage = page(standardHeading("PDRbld", 6), kPdRbldPieces);
constexpr HelpPage kPdClearPage = page(standardHeading("PDClear", 7), kPdClearPieces);
constexpr HelpPage kPdLocatePage = page(standardHeading("PdLocate", 8), kPdLocatePieces);
constexpr HelpPage kPdMarkMissingPage = page(standardHeading("PdMarkMissing", 13), kPdMarkMissingPieces);
constexpr HelpPage kPdGetMissingPage = page(standardHeading("PdGetMissing", 12), kPdGetMissingPieces);
constexpr HelpPage kPdReplaceMissingPage = page(standardHeading("PdReplaceMissing", 16), kPdReplaceMissingPieces);
constexpr HelpPage kPdPrpRmvPage = page(standardHeading("PdPrpRmv", 8), kPdPrpRmvPieces);
constexpr HelpPage kEncInfoPage = page(standardHeading("EncInfo", 7), kEncInfoPieces);
constexpr HelpPage kEncStatusPage = page(standardHeading("EncStatus", 10), kEncStatusPieces);
constexpr HelpPage kPhyInfoPage = page(standardHeading("PhyInfo", 7), kPhyInfoPieces);
constexpr HelpPage kLdInfoPage = page(standardHeading("LDInfo", 6), kLdInfoPieces);
// This page is defined right after LDInfo, but its topic row is the last one in kTopics.
constexpr HelpPage kLdMakeSecurePage = page(standardHeading("LDMakeSecure", 6), kLdMakeSecurePieces);
constexpr HelpPage kGetLdExpansionInfoPage = page(standardHeading("getLdExpansionInfo", 6), kGetLdExpansionInfoPieces);
constexpr HelpPage kLdExpansionPage = page(standardHeading("LDExpansion", 6), kLdExpansionPieces);
constexpr HelpPage kLdSetPropPage = page(standardHeading("LDSetProp", 9), kLdSetPropPieces);
constexpr HelpPage kLdGetPropPage = page(standardHeading("LDGetProp", 9), kLdGetPropPieces);
constexpr HelpPage kLdInitPage = page(standardHeading("LDInit", 6), kLdInitPieces);
constexpr HelpPage kLdCcPage = page(standardHeading("LDCC", 4), kLdCcPieces);
constexpr HelpPage kLdBiPage = page(standardHeading("LDBI", 4), kLdBiPieces);
constexpr HelpPage kLdReconPage = page(standardHeading("LDRecon", 7), kLdReconPieces);
constexpr HelpPage kLdPdInfoPage = page(standardHeading("LdPdInfo", 8), kLdPdInfoPieces);
constexpr HelpPage kLdGetNumPage = page(standardHeading("LDGetNum", 8), kLdGetNumPieces);
// The last page definition. Each page here has exactly one row in kTopics.
constexpr HelpPage kLdBbmClrPage = page(standardHeading("LDBBMClr", 8), kLdBbmClrPieces);

// Each row is {keyword, page address, 0}. The addresses stay valid for the whole program because
// the pages are namespace-scope objects with static storage duration. The table has 31 rows, one
// for each of the 31 pages, and every row carries 0 in its third field. A page left out of this
// table cannot be reached through it.
constexpr HelpTopic kTopics[] = {
    {"PDLIST", &kPdListPage, 0},
    {"PDGETNUM", &kPdGetNumPage, 0},
    {"PDINFO", &kPdInfoPage, 0},
    {"PDONLINE", &kPdOnlinePage, 0},
    {"PDOFFLINE", &kPdOfflinePage, 0},
    {"PDMAKEGOOD", &kPdMakeGoodPage, 0},
    {"PDMAKEJBOD", &kPdMakeJbodPage, 0},
    {"PDHSP", &kPdHspPage, 0},
    {"PDRBLD", &kPdRbldPage, 0},
    {"PDCLEAR", &kPdClearPage, 0},
    {"PDLOCATE", &kPdLocatePage, 0},
    {"PDMARKMISSING", &kPdMarkMissingPage, 0},
    {"PDGETMISSING", &kPdGetMissingPage, 0},
    {"PDREPLACEMISSING", &kPdReplaceMissingPage, 0},
    {"PDPRPRMV", &kPdPrpRmvPage, 0},
    {"ENCINFO", &kEncInfoPage, 0},
    {"ENCSTATUS", &kEncStatusPage, 0},
    {"PHYINFO", &kPhyInfoPage, 0},
    {"LDINFO", &kLdInfoPage, 0},
    {"GETLDEXPANSIONINFO", &kGetLdExpansionInfoPage, 0},
    {"LDEXPANSION", &kLdExpansionPage, 0},
    {"LDSETPROP", &kLdSetPropPage, 0},
    {"LDGETPROP", &kLdGetPropPage, 0},
    {"LDINIT", &kLdInitPage, 0},
    {"LDCC", &kLdCcPage, 0},
    {"LDBI", &kLdBiPage, 0},
    {"LDRECON", &kLdReconPage, 0},
    {"LDPDINFO", &kLdPdInfoPage, 0},
    {"LDGETNUM", &kLdGetNumPage, 0},
    {"LDBBMCLR", &kLdBbmClrPage, 0},
    {"LDMAKESECURE", &kLdMakeSecurePage, 0},
};

} // namespace

// This is the one name this file exports. Because kTopics and the pages sit in an unnamed
// namespace, the security file can reuse the name kTopics without a clash.
const HelpTopicTable kDriveHelpTopics = topicTable(kTopics);

} // namespace HelpText
