// The snapshot commands of a logical drive as the firmware receives them. Each row runs one
// command on logical drive 2 (sequence number 7, so its reference is 02 00 07 00) of a controller
// whose firmware is this file's own: it answers the drive's information record with the row's
// snapshot byte (0x2D) and size-only byte (0x12F), or with a failure, and answers each snapshot
// request from the row's script. Every snapshot frame is captured as it leaves (opcode, the three
// mailbox words, direction, length and the data bytes in the buffer) and compared with the row.
#include "raid/manager/RaidElement.h"
#include "raid/ld/VdDataTgo.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/DpParams.h"
#include "controller/FirmwareTables.h"
#include "controller/LeBytes.h"
#include "support/EmulatedController.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;

const uint32_t kLdInfo = 0x03020000;
const size_t kSnapshotByte = 0x2D, kSizeOnlyByte = 0x12F;
const uint16_t kTarget = 2, kSequence = 7;
const uint64_t kWord = 0x0807060504030201ull;

// "OFF=HEX OFF=HEX ...": writes the bytes HEX at hexadecimal offset OFF of BYTES, and "*=XX"
// fills them all with XX; nothing is written past LENGTH.
void writeFields(const std::string& fields, uint8_t* bytes, size_t length) {
    std::istringstream in(fields);
    std::string field;
    while (in >> field) {
        size_t eq = field.find('=');
        std::string hex = field.substr(eq + 1);
        if (field.compare(0, eq, "*") == 0) {
            memset(bytes, static_cast<int>(strtoul(hex.c_str(), nullptr, 16)), length);
            continue;
        }
        size_t at = strtoul(field.substr(0, eq).c_str(), nullptr, 16);
        for (size_t i = 0; i + 1 < hex.size() && at < length; i += 2, ++at)
            bytes[at] = static_cast<uint8_t>(strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    }
}

std::string hexOf(const uint8_t* bytes, size_t length) {
    std::string text;
    char pair[3];
    for (size_t i = 0; i < length; ++i) {
        snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

const char* directionName(uint16_t flags) {
    switch (flags) {
        case kDirNone: return "none";
        case kDirToController: return "to";
        case kDirFromController: return "from";
        case kDirBoth: return "both";
    }
    return "?";
}

// One frame as the rows spell it: "OPCODE MB0 MB1 MB2 DIRECTION LENGTH DATA", the mailbox words
// as their bytes in order, the data in hexadecimal ("-" for none).
std::string frameText(uint32_t opcode, const uint8_t* mailbox, uint16_t flags, uint32_t length, const uint8_t* data) {
    char head[64];
    snprintf(head, sizeof head, "0x%08X ", opcode);
    return head + hexOf(mailbox, 4) + " " + hexOf(mailbox + 4, 4) + " " + hexOf(mailbox + 8, 4) + " " +
           directionName(flags) + " " + std::to_string(length) + " " + (length && data ? hexOf(data, length) : "-");
}

// A row's expected frame, "OPCODE MB0 MB1 MB2 DIRECTION LENGTH [FIELDS]", in the same spelling.
std::string expectedFrame(const std::string& row) {
    std::istringstream in(row);
    std::string opcode, mb[3], direction, fields, field;
    uint32_t length = 0;
    in >> opcode >> mb[0] >> mb[1] >> mb[2] >> direction >> length;
    while (in >> field)
        fields += field + " ";
    std::vector<uint8_t> data(length, 0);
    writeFields(fields, data.data(), length);
    return opcode + " " + mb[0] + " " + mb[1] + " " + mb[2] + " " + direction + " " + std::to_string(length) + " " +
           (length ? hexOf(data.data(), length) : "-");
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

struct Row {
    const char* name;
    const char* operation;
    int infoStatus;      // the information record's answer: 0, or the failure status
    uint8_t snapshot;    // its byte 0x2D
    uint8_t sizeOnly;    // its byte 0x12F
    const char* replies; // the answers to the snapshot requests in order, "STATUS FIELDS|..."
    int result;
    const char* answer; // what the operation handed out, as its runner spells it
    const char* frames; // the snapshot frames sent, "|" between them
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// The firmware of the row: the information record and the scripted snapshot answers; the
// snapshot frames as they arrive.
class SnapshotFirmware : public clitest::SeamProvider {
public:
    SnapshotFirmware(OsSeam& seam, const Row& row) : SeamProvider(seam), row_(row), replies_(split(row.replies, '|')) {}

    int handleDcmd(TgoDpParams* p) override {
        OpcodeTgoDpParams* op = dynamic_cast<OpcodeTgoDpParams*>(p);
        uint8_t* data = static_cast<uint8_t*>(p->getDataBuffer());
        uint32_t length = p->getCopyLength();
        if (op && op->getOpcode() == kLdInfo) {
            if (row_.infoStatus != 0)
                return row_.infoStatus;
            if (!data || length <= kSizeOnlyByte)
                return -1;
            memset(data, 0, length);
            data[kSnapshotByte] = row_.snapshot;
            data[kSizeOnlyByte] = row_.sizeOnly;
            return 0;
        }
        if (!op || (op->getOpcode() & 0xFFFF0000u) != 0x030F0000u)
            return SeamProvider::handleDcmd(p);
        const uint8_t* frame = p->getFrame()->getBuffer();
        uint32_t frameLength = u32At(frame, kFrameDataLength);
        frames_.push_back(frameText(u32At(frame, kDcmdOpcode), frame + kDcmdMailbox, u16At(frame, kFrameFlags),
                                    frameLength, frameLength <= length ? data : nullptr));
        if (replies_.empty())
            return 0xFF;
        std::string reply = replies_.front();
        replies_.erase(replies_.begin());
        // Only the fields the reply names are written: the rest of the buffer stays as it was sent.
        size_t blank = reply.find(' ');
        if (data && blank != std::string::npos)
            writeFields(reply.substr(blank), data, length);
        return atoi(reply.c_str());
    }

    const std::vector<std::string>& frames() const { return frames_; }

private:
    const Row& row_;
    std::vector<std::string> replies_;
    std::vector<std::string> frames_;
};

std::string listText(const uint8_t* list, uint32_t countAt, uint32_t entriesAt) {
    if (!list)
        return "none";
    std::string text = std::to_string(u32At(list, countAt)) + ":";
    for (uint32_t i = 0; entriesAt && i < u32At(list, countAt); ++i)
        text += (i ? "," : "") + std::to_string(list[entriesAt + i]);
    return text;
}

// Runs the row's operation on VD; ANSWER gets what it handed out.
int run(VirtualDisk& vd, const std::string& op, std::string& answer) {
    const uint8_t block[16] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7,
                               0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF};
    if (op == "02")
        return vd.snapshotCommand02();
    if (op == "02ByWord")
        return vd.snapshotCommand02ByWord(0x11223344);
    if (op == "0D")
        return vd.snapshotCommand0D();
    if (op == "01" || op == "01Flag2")
        return vd.snapshotCommand01(kWord, 0x5A, op == "01" ? 1 : 2);
    if (op == "07")
        return vd.snapshotCommand07(kWord);
    if (op == "04")
        return vd.snapshotCommand04(0x33, kWord);
    if (op == "06")
        return vd.snapshotCommand06(kWord);
    if (op == "05Record") {
        uint8_t record[72];
        for (size_t i = 0; i < sizeof record; ++i)
            record[i] = static_cast<uint8_t>(i + 1);
        return vd.snapshotCommand05Record(record);
    }
    if (op == "05")
        return vd.snapshotCommand05("point-a", block, 0x44, -2, kWord);
    if (op == "05LongName")
        return vd.snapshotCommand05("abcdefghijklmnopqrst", block, 0x44, 5, kWord);
    if (op == "05NoName")
        return vd.snapshotCommand05("", nullptr, 0x44, 0x7FFFFFFF, kWord);
    if (op == "03")
        return vd.snapshotCommand03("p1");
    if (op == "03Full")
        return vd.snapshotCommand03("abcdefghijklmnop");
    if (op == "03TooLong")
        return vd.snapshotCommand03("abcdefghijklmnopq");
    if (op == "TargetIds" || op == "TargetIdsRoomForOne") {
        uint32_t ids[4] = {0xEE, 0xEE, 0xEE, 0xEE}, count = 0xEE;
        int status = vd.getSnapshotTargetIds(ids, op == "TargetIds" ? 4 : 1, &count);
        answer = std::to_string(count) + ":";
        for (uint32_t i = 0; i < 4; ++i)
            answer += (i ? "," : "") + std::to_string(ids[i]);
        return status;
    }
    if (op == "List0B" || op == "List0C") {
        void* out = reinterpret_cast<void*>(1);
        int status = op == "List0B" ? vd.getSnapshotList0B(&out) : vd.getSnapshotList0C(&out);
        uint8_t* list = static_cast<uint8_t*>(out);
        if (out == reinterpret_cast<void*>(1))
            answer = "untouched";
        else
            answer = op == "List0B" ? listText(list, 0x04, 0x0B) : listText(list, 0x08, 0);
        if (out != reinterpret_cast<void*>(1))
            delete[] list;
        return status;
    }
    ADD_FAILURE() << "no runner for " << op;
    return -999;
}

class VdSnapshotCommands : public testing::TestWithParam<Row> {};

TEST_P(VdSnapshotCommands, FramesAndGates) {
    const Row& r = GetParam();
    static const EmuHost host = clitest::copiedHost("vdsnap", "--drives 2");
    SnapshotFirmware* firmware = nullptr;
    std::string answer;
    int result = -999;
    std::vector<std::string> sent;
    {
        clitest::EmulatedController controller(
            host, [&](OsSeam& seam) -> TgoDataProvider* { return firmware = new SnapshotFirmware(seam, r); });
        ASSERT_NE(nullptr, firmware);
        VirtualDisk vd(new VdDataTgo(controller.get(), new VdIdTgo(kTarget, kSequence)), controller.get());
        result = run(vd, r.operation, answer);
        sent = firmware->frames();
    }
    EXPECT_EQ(r.result, result);
    EXPECT_EQ(r.answer, answer);
    std::vector<std::string> expected;
    for (const std::string& frame : split(r.frames, '|'))
        expected.push_back(expectedFrame(frame));
    EXPECT_EQ(expected, sent);
}

// The mailbox words as bytes: the LD reference 02000700, the target id alone 02000000.
const Row kRows[] = {
    // 02: sent only when a snapshot is enabled; a record that cannot be read counts as enabled.
    {"Cmd02Enabled", "02", 0, 1, 0, "0", 0, "", "0x030F0200 02000700 00000000 00000000 none 0"},
    {"Cmd02AnyNonZeroByte", "02", 0, 0x80, 0, "0", 0, "", "0x030F0200 02000700 00000000 00000000 none 0"},
    {"Cmd02NotEnabled", "02", 0, 0, 1, "", 0, "", ""},
    {"Cmd02RecordUnreadable", "02", 4, 0, 0, "0", 0, "", "0x030F0200 02000700 00000000 00000000 none 0"},
    {"Cmd02StatusHandedUp", "02", 0, 1, 0, "12", 12, "", "0x030F0200 02000700 00000000 00000000 none 0"},
    // 02 with a word of the caller's own: no gate, the word is mailbox word 0.
    {"Cmd02ByWord", "02ByWord", 0, 0, 0, "0", 0, "", "0x030F0200 44332211 00000000 00000000 none 0"},
    {"Cmd0D", "0D", 0, 0, 0, "0", 0, "", "0x030F0D00 02000700 ff000000 00000000 none 0"},
    // 01: the 64-bit value, the byte, and 1 at 0x09 only for a flag byte of 1.
    {"Cmd01", "01", 0, 0, 0, "0", 0, "", "0x030F0100 02000700 00000000 00000000 to 16 0=0102030405060708 8=5a01"},
    {"Cmd01FlagNotOne", "01Flag2", 0, 0, 0, "0", 0, "",
     "0x030F0100 02000700 00000000 00000000 to 16 0=0102030405060708 8=5a"},
    {"Cmd07", "07", 0, 0, 0, "0", 0, "", "0x030F0700 02000700 00000000 00000000 to 8 0=0102030405060708"},
    {"Cmd04", "04", 0, 0, 0, "0", 0, "", "0x030F0400 02000700 33000000 00000000 to 8 0=0102030405060708"},
    {"Cmd06", "06", 0, 0, 0, "9", 9, "", "0x030F0600 02000700 00000000 00000000 to 8 0=0102030405060708"},
    {"Cmd05Record", "05Record", 0, 0, 0, "0", 0, "",
     "0x030F0500 02000700 00000000 00000000 to 72 "
     "0=0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f30"
     "3132333435363738393a3b3c3d3e3f404142434445464748"},
    // 05: reference, 8-byte value, 16-byte value, the 32-bit value widened with its sign, at most
    // 16 bytes of the name, the byte.
    {"Cmd05", "05", 0, 0, 0, "0", 0, "",
     "0x030F0500 02000700 00000000 00000000 to 72 0=02000700 4=0102030405060708 "
     "c=b0b1b2b3b4b5b6b7b8b9babbbcbdbebf 20=feffffffffffffff 28=706f696e742d61 40=44"},
    {"Cmd05LongName", "05LongName", 0, 0, 0, "0", 0, "",
     "0x030F0500 02000700 00000000 00000000 to 72 0=02000700 4=0102030405060708 "
     "c=b0b1b2b3b4b5b6b7b8b9babbbcbdbebf 20=05 28=6162636465666768696a6b6c6d6e6f70 40=44"},
    {"Cmd05NoNameNoBlock", "05NoName", 0, 0, 0, "0", 0, "",
     "0x030F0500 02000700 00000000 00000000 to 72 0=02000700 4=0102030405060708 20=ffffff7f 40=44"},
    // 03: mailbox word 0 is 1, not the drive; the name and its terminator at 0x0C; 16 characters
    // at most; sent only when a snapshot is enabled (or the record cannot be read).
    {"Cmd03", "03", 0, 1, 0, "0", 0, "", "0x030F0300 01000000 00000000 00000000 both 72 0=02000700 c=7031"},
    {"Cmd03SixteenCharacters", "03Full", 0, 1, 0, "0", 0, "",
     "0x030F0300 01000000 00000000 00000000 both 72 0=02000700 c=6162636465666768696a6b6c6d6e6f70"},
    {"Cmd03SeventeenCharacters", "03TooLong", 0, 1, 0, "", -1, "", ""},
    {"Cmd03NotEnabled", "03", 0, 0, 0, "", -1, "", ""},
    {"Cmd03RecordUnreadable", "03", 4, 0, 0, "0", 0, "",
     "0x030F0300 01000000 00000000 00000000 both 72 0=02000700 c=7031"},
    // The target ids of 0B, each widened to 32 bits: only when bit 0 of the size-only byte is set
    // (or the record cannot be read); the whole list is read into a buffer of 0xAA.
    {"TargetIdsNoSizeOnlyFlag", "TargetIds", 0, 0, 0xFE, "", 0, "238:238,238,238,238", ""},
    {"TargetIds", "TargetIds", 0, 0, 1, "0 4=02000000|0 4=02000000 b=0305", 0, "2:3,5,238,238",
     "0x030F0B00 02000000 00000000 00000000 from 12|0x030F0B00 02000000 00000000 00000000 from 24 *=aa"},
    {"TargetIdsRecordUnreadable", "TargetIds", 4, 0, 0, "0 4=01000000|0 4=01000000 b=09", 0, "1:9,238,238,238",
     "0x030F0B00 02000000 00000000 00000000 from 12|0x030F0B00 02000000 00000000 00000000 from 12 *=aa"},
    {"TargetIdsNone", "TargetIds", 0, 0, 1, "0", 0, "0:238,238,238,238",
     "0x030F0B00 02000000 00000000 00000000 from 12"},
    {"TargetIdsFirstReadFails", "TargetIds", 0, 0, 1, "3", 3, "238:238,238,238,238",
     "0x030F0B00 02000000 00000000 00000000 from 12"},
    {"TargetIdsSecondReadFails", "TargetIds", 0, 0, 1, "0 4=02000000|5", 5, "238:238,238,238,238",
     "0x030F0B00 02000000 00000000 00000000 from 12|0x030F0B00 02000000 00000000 00000000 from 24 *=aa"},
    // A list longer than the caller's array, or than any controller's drives, is not read.
    {"TargetIdsPastTheArray", "TargetIdsRoomForOne", 0, 0, 1, "0 4=02000000", -1, "238:238,238,238,238",
     "0x030F0B00 02000000 00000000 00000000 from 12"},
    {"TargetIdsWildCount", "TargetIds", 0, 0, 1, "0 4=41000000", -1, "238:238,238,238,238",
     "0x030F0B00 02000000 00000000 00000000 from 12"},
    // 0B as a list: no gate; an empty list is no buffer.
    {"List0B", "List0B", 0, 0, 0, "0 4=02000000|0 4=02000000 b=0305", 0, "2:3,5",
     "0x030F0B00 02000000 00000000 00000000 from 12|0x030F0B00 02000000 00000000 00000000 from 24"},
    {"List0BEmpty", "List0B", 0, 0, 0, "0", 0, "none", "0x030F0B00 02000000 00000000 00000000 from 12"},
    {"List0BSecondReadFails", "List0B", 0, 0, 0, "0 4=02000000|7", 7, "untouched",
     "0x030F0B00 02000000 00000000 00000000 from 12|0x030F0B00 02000000 00000000 00000000 from 24"},
    // 0C: a 40-byte head with its count at 0x08, then count x 24 + 16 bytes.
    {"List0C", "List0C", 0, 0, 0, "0 8=02000000|0 8=02000000", 0,
     "2:", "0x030F0C00 02000000 00000000 00000000 from 40|0x030F0C00 02000000 00000000 00000000 from 64"},
    {"List0CEmpty", "List0C", 0, 0, 0, "0", 0, "none", "0x030F0C00 02000000 00000000 00000000 from 40"},
    {"List0CFirstReadFails", "List0C", 0, 0, 0, "6", 6, "untouched", "0x030F0C00 02000000 00000000 00000000 from 40"},
    {"List0CSecondReadFails", "List0C", 0, 0, 0, "0 8=01000000|6", 6, "untouched",
     "0x030F0C00 02000000 00000000 00000000 from 40|0x030F0C00 02000000 00000000 00000000 from 40"},
    // The entries the second answer counts must lie in what was read; a count past a byte is no list.
    {"List0CGrownCount", "List0C", 0, 0, 0, "0 8=01000000|0 8=09000000", 0,
     "1:", "0x030F0C00 02000000 00000000 00000000 from 40|0x030F0C00 02000000 00000000 00000000 from 40"},
    {"List0CWildCount", "List0C", 0, 0, 0, "0 8=00010000", -1, "untouched",
     "0x030F0C00 02000000 00000000 00000000 from 40"},
};

INSTANTIATE_TEST_SUITE_P(Rows, VdSnapshotCommands, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
