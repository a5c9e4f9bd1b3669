// The command grammar over whole lines: which lines pass, and the one error line of a refusal.

#include <gtest/gtest.h>

#include <string>

#include "CmdLineScan.h"

namespace {

// One whole line and how the scanner should answer it. The cases show the adapter rules: most
// commands require -a; -AdpSettings and -LDRecon refuse -aALL; -AdpCount refuses any adapter;
// -AdpM0Flash, -AdpFwDump and -v pass without one.
struct GrammarCase {
    const char* line;
    // The word named is where the grammar stopped. A line cut short names its last word, as
    // "-AdpAllInfo " and "-CfgLdDel -Lall " do. An adapter option is named as "-a" without its
    // number, because the number is read as a token of its own.
    const char* refusedAt; // the word named in the error line; null when the line passes
    // Empty for most lines; a comma between numbers, as in -a0,1 or -L0,1, is echoed before the
    // blanked line.
    const char* echoed;    // stray characters the scanner writes itself
};

// The scanner writes this after every accepted line: a carriage return, blanks and then a newline.
const char kBlankedLine[] = "\r                                     \n";

// The one line a refusal writes, naming the word where the grammar stopped; it matches message
// 0x10001 of the catalog.
std::string errorLine(const std::string& word) {
    return "\rInvalid input at or near token " + word + "                                           \n";
}

// Lines are written as the program joins its arguments: each word followed by one blank.
const GrammarCase kCases[] = {
    // Adapter information and settings.
    {"-AdpAllInfo -aALL ", nullptr, ""},
    {"-AdpAllInfo ", "-AdpAllInfo", ""},
    {"-AdpRaidInfo -a0 ", nullptr, ""},
    {"-AdpCacheFlush -a0,1 ", nullptr, ","},
    {"-AdpSetProp -RebuildRate 30 -a0 ", nullptr, ""},
    {"-AdpSetProp -AlarmEnbl -a0 ", nullptr, ""},
    {"-AdpSetProp -DefaultSnapshotSpace 10 % -a0 ", nullptr, ""},
    {"-AdpSetProp -DefaultLdPsPolicy Automatic -a0 ", nullptr, ""},
    {"-AdpSetProp -DisableLdps -Interval 5 -Time 6 -a0 ", nullptr, ""},
    {"-AdpSetProp -PerfMode 1 -MaxFlushLines 2 -NumIosToOrder 3 -a0 ", nullptr, ""},
    {"-AdpSetProp -RebuildRate -a0 ", "-a", ""},
    {"-AdpGetProp -RebuildRate -a0 ", nullptr, ""},
    {"-AdpGetProp -RebuildRate 30 -a0 ", "30", ""},
    {"-AdpFacDefSet -a0 ", nullptr, ""},
    {"-AdpSetVerify -f verify.txt -a0 ", nullptr, ""},
    {"-AdpSetVerifyRaw -f verify.bin -a0 ", nullptr, ""},
    {"-AdpSettings -Read -f settings.txt -a0 ", nullptr, ""},
    {"-AdpSettings -Read -f settings.txt -aALL ", "-aALL", ""},
    {"-AdpCfgPage -Read 1 -PageType io 2 3 -f page.bin -a0 ", nullptr, ""},
    {"-AdpFactorySettings -SetMfgData -f mfg.bin -a0 ", nullptr, ""},
    {"-AdpMfgSet -f mfg.bin -a0 ", nullptr, ""},
    {"-BbuMfgSet -f bbu.bin -a0 ", nullptr, ""},
    {"-AdpSetSasA 5000abcd -a0 ", nullptr, ""},
    {"-AdpSetSubOemId 12 -a0 ", nullptr, ""},
    {"-AdpGetSubOemId -a0 ", nullptr, ""},
    {"-AdpSetTime 20260101 12 0 0 -a0 ", nullptr, ""},
    {"-AdpSetTime 20260101 12 0 -a0 ", "-a", ""},
    {"-AdpGetTime -a0 ", nullptr, ""},
    {"-AdpPr -Info -aALL ", nullptr, ""},
    {"-AdpPr -SetStartTime 2026010112 1 -a0 ", nullptr, ""},
    {"-AdpPr -a0 ", "-a", ""},
    {"SetDelay 5 -a0 ", nullptr, ""},
    {"-AdpCcSched -ModeConc -ExcludeLd -L 1 2 -SetStartTime 1 2 -SetDelay 3 -a0 ", nullptr, ""},
    {"-AdpCcSched -Info -Dsbl -a0 ", "-Dsbl", ""},
    {"-AdpBootDrive -Set -L0 -a0 ", nullptr, ""},
    {"-AdpBootDrive -Unset -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-AdpBootDrive -Get -L0 -a0 ", "-L", ""},
    {"-AdpBios -Enbl -a0 ", nullptr, ""},
    {"-AdpAutoRbld -Dsply -a0 ", nullptr, ""},
    {"-AdpBbuCmd -a0 ", nullptr, ""},
    {"-AdpBbuCmd -GetGGEEPData -Offset 0x10 -NumBytes 4 -a0 ", nullptr, ""},
    {"-AdpBbuCmd -ScheduleLearn -StartTime 10:00 5 -a0 ", nullptr, ""},
    {"-AdpBbuCmd -Foo -a0 ", "-Foo", ""},
    {"-Version -Ctrl -a0 ", nullptr, ""},
    {"-AdpEventLog -GetEvents -Info -Warning -f events.log -a0 ", nullptr, ""},
    {"-AdpEventLog -GetEvents -Info -Info -a0 ", "-Info", ""},
    {"-FwTermLog -Dsply -a0 ", nullptr, ""},
    {"-EncInfo -a0 ", nullptr, ""},
    {"-EncStatus -aALL ", nullptr, ""},
    {"-AdpFwFlash -f fw.rom -ResetNow -NoVerChk -FwType 2 -a0 ", nullptr, ""},
    {"-AdpFwFlash -NoVerChk -a0 ", "-NoVerChk", ""},
    {"-AdpUpdatePersistentPage -Clear -a0 ", nullptr, ""},
    {"-AdpM0Flash -f m0.bin ", nullptr, ""},
    {"-AdpFwDump ", nullptr, ""},
    {"-PhyInfo -Phy 2 -a0 ", nullptr, ""},
    {"-PhySetLinkSpeed -Phy 2 3 -a0 ", nullptr, ""},
    {"-AdpDiag 30 -a0 ", nullptr, ""},
    {"-FullStrSeekTest -aALL ", nullptr, ""},
    {"-AdpBatTest -a0 ", nullptr, ""},
    {"-AdpNvram -Read -f nv.bin -StartOffset 0x0 -EndOffset 0x10 -a0 ", nullptr, ""},
    {"-AdpShutDown -a0 ", nullptr, ""},
    {"-AdpRestart -a0 ", nullptr, ""},
    {"-AdpGetConnectorMode -ConnectorAll -a0 ", nullptr, ""},
    {"-AdpSetConnectorMode -Internal -Connector 0 1 -a0 ", nullptr, ""},
    {"-PhyErrorCounters -a0 ", nullptr, ""},
    {"-DirectPdMapping -Dsply -a0 ", nullptr, ""},
    {"-AdpAlILog -a0 ", nullptr, ""},
    {"-AdpGetPciInfo -a0 ", nullptr, ""},
    {"-AdpInfoCompare -CheckFw 1.0 -a0 ", nullptr, ""},
    {"-AdpNameRtn -a0 ", nullptr, ""},
    {"-ShowSummary -f summary.txt -a0 ", nullptr, ""},
    {"-PerfMon -Start -Interval 5 -a0 ", nullptr, ""},
    {"-PerfMon -GetResults -Format Csv -f perf.csv -a0 ", nullptr, ""},
    {"-PerfMon -a0 ", "-a", ""},
    {"-AdpAec -Start -NumEvents 10 -a0 ", nullptr, ""},
    {"-AdpAec -Filter 1 -Group 2 -a0 ", nullptr, ""},
    {"-AdpAec -a0 ", "-a", ""},
    {"-AdpHwDevice -Read -DeviceType 1 -Bus 0 -SlaveAddr 80 -Start 0 -Sz 16 -f hw.bin -a0 ", nullptr, ""},
    {"-AdpGetVpd -a0 ", nullptr, ""},
    {"-AdpSetVpd -f vpd.bin -a0 ", nullptr, ""},
    {"-AdpDowngrade -a0 ", nullptr, ""},
    {"-PciSetLinkSpeed 2 -a0 ", nullptr, ""},
    {"-AdpCount ", nullptr, ""},
    {"-AdpCount -a0 ", "-a", ""},
    {"-AdpList ", nullptr, ""},
    {"-v ", nullptr, ""},
    {"-v -a0 ", nullptr, ""},
    // Help.
    {"-h ", nullptr, ""},
    {"-Help LDInfo ", nullptr, ""},
    {"? -aALL ", nullptr, ""},
    {"-h LDInfo -a0 -page ", nullptr, ""},
    {"-h LDInfo PDInfo ", "PDInfo", ""},
    // Logical drives.
    {"-LDInfo -Lall -aALL ", nullptr, ""},
    {"-LDInfo -L0,1 -a0 ", nullptr, ","},
    {"-LDInfo -a0 ", "-a", ""},
    {"-GetLdExpansionInfo -L0 -a0 ", nullptr, ""},
    {"-LdExpansion -p 20 -DontExpandArray -L0 -a0 ", nullptr, ""},
    {"-LDSetProp -WB -L0 -a0 ", nullptr, ""},
    {"-LDSetProp -Name my-disk -L0 -a0 ", nullptr, ""},
    {"-LDSetProp -Name -L0 -a0 ", "-a", ""},
    {"-LDGetProp -Cache -Lall -a0 ", nullptr, ""},
    {"-LDInit -Start -Full -L0 -a0 ", nullptr, ""},
    {"-LDCC -Start -Force -L0 -a0 ", nullptr, ""},
    {"-LDBI -GetSetting -L0 -a0 ", nullptr, ""},
    {"-LDRecon -Start -r5 -Add -PhysDrv[252:4] -L0 -a0 ", nullptr, ""},
    {"-LDRecon -Start -r5 -L0 -aALL ", "-aALL", ""},
    {"-LdPdInfo -a0 ", nullptr, ""},
    {"-LdGetNum -a0 ", nullptr, ""},
    {"-LdMakeSecure -L0 -a0 ", nullptr, ""},
    {"-LdBbmClr -L0 -a0 ", nullptr, ""},
    {"-GetBbtEntries -L0 -a0 ", nullptr, ""},
    {"-LdBreakMirror -L0 -a0 ", nullptr, ""},
    {"-LdViewMirror -L0 -a0 ", nullptr, ""},
    {"-LdJoinMirror -DataSrc 0 -L0 -a0 ", nullptr, ""},
    {"-LdSetPowerPolicy -Maximum -L0 -a0 ", nullptr, ""},
    {"-DiscardPreservedCache -L0 -Force -a0 ", nullptr, ""},
    {"-GetPreservedCacheList -a0 ", nullptr, ""},
    {"-SecureErase -Start -Normal -ErasePattern a -ErasePattern b -L0 -a0 ", nullptr, ""},
    {"-SecureErase -Abort -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-SecureErase -Start -L0 -a0 ", "-L", ""},
    {"-Snapshot -Dsbl -L0 -a0 ", nullptr, ""},
    {"-Snapshot -TakeSnapshot -SnapshotName snap1 -L0 -a0 ", nullptr, ""},
    {"-Snapshot -Info -a0 ", "-a", ""},
    // Configuration.
    {"-CfgLdAdd -r1[252:1,252:2] -a0 ", nullptr, ""},
    {"-CfgLdAdd -r5[252:1,252:2,252:3] WB -sz 100 GB -Force -a0 ", nullptr, ""},
    {"-CfgLdAdd -r1 -a0 ", "-a", ""},
    {"-CfgEachDskRaid0 -a0 ", nullptr, ""},
    {"-CfgEachDskRaid0 -strpsz 64 -a0 ", nullptr, ""},
    {"-CfgSpanAdd -r10 -Array0[252:1,252:2] -Array1[252:3,252:4] -a0 ", nullptr, ""},
    {"-CfgSpanAdd -r10 -Array0[252:1,252:2] -a0 ", "-a", ""},
    {"-CfgAllFreeDrv -r5 -SataOnly -SpanCount 2 -HspCount 1 -a0 ", nullptr, ""},
    {"-CfgVeltaMoreAdd -PhysDrv[252:5] -a0 ", nullptr, ""},
    {"-CfgVeltaMoreDel -L0 -a0 ", nullptr, ""},
    {"-CfgVeltaMoreDsply -a0 ", nullptr, ""},
    {"-VeltaMore -Assign -L0 -a0 ", nullptr, ""},
    {"-CfgDsply -aALL ", nullptr, ""},
    {"-CfgSave -f cfg.bin -a0 ", nullptr, ""},
    {"-AdpCfgRestore -f cfg.bin -a0 ", nullptr, ""},
    {"-CfgForeign -Scan -aALL ", nullptr, ""},
    {"-CfgForeign -Import 1 -SecurityKey abc -a0 ", nullptr, ""},
    {"-CfgLdDel -L0 -Force -a0 ", nullptr, ""},
    {"-CfgLdDel -Lall ", "-Lall", ""},
    {"-CfgClr -Force -a0 ", nullptr, ""},
    {"-CfgFreeSpaceInfo -a0 ", nullptr, ""},
    // Physical drives and enclosures.
    {"-PDInfo -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDInfo -a0 ", "-a", ""},
    {"-PDOnline -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDOffline -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDMakeGood -PhysDrv[252:3] -Force -a0 ", nullptr, ""},
    {"-PDMakeJBOD -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDHSP -Set -Dedicated -Array0 1 -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDHSP -Rmv -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDHSP -Set -a0 ", "-a", ""},
    {"-PDClear -Start -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDRbld -ShowProg -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDLocate -PhysDrv[:3] -a0 ", nullptr, ""},
    {"-PDMarkMissing -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDGetMissing -a0 ", nullptr, ""},
    {"-PdReplaceMissing -PhysDrv[252:3] -Array0 -Row 1 -a0 ", nullptr, ""},
    {"-PdPrpRmv -Undo -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-PDGetNum -a0 ", nullptr, ""},
    {"-PDList -a0,1 ", nullptr, ","},
    {"-PdCpyBk -Start -PhysDrv[252:3,252:4] -a0 ", nullptr, ""},
    {"-PdCpyBk -Start -a0 ", "-a", ""},
    {"-PdFwDownload -PhysDrv[252:3] -f drive.fw -a0 ", nullptr, ""},
    {"-PdFwDownload -SataBridge -PhysDrv[252:3] -f bridge.fw -Mode 5 -a0 ", nullptr, ""},
    {"-PdFwDownload -Offline -ForceActivate -EncDevId[1,2] -f drive.fw -a0 ", nullptr, ""},
    {"-PdFwDownload -f drive.fw -a0 ", "-f", ""},
    {"-PdataIdData -PhysDrv[252:3] -f id.bin -a0 ", nullptr, ""},
    {"-PdInstantSecureErase -PhysDrv[252:3] -Force -a0 ", nullptr, ""},
    {"-PdReprovision -PhysDrv[?:3] -a0 ", nullptr, ""},
    {"-DpmStat -Dsply -Lct -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-DpmStat -Clear -Hist -a0 ", nullptr, ""},
    {"-DpmStat -Dsply -a0 ", "-a", ""},
    {"-ShowEnclList -a0 ", nullptr, ""},
    {"-EncList -a0 ", nullptr, ""},
    {"-ShowPdList -Encl 1 -a0 ", nullptr, ""},
    {"-EnclLocate -Start -Encl 1 -a0 ", nullptr, ""},
    {"-EnclFwDownload -Encl 1 -Esm A -f esm.fw -a0 ", nullptr, ""},
    {"-SetFacDefault -Encl 1 -Esm A -a0 ", nullptr, ""},
    // The VPD command's page option is read as the global paging option.
    {"-ShowVpd -Page 1 -Encl 2 -a0 ", "-Page", ""},
    // Drive security.
    {"-DestroySecurityKey -Force -a0 ", nullptr, ""},
    {"-DeleteSecurityKey -a0 ", nullptr, ""},
    {"-ChangeSecurityKey -OldSecurityKey old -SecurityKey new -a0 ", nullptr, ""},
    {"-CreateSecurityKey -SecurityKey k -Passphrase p -KeyId id -a0 ", nullptr, ""},
    // Any word of a key-taking line may be the key: the refusal names the command instead.
    {"-CreateSecurityKey -a0 ", "-CreateSecurityKey", ""},
    {"-CreateSecurityKey -SecurityKey -a0 Secret9xyz ", "-SecurityKey", ""},
    {"-SetKeyId -KeyId id -a0 ", nullptr, ""},
    {"-GetKeyId -PhysDrv[252:3] -a0 ", nullptr, ""},
    {"-VerifySecurityKey -SecurityKey k -a0 ", nullptr, ""},
    // Host caching.
    {"-KQ -AddVd /dev/sdb ", nullptr, ""},
    {"-KQ -SolvantorInfo -IALL ", nullptr, ""},
    {"-KQ -AddCdev /dev/sdc -Force ", nullptr, ""},
    {"-KQ -a0 ", "-a", ""},
    // Global options: each at most once, in their fixed order, after the command.
    {"-LDInfo -Lall -aALL -Silent -page 20 ", nullptr, ""},
    {"-LDInfo -Lall -aALL -Silent -AppLogFile x.log -SetDbgLevel 3 -LogFile app.log -NoLog "
     "-NewFile -page ",
     nullptr, ""},
    {"-LDInfo -Lall -aALL -Append ", nullptr, ""},
    {"-LDInfo -Lall -aALL -page -Silent ", "-Silent", ""},
    {"-LDInfo -Lall -aALL -Silent -Silent ", "-Silent", ""},
    {"-LDInfo -Lall -aALL -Append -NewFile ", "-NewFile", ""},
    {"-LDInfo -Lall -aALL -NoLog -AppLogFile x.log ", "-AppLogFile", ""},
    // Lines that do not begin with a command.
    {"-Foo ", "-Foo", ""},
    {"-Foo -LDInfo -Lall -aALL ", "-Foo", ""},
    {"-aALL -AdpAllInfo ", "-aALL", ""},
    {"-Silent ", "-Silent", ""},
    {"-AdpAlarmEnbl -a0 ", "-AdpAlarmEnbl", ""},
    {"-FileCfgDsply -a0 ", "-FileCfgDsply", ""},
    // A word outside the vocabulary within a command.
    {"-AdpAllInfo -Foo -aALL ", "-Foo", ""},
};

// The cases cover each rule the grammar keeps: a command word first, required parts in order,
// words allowed only once (a second -Info is refused) and options a command does not take. Global
// options come after the command, each at most once, in the fixed order -Silent, -AppLogFile,
// -SetDbgLevel, -LogFile, -NoLog, -NewFile, -page. -Append is accepted alone but refused before
// -NewFile.
TEST(CmdGrammarTest, AcceptsOrRefusesEachLine) {
    for (const GrammarCase& c : kCases) {
        // One test loops over every case, so the trace names the line in any failure.
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStdout();
        // tokenizeCommandLine writes its blanked or error line itself, which is why stdout is
        // captured around each call.
        TokenList* tokens = tokenizeCommandLine(c.line);
        // The flush moves the stdio buffer's text into the capture before it is read back;
        // unflushed text would land after the capture ends.
        fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.refusedAt == nullptr) {
            EXPECT_NE(tokens, nullptr);
            // An accepted line writes its echoed characters and then the blanked line, nothing
            // else.
            EXPECT_EQ(out, std::string(c.echoed) + kBlankedLine);
        } else {
            EXPECT_EQ(tokens, nullptr);
            // A refused line writes its echo and the error line, and no blanked line.
            EXPECT_EQ(out, c.echoed + errorLine(c.refusedAt));
        }
        deleteTokenList(tokens);
    }
}

