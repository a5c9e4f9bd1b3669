// The pure rules of the creating processors: the strip-size code typed sizes give on drives of
// each sector size, and the RAID model's code of each typed level.

#include "CpMgmt/CmdPro/ld/ConfigurationCp.h"
#include "frontend/ParsedObjectsLdCfg.h"
#include "raid/ld/UnConfiguredVd.h"

#include <gtest/gtest.h>

namespace {

CfgAddParsedObject withStripSize(uint16_t stripSize) {
    return CfgAddParsedObject(49, 5, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, stripSize, nullptr, nullptr, nullptr, 0, 25, 0, 0xFF,
                              0);
}

TEST(ConfigurationCp, StripSizeCodeIsTheExponentInSectors) {
    struct Row {
        uint16_t stripKb;
        uint16_t blockSize;
        int result;
        unsigned code;
        uint16_t blockSizeAfter;
    } rows[] = {
        {64, 512, 0, 7, 512},
        {64, 4096, 0, 4, 4096},
        {8, 512, 0, 4, 512},
        {1024, 512, 0, 11, 512},
        {64, 0, 0, 7, 512},
        {0xFFFF, 0, 0, 0xFF, 512},
        // A typed 0 is refused like any other unsupported size, not taken for the default.
        {0, 512, 3, 0xFF, 512},
        {48, 512, 3, 0xFF, 512},
        {3, 512, 3, 0xFF, 512},
        // Less than one sector, and a quotient that 16 bits would have cut to 0: refused, not
        // halved forever nor read as another strip size.
        {2, 4096, 3, 0xFF, 4096},
        {32768, 512, 0, 16, 512},
        {65534, 512, 3, 0xFF, 512},
    };
    for (const Row& r : rows) {
        CfgAddParsedObject po = withStripSize(r.stripKb);
        uint8_t code = 0;
        uint16_t blockSize = r.blockSize;
        EXPECT_EQ(r.result, ConfigurationCp::getStripSizeCode(&po, &code, &blockSize))
            << r.stripKb << " " << r.blockSize;
        EXPECT_EQ(r.code, code) << r.stripKb << " " << r.blockSize;
        EXPECT_EQ(r.blockSizeAfter, blockSize) << r.stripKb << " " << r.blockSize;
    }
    uint8_t code = 0;
    uint16_t blockSize = 512;
    EXPECT_EQ(-1, ConfigurationCp::getStripSizeCode(nullptr, &code, &blockSize));
}

TEST(ConfigurationCp, TypedLevelsMapToTheModelsCodes) {
    struct Row {
        uint8_t typed;
        uint8_t code;
    } rows[] = {{0, 0}, {1, 1}, {5, 5}, {6, 6}, {10, 0x20}, {50, 0x21}, {60, 0x22}, {2, 0xFF}, {11, 0xFF}, {17, 0xFF}};
    for (const Row& r : rows)
        EXPECT_EQ(r.code, ConfigurationCp::raidLevelCode(r.typed)) << int(r.typed);
}

} // namespace
