// Enclosure element status from hand-laid enclosure-services pages: where an element's
// descriptor lies in page 2, which descriptors land in the status records, and how the records
// print.
#include "CpMgmt/CmdPro/pd/EnclStatus.h"
#include "PrinterCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Page 1 (configuration) with one enclosure descriptor of LENGTH bytes and the type headers
// {type, possible elements} after it, in a 1024-byte record.
std::vector<uint8_t> configPage(const std::vector<std::pair<uint8_t, uint8_t>>& headers, uint8_t length = 36,
                                uint8_t pageCode = 1) {
    std::vector<uint8_t> page(1024, 0);
    page[0] = pageCode;
    page[10] = static_cast<uint8_t>(headers.size());
    page[11] = length;
    size_t at = 12 + length;
    for (const auto& h : headers) {
        page[at] = h.first;
        page[at + 1] = h.second;
        at += 4;
    }
    return page;
}

// Page 2 (status) with DESCRIPTORS at their positions; with TAGGED every other descriptor carries
// its own position's low byte in byte 1, so that a copied descriptor tells where it came from.
std::vector<uint8_t> statusPage(size_t length, const std::vector<std::pair<size_t, std::vector<uint8_t>>>& descriptors,
                                bool tagged = false) {
    std::vector<uint8_t> page(length, 0);
    for (size_t at = 12; tagged && at + 4 <= length; at += 4)
        page[at + 1] = static_cast<uint8_t>(at);
    for (const auto& d : descriptors)
        for (size_t i = 0; i < d.second.size(); ++i)
            page[d.first + i] = d.second[i];
    return page;
}

TEST(EnclStatus, DescriptorPositionSkipsEachTypesOverallDescriptor) {
    // Supplies and fans before the array devices: h = 2 headers, e = 5 elements before them.
    std::vector<uint8_t> config = configPage({{2, 2}, {3, 3}, {23, 24}, {4, 2}, {3, 9}});
    struct Case {
        uint8_t type, index;
        uint32_t position;
    } cases[] = {
        // clang-format off
        {2, 0, 12 + 4 * (0 + 0 + 0)}, {2, 1, 12 + 4 * (0 + 0 + 1)}, {3, 0, 12 + 4 * (1 + 2 + 0)},
        {23, 5, 12 + 4 * (2 + 5 + 5)}, {4, 1, 12 + 4 * (3 + 29 + 1)},
        {7, 0, 0}, // not listed
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.position, SESEnclGetElemOffset(config.data(), c.type, c.index))
            << int(c.type) << ":" << int(c.index);
    // The first header of a type counts.
    EXPECT_EQ(12u + 4 * (1 + 2 + 0), SESEnclGetElemOffset(config.data(), 3, 0));
    // A page that is not the configuration page gives no positions.
    std::vector<uint8_t> other = configPage({{2, 2}}, 36, 7);
    EXPECT_EQ(0u, SESEnclGetElemOffset(other.data(), 2, 0));
}

TEST(EnclStatus, HeadersAreReadOnlyAsFarAsTheRecordHoldsThem) {
    // 255 headers claimed after a 255-byte descriptor: only those inside the 1024 bytes are read.
    std::vector<uint8_t> config(1024, 0);
    config[0] = 1;
    config[10] = 255;
    config[11] = 255;
    EXPECT_EQ(0u, SESEnclGetElemOffset(config.data(), 99, 0));
    // Header 188 is the last whole one: (1024 - 12 - 255) / 4 = 189 headers fit.
    config[12 + 255 + 4 * 188] = 2;
    EXPECT_EQ(12u + 4 * 188, SESEnclGetElemOffset(config.data(), 2, 0));
}

TEST(EnclStatus, DeviceElementsReplaceArrayDeviceElements) {
    std::vector<uint8_t> config = configPage({{23, 2}, {1, 2}});
    std::vector<uint8_t> page2 = statusPage(1024, {}, true);
    std::vector<uint8_t> record(kEnclBasicRecordSize, 0);
    record[0] = 2; // two slots, as the reader counts them
    FillEnclBasicStatus(config.data(), record.data(), page2.data(), 1024);
    // Device element 0 lies after the array devices: 12 + 4 x (1 + 2 + 0).
    EXPECT_EQ(12 + 4 * 3, record[24 + 1]);
    EXPECT_EQ(12 + 4 * 4, record[24 + 8 + 1]);
}

TEST(EnclStatus, DescriptorsBeyondThePageReadStayZero) {
    std::vector<uint8_t> config = configPage({{2, 255}, {3, 3}});
    std::vector<uint8_t> page2 = statusPage(1024, {}, true);
    std::vector<uint8_t> record(kEnclBasicRecordSize, 0);
    record[8] = 3; // three fans
    FillEnclBasicStatus(config.data(), record.data(), page2.data(), 1024);
    // The fans lie at 12 + 4 x (1 + 255 + n) = 1036 and on: past the 1024 bytes read.
    for (size_t i = 0; i < 3 * 8; ++i)
        EXPECT_EQ(0, record[24 + i]) << i;
}

TEST(EnclStatus, ExtendedPrintout) {
    // Two voltage sensors, one fan at a speed without a name, three temperature sensors (one not
    // installed), one enclosure element.
    std::vector<uint8_t> config = configPage({{18, 2}, {3, 1}, {4, 3}, {14, 1}});
    std::vector<uint8_t> page2 = statusPage(2048, {{12 + 4 * 0, {0x01, 0x02, 0xFF, 0xCE}},
                                                   {12 + 4 * 1, {0x01, 0x00, 0x04, 0xB0}},
                                                   {12 + 4 * 3, {0x01, 0x00, 0x00, 0x03}},
                                                   {12 + 4 * 5, {0x01, 0x00, 45, 0}},
                                                   {12 + 4 * 6, {0x01, 0x00, 10, 0}},
                                                   {12 + 4 * 7, {0x05, 0x00, 17, 0}},
                                                   {12 + 4 * 9, {0x02, 0, 0, 0}}});
    std::vector<uint8_t> record(kEnclExtendedRecordSize, 0);
    record[18 - 1] = 2;
    record[3 - 1] = 1;
    record[4 - 1] = 3;
    record[14 - 1] = 1;
    FillEnclStatus(config.data(), record.data(), page2.data(), 2048);
    PrinterCapture capture;
    PrintEnclStatusEx(record.data());
    EXPECT_EQ("Number of Voltage Sensors         :2\n\n"
              "Voltage Sensor                    :0\n"
              "Voltage Sensor                :Crit Over\n"
              "Voltage Sensor Status             :OK\n"
              "Voltage Value                     :-500 milli volts\n\n"
              "Voltage Sensor                    :1\n"
              "Voltage Sensor Status             :OK\n"
              "Voltage Value                     :12000 milli volts\n\n"
              "Number of Power Supplies     : 0 \n\n"
              "Number of Fans               : 1 \n\n"
              "Fan                          : 0 \n"
              "Fan Status                   : OK\n\n"
              "Number of Temperature Sensors : 3 \n\n"
              "Temp Sensor                  : 0 \nTemperature                  : 25 \n"
              "Temperature Sensor Status    : OK\n\n"
              "Temp Sensor                  : 1 \nTemperature                  : -10 \n"
              "Temperature Sensor Status    : OK\n\n"
              "Temp Sensor                  : 2 \nTemperature                  : 17 \n"
              "Temperature Sensor Status    : Not Installed\n\n"
              "Number of Chassis             : 1 \n\n"
              "Chassis                      : 0 \nChassis Status               : Critical\n\n",
              capture.text());
}

} // namespace