// Gives count copies of "1 ", each number followed by a blank as the scanner expects.
std::string numbers(int count) {
    std::string words;
    for (int i = 0; i < count; ++i)
        words += "1 ";
    return words;
}

TEST(CmdGrammarTest, LongListsNeitherExhaustTheStackNorOverrunTheTokenList) {
    // Lists are left-recursive: a long one keeps the fixed parse stack shallow.
    testing::internal::CaptureStdout();
    // 240 numbers follow "-PDList -a", so the adapter list alone is 240 items long.
    TokenList* tokens = tokenizeCommandLine(("-PDList -a " + numbers(240)).c_str());
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(tokens, nullptr);
    // 242 tokens: the command, the -a word, and one per number.
    EXPECT_EQ(tokens->getCount(), 242);
    // Only the blanked line is written; a list of plain numbers echoes nothing.
    EXPECT_EQ(out, kBlankedLine);
    deleteTokenList(tokens);

    // More words than the token list holds: refused at the first word that found no room.
    testing::internal::CaptureStdout();
    // 300 numbers make 302 words, more than the list holds, while the 242 above fit.
    tokens = tokenizeCommandLine(("-PDList -a " + numbers(300)).c_str());
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tokens, nullptr);
    // The error names "1", the first word that found no room, and no blanked line follows.
    EXPECT_EQ(out, errorLine("1"));
}

