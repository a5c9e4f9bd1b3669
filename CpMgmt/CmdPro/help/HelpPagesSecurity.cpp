// Help pages of the drive-security key commands, of version and help themselves, and of the
// adapter and drive commands that follow them. Under OEM id 2 the key is a pass phrase and the
// destroy command is called DeleteSecurityKey.
#include "CpMgmt/CmdPro/help/HelpPages.h"

namespace HelpText {

namespace {

// Holds the help pages for the controller security-key commands, for version and help, and for
// several adapter commands, built in the same way as the drive pages: piece arrays, pages that
// attach headings, and a keyword table exported as kSecurityHelpTopics. Many pieces are oemLine
// pairs that hold one text per wording. The first text uses the security-key wording and the
// second the pass-phrase wording; a pair with an empty side has no text for that wording.
// kNoteLine and the key-rule pieces at the top are defined once and shared by the create and
// change pages, and the destroy page carries a second heading and is reached through two keywords.
constexpr HelpPiece kNoteLine = line("        Note: \n");
// Only the first wording has text here. The create page follows it with a second-wording-only
// counterpart, so each wording gets one "mandatory" rule at the same spot.
constexpr HelpPiece kKeyRulesMandatory = oemLine("        -\tSecurity key is mandatory and pass phrase is optional.\n",
                                                 "");
// This rule has first-wording text only. Under the second wording this piece adds nothing.
constexpr HelpPiece kKeyRulesSpecial = oemLine("        -\tSecurity key and pass phrase have special requirements.\n",
                                               "");
// This length rule is also first-wording only. The create and change pages each follow it with
// their own second-wording length line, so each wording ends up with exactly one.
constexpr HelpPiece kKeyRulesLength = oemLine(
    "        Security key & pass phrase should have 8 - 32 chars, case-sensitive; 1 number, 1 lowercase letter, 1 uppercase letter, 1 non-alphanumeric character (no spaces).\n",
    "");
// Both sides have text here, and the second names only Passphrase. The '\\' in the literal
// compiles to a single backslash, so the printed text shows ('\').
constexpr HelpPiece kKeyRulesBackslash = oemLine(
    "       - In case of Unix based systems, if the character '!' is used as one of the input characters in the value of Security key or pass phrase, it must be preceded by a back slash character ('\\'). \n",
    "       - In case of Unix based systems, if the character '!' is used as one of the input characters in the value of  Passphrase , it must be preceded by a back slash character ('\\'). \n");

// Traced for the second wording: the syntax names only -Passphrase, the SecurityKey line is
// replaced by the Passphrase line, and the extra Passphrase line collapses to nothing, so
// Passphrase is described once. The three first-wording rules then drop out, and the two oemLine
// pieces with an empty first side supply that wording's mandatory and length rules.
constexpr HelpPiece kCreateSecurityKeyPieces[] = {
    oemLine(
        "Syntax: %s -CreateSecurityKey -SecurityKey sssssssssss | [-Passphrase sssssssssss] |[-KeyID kkkkkkkkkkk] -aN \n",
        "Syntax: %s -CreateSecurityKey -Passphrase sssssssssss [-KeyID kkkkkkkkkkk] -aN \n"),
    kDescription,
    line("        Command enables the security feature on the controller.\n"),
    line("        The possible parameters are:\n"),
    oemLine("        SecurityKey: Security key from which the lock key is generated when drive security is enabled.\n",
            "        Passphrase: Pass phrase from which the lock key is generated when drive security is enabled.\n"),
    oemLine("        Passphrase: Pass phrase to provide additional security.\n", ""),
    line("        KeyID: Security key Id of the new security key.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
    kNoteLine,
    kKeyRulesMandatory,
    oemLine("", "        -\tPassphrase is mandatory and KeyID is optional.\n"),
    kKeyRulesSpecial,
    kKeyRulesLength,
    oemLine(
        "",
        "        Security key should have 8 - 32 chars, case-sensitive; 1 number, 1 lowercase letter, 1 uppercase letter, 1 non-alphanumeric character (no spaces).\n"),
    kKeyRulesBackslash,
};

// The parameter lines come from three oemLine pieces. The first wording gets OldSecurityKey,
// SecurityKey and Passphrase; the second gets OldPassphrase and Passphrase, because its third side
// is empty. KeyID is a plain line shared by both wordings.
constexpr HelpPiece kChangeSecurityKeyPieces[] = {
    oemLine(
        "Syntax: %s -ChangeSecurityKey -OldSecurityKey sssssssssss | -SecurityKey sssssssssss| [-Passphrase sssssssssss] | [-KeyID kkkkkkkkkkk] -aN\n",
        "Syntax: %s -ChangeSecurityKey -OldPassphrase sssssssssss | -Passphrase sssssssssss | [-KeyID kkkkkkkkkkk] -aN\n"),
    kDescription,
    line("        Command changes the security key of the controller.\n"),
    line("        The possible parameters are:\n"),
    oemLine("        OldSecurityKey: Old security key with which the security feature was created.\n",
            "        OldPassphrase: Old pass phrase with which the security feature was created.\n"),
    oemLine("        SecurityKey: New security key that replaces the old one.\n",
            "        Passphrase: New pass phrase that replaces the old one.\n"),
    oemLine("        Passphrase: New pass phrase that replaces the old one.\n", ""),
    line("        KeyID: Security key Id of the controller.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
    kNoteLine,
    kKeyRulesMandatory,
    kKeyRulesSpecial,
    kKeyRulesLength,
    oemLine(
        "",
        "\t\tPassphrase should have 8 - 32 chars, case-sensitive; 1 number, 1 lowercase letter, 1 uppercase letter, 1 non-alphanumeric character (no spaces).\n"),
    kKeyRulesBackslash,
};

// Only the syntax line differs between the wordings, naming DestroySecurityKey or
// DeleteSecurityKey. The description and the Force line are shared.
constexpr HelpPiece kDestroySecurityKeyPieces[] = {
    oemLine("Syntax: %s -DestroySecurityKey | [-Force] -aN\n", "Syntax: %s -DeleteSecurityKey | [-Force] -aN\n"),
    kDescription,
    line("        Command destroys the security key on the controller completely.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
    line(
        "        Force:  This option will force the destroying of the security key otherwise the CLI will give a warning that destroying key will result in data corruption and quit.\n"),
};

// The syntax allows only -aN, hence SingleAdapter. Every page in this file whose syntax takes only
// -aN uses that group. The drive-list group follows for the optional -PhysDrv[E0:S0].
constexpr HelpPiece kGetKeyIdPieces[] = {
    line("Syntax: %s -GetKeyID [-PhysDrv[E0:S0]] -aN\n"),
    kDescription,
    line("        Command gets the security key ID of the specified physical drive on the adapter.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
    group(HelpGroup::DriveList),
};

// Describes its single KeyID parameter with a plain line. No wording-specific text is needed.
constexpr HelpPiece kSetKeyIdPieces[] = {
    line("Syntax: %s -SetKeyID -KeyID kkkkkkkkkkk -aN\n"),
    kDescription,
    line("        Command sets the security key ID on the adapter.\n"),
    line("        The parameters are:\n"),
    line("        KeyID: Security key Id of the controller.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
};

// The syntax, description and parameter lines each switch between key and pass phrase. The
// "parameters" heading line is shared by both wordings.
constexpr HelpPiece kVerifySecurityKeyPieces[] = {
    oemLine("Syntax: %s -VerifySecurityKey -SecurityKey sssssssssss -aN\n",
            "Syntax: %s -VerifySecurityKey -Passphrase sssssssssss -aN\n"),
    kDescription,
    oemLine("        Command verifies the given security key against the security key of the controller.\n",
            "\t\tCommand verifies the given pass phrase against the pass phrase of the controller.\n"),
    line("        The parameters is:\n"),
    oemLine("        SecurityKey: Security key to be verified.\n", "        Passphrase: Pass phrase to be verified.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
};

// Names four check options in its syntax. The hex Note is a literal placed after the adapter
// group.
constexpr HelpPiece kAdpInfoComparePieces[] = {
    line(
        "Syntax: %s -AdpInfoCompare {-checkFw <string> | -checkID -hex | -checkBatt -val | -checkDimm -val} -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command compares the firmware package version, the sub-vendor device ID of the adapter, the battery status and the memory.\n"),
    kConvention,
    group(HelpGroup::Adapter),
    line("        Note: Sub-Vendor Id shall be hex value.\n"),
};

// The syntax takes no adapter selector, so there is neither kConvention nor a group. The version
// and help pages below are built the same way.
constexpr HelpPiece kAdpFwDumpPieces[] = {
    line("Syntax: %s -adpFwDump -f filename\n"),
    kDescription,
    line("        Command downloads the firmware dump into the specified file.\n"),
};

// The heading of this page reads Version, but its only key in kTopics is V.
constexpr HelpPiece kVPieces[] = {
    line("Syntax: %s -v\n"),
    kDescription,
    line("        Command displays the version number of the NorvCLI utility.\n"),
};

// Only HELP has a row in kTopics. The -h and ? forms in the syntax have no keys of their own in
// this table.
constexpr HelpPiece kHelpPieces[] = {
    line("Syntax: %s -help|-h|?\n"),
    kDescription,
    line("        Displays help for the NorvCLI utility.\n"),
};

// The n line lists the two values that FWTYPE accepts in the text. The Mode 0 lines say the
// adapter number does not apply in that mode, even though the adapter group still follows.
constexpr HelpPiece kAdpFwFlashPieces[] = {
    line("Syntax: %s -AdpFwFlash -f filename [-ResetNow] [-NoSigChk] [-NoVerChk] [-FWTYPE n]-aN| -a0,1,2|-aALL\n"),
    kDescription,
    line("        Command flashes the firmware with the ROM file specified at the command line.\n"),
    line("        The possible parameters are:\n"),
    line("        ResetNow: Firmware will not initiate Online Firmware flash\n"),
    line(
        "        NoSigChk: option forces the application to flash the firmware even if the check word on the file does not match the required check word for the adapter. This option flashes the firmware only if the existing firmware version on the adapter is lower than the version on the ROM image.\n"),
    line(
        "        NoVerChk: also, the application flashes the adapter firmware without checking the version of the firmware image. The version check applies only to the firmware (APP.ROM) version.\n"),
    line("        FwType: adapter firmware type. Give the value of Fw-type in number.  \n"),
    line("        n: 0:- App or defaut, 1:- ZEVC\n"),
    line(
        "        This command also supports the Mode 0 flash functionality. For Mode 0 flash, the adapter number is not valid. There are two possible methods:\n"),
    line("        \t- Select which adapter to flash after the adapters are detected.\n"),
    line("        \t- Flash the firmware on all the adapters present.\n"),
    line("        XML output data is generated by this option.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The description lists the areas the log combines. The syntax takes only an adapter selector.
constexpr HelpPiece kAdpAlILogPieces[] = {
    line("Syntax: %s -AdpAlILog -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line(
        "        Command retrieves the entire RAID subsystem log for troubleshooting. It combines all the information commands (adapter, virtual disk, physical drive, enclosure, battery) and adds operating system information, memory size, driver version and the like.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The heading name is AdpGetPciInfo, but its topic row is the last one in kTopics.
constexpr HelpPiece kAdpGetPciInfoPieces[] = {
    line("Syntax: %s -AdpGetPciInfo -aN|-a0,1,2|-aALL\n"),
    kDescription,
    line("        Command displays the bus number, device number and function number of the adapter.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Enbl, Dsbl and Dsply each get their own line, matching the syntax order.
constexpr HelpPiece kDirectPdMappingPieces[] = {
    line("Syntax: %s -DirectPdMapping -Enbl|-Dsbl|-Dsply -aN|-a0,1,2|-aALL \n"),
    kDescription,
    line("        Command sets the physical drive mapping mode.\n"),
    line("        Enbl: Enables direct physical drive mapping.\n"),
    line("        Dsbl: Disables direct physical drive mapping.\n"),
    line("        Dsply: Displays the current state of direct physical drive mapping.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// This page only lists virtual disks that hold preserved cache. DiscardPreservedCache below acts
// on them.
constexpr HelpPiece kGetPreservedCacheListPieces[] = {
    line("Syntax: %s -GetPreservedCacheList -aN|-a0,1,2|-aALL \n"),
    kDescription,
    line("        Command displays the list of virtual disks that have preserved (pinned) cache.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// The two -force lines sit between kConvention and the adapter group, so they print before the
// adapter material.
constexpr HelpPiece kDiscardPreservedCachePieces[] = {
    line("Syntax: %s -DiscardPreservedCache -Lx|-L0,1,2|-Lall -force -aN|-a0,1,2|-aALL \n"),
    kDescription,
    line("        Command discards the preserved (pinned) cache of the virtual disk(s).\n"),
    kConvention,
    line(
        "          -force         force option must be specified in the command when preserved cache associated with Offline virtual drives must be discarded.\n"),
    line("          Offline virtual drives will be deleted on discarding the preserved cache associated with them.\n"),
    group(HelpGroup::Adapter),
};

// Takes only an adapter selector and ends with the adapter group.
constexpr HelpPiece kPhyErrorCountersPieces[] = {
    line("Syntax: %s -PhyErrorCounters -aN|-a0,1,2|-aALL   \n"),
    kDescription,
    line("        Command displays the error counters of the PHYs of the adapter.\n"),
    kConvention,
    group(HelpGroup::Adapter),
};

// Takes a single adapter and an optional output file. Its heading is spelled out below instead of
// coming from standardHeading.
constexpr HelpPiece kShowSummaryPieces[] = {
    line("Syntax: %s -ShowSummary [-f filename] -aN\n"),
    kDescription,
    line("        Command displays a summary of the important information about the controller.\n"),
    kConvention,
    group(HelpGroup::SingleAdapter),
};

// This heading is a named object so the destroy page can take its address. That is allowed in a
// constant expression only because the object has static storage duration.
constexpr HelpHeading kDeleteSecurityKeyHeading{"\t\t\t", "DeleteSecurityKey", "", "\t\t\t", 18};

// Pages pair a standardHeading with their pieces, in the same way as in the drive file.
constexpr HelpPage kCreateSecurityKeyPage = page(standardHeading("CreateSecurityKey", 17), kCreateSecurityKeyPieces);
constexpr HelpPage kChangeSecurityKeyPage = page(standardHeading("ChangeSecurityKey", 17), kChangeSecurityKeyPieces);
// The only page given a third argument, the DeleteSecurityKey heading, so it carries both names.
constexpr HelpPage kDestroySecurityKeyPage = page(standardHeading("DestroySecurityKey", 18), kDestroySecurityKeyPieces,
                                                  &kDeleteSecurityKeyHeading);
constexpr HelpPage kGetKeyIdPage = page(standardHeading("GetKeyID", 8), kGetKeyIdPieces);
constexpr HelpPage kSetKeyIdPage = page(standardHeading("SetKeyID", 8), kSetKeyIdPieces);
constexpr HelpPage kVerifySecurityKeyPage = page(standardHeading("VerifySecurityKey", 17), kVerifySecurityKeyPieces);
constexpr HelpPage kAdpInfoComparePage = page(standardHeading("AdpInfoCompare", 14), kAdpInfoComparePieces);
constexpr HelpPage kAdpFwDumpPage = page(standardHeading("AdpFwDump", 9), kAdpFwDumpPieces);
// The V topic row points to this page, whose heading is Version.
constexpr HelpPage kVPage = page(standardHeading("Version", 7), kVPieces);
constexpr HelpPage kHelpPage = page(standardHeading("help", 4), kHelpPieces);
constexpr HelpPage kAdpFwFlashPage = page(standardHeading("AdpFwFlash", 10), kAdpFwFlashPieces);
constexpr HelpPage kAdpAlILogPage = page(standardHeading("AdpAlILog", 9), kAdpAlILogPieces);
constexpr HelpPage kAdpGetPciInfoPage = page(standardHeading("AdpGetPciInfo", 9), kAdpGetPciInfoPieces);
constexpr HelpPage kDirectPdMappingPage = page(standardHeading("DirectPdMapping", 15), kDirectPdMappingPieces);
constexpr HelpPage kGetPreservedCacheListPage = page(standardHeading("GetPreservedCacheList", 21),
                                                     kGetPreservedCacheListPieces);
constexpr HelpPage kDiscardPreservedCachePage = page(standardHeading("DiscardPreservedCache", 21),
                                                     kDiscardPreservedCachePieces);
constexpr HelpPage kPhyErrorCountersPage = page(standardHeading("PhyErrorCounters", 16), kPhyErrorCountersPieces);
// Built from HelpHeading fields written out here, so the padding strings around ShowSummary are
// set in this line instead of by standardHeading.
constexpr HelpPage kShowSummaryPage = page(HelpHeading{"            ", "ShowSummary", "", "          ", 16},
                                           kShowSummaryPieces);

// There are 19 rows for 18 pages, because DESTROYSECURITYKEY and DELETESECURITYKEY share the
// destroy page. The delete row is the only row in either file whose third field is
// kSecondWordingOemId instead of 0.
constexpr HelpTopic kTopics[] = {
    {"CREATESECURITYKEY", &kCreateSecurityKeyPage, 0},
    {"CHANGESECURITYKEY", &kChangeSecurityKeyPage, 0},
    {"DESTROYSECURITYKEY", &kDestroySecurityKeyPage, 0},
    {"DELETESECURITYKEY", &kDestroySecurityKeyPage, kSecondWordingOemId},
    {"GETKEYID", &kGetKeyIdPage, 0},
    {"SETKEYID", &kSetKeyIdPage, 0},
    {"VERIFYSECURITYKEY", &kVerifySecurityKeyPage, 0},
    {"ADPINFOCOMPARE", &kAdpInfoComparePage, 0},
    {"ADPFWDUMP", &kAdpFwDumpPage, 0},
    {"V", &kVPage, 0},
    {"HELP", &kHelpPage, 0},
    {"ADPFWFLASH", &kAdpFwFlashPage, 0},
    {"ADPALILOG", &kAdpAlILogPage, 0},
    {"DIRECTPDMAPPING", &kDirectPdMappingPage, 0},
    {"GETPRESERVEDCACHELIST", &kGetPreservedCacheListPage, 0},
    {"DISCARDPRESERVEDCACHE", &kDiscardPreservedCachePage, 0},
    {"PHYERRORCOUNTERS", &kPhyErrorCountersPage, 0},
    {"SHOWSUMMARY", &kShowSummaryPage, 0},
    {"ADPGETPCIINFO", &kAdpGetPciInfoPage, 0},
};

} // namespace

// This is the file's only exported name. Everything above has internal linkage through the unnamed
// namespace.
const HelpTopicTable kSecurityHelpTopics = topicTable(kTopics);

} // namespace HelpText