TEST(CmdGrammarTest, AcceptedLineKeepsEveryWordAsAnUnconsumedToken) {
    testing::internal::CaptureStdout();
    // -L0,1 yields -L and two numbers with the comma dropped, -aALL yields one token, and "-page
    // 20" yields the paging option and its number: 8 tokens in all.
    TokenList* tokens = tokenizeCommandLine("-LDInfo -L0,1 -aALL -Silent -page 20 ");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(tokens, nullptr);
    const unsigned short expected[] = {TOKEN_LDINFO,      TOKEN_LOGICAL_DRIVE, TOKEN_NUMBER,  TOKEN_NUMBER,
                                       TOKEN_ALL_ADAPTER, TOKEN_SILENT,        TOKEN_PAGEBRK, TOKEN_NUMBER};
    // The sizeof ratio gives 8, the number of expected ids.
    ASSERT_EQ(tokens->getCount(), sizeof expected / sizeof expected[0]);
    for (unsigned int i = 0; i < tokens->getCount(); ++i) {
        EXPECT_EQ(tokens->get(static_cast<unsigned char>(i))->getId(), expected[i]);
        // No token comes back marked as consumed.
        EXPECT_EQ(tokens->get(static_cast<unsigned char>(i))->getConsumed(), 0);
    }
    deleteTokenList(tokens);
}

TEST(CmdGrammarTest, EachLineStartsFromAFreshScannerAndGrammar) {
    // A refusal in the middle of a free word, then an ordinary line.
    testing::internal::CaptureStdout();
    // The help line is refused at its second topic, PDInfo, while the scanner is reading free
    // topic words.
    EXPECT_EQ(tokenizeCommandLine("-h LDInfo PDInfo "), nullptr);
    // The next line must start from the scanner's first state, with nothing kept from the refusal.
    TokenList* tokens = tokenizeCommandLine("-LDInfo -Lall -aALL ");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(tokens, nullptr);
    // Both outputs appear in order: the error of the refused line, then the blanked line of the
    // accepted one.
    EXPECT_EQ(out, errorLine("PDInfo") + kBlankedLine);
    // "-Lall", token 1, must come back as the all-drives option rather than as a free word left
    // over from the help topic.
    EXPECT_EQ(tokens->get(1)->getId(), TOKEN_ALL_LOGICAL_DRIVE);
    deleteTokenList(tokens);
}

} // namespace
