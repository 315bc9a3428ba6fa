// The save area: round trip through the backend, its three refusals, and the file backend.
#include <cstdio>
#include <fstream>

#include "clientlib/utilDigest.h"
#include "pc_clients/common/cfg/configFile.h"
#include "tests/cfg/CfgFixture.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

// Adds nothing to CfgFixture; Init, Get, log_ and the setup used below all come from it.
class SaveArea : public CfgFixture {};

TEST_F(SaveArea, AWrittenAreaLoadsRawAndBeatsTheFile)
{
    ASSERT_EQ(Init(), 0);
    const std::string text = "Alpha:saved\nNumber:  two  \n";  // raw: every blank after the colon counts
    ASSERT_EQ(CFG_writeSaveArea(text.c_str(), static_cast<int>(text.size())), 0);
    const std::vector<unsigned char>& area = MemorySaveArea::Area();
    // The 10 extra bytes follow the layout AreaOf rebuilds below: the 5-byte "#CFG\n" header
    // before the text, one NUL after it and a 4-byte checksum, so 27 bytes of text take 37.
    ASSERT_EQ(area.size(), text.size() + 10);
    EXPECT_EQ(std::string(area.begin(), area.begin() + 5), "#CFG\n");

    // Closing and reopening makes the second Init load from the area just written; clearing the
    // log first leaves only that load's messages for the count at the end.
    ASSERT_EQ(CFG_fini(), 0);
    log_.Clear();
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(Get("Alpha"), "saved");
    EXPECT_EQ(Get("Number"), "  two  ") << "raw mode keeps blanks";
    // A setting from the file source is accepted but does not replace the value loaded from the
    // area.
    EXPECT_EQ(CFG_setValue("Alpha", "from file", CFG_SOURCE_FILE), 0);
    EXPECT_EQ(Get("Alpha"), "saved");
    EXPECT_EQ(log_.Count(WEB_LOG_DEBUG, "CFG: Parse found 2 settings, 0 syntax errors, 0 update errors\n"), 1);
}

TEST_F(SaveArea, RefusesATextThatDoesNotFit)
{
    ASSERT_EQ(Init(), 0);
    // With 10 bytes of framing, kTestSaveAreaSize - 9 bytes of text need one byte more than the
    // area holds; one byte less fits exactly.
    const std::string text(kTestSaveAreaSize - 9, 'x');
    EXPECT_EQ(CFG_writeSaveArea(text.c_str(), static_cast<int>(text.size())), -1);
    EXPECT_EQ(log_.Count(WEB_LOG_ERROR, "CFG: Error writing to save area\n"), 1);
    EXPECT_EQ(CFG_writeSaveArea(text.c_str(), static_cast<int>(text.size()) - 1), 0);
}

// Builds an area as the loader expects it: the text, a NUL, then the checksum with its most
// significant byte first.
std::vector<unsigned char> AreaOf(const std::string& text, std::uint32_t crc)
{
    std::vector<unsigned char> area(text.begin(), text.end());
    area.push_back(0);
    for (int shift = 24; shift >= 0; shift -= 8)
        area.push_back(static_cast<unsigned char>(crc >> shift));
    return area;
}

TEST_F(SaveArea, ADamagedAreaIsLoggedAndLoadsNothing)
{
    const std::string text = "#CFG\nAlpha:saved\n";
    // The checksum covers only the text and its NUL, so the 0 that AreaOf appends after them does
    // not enter it; the text already carries the header.
    const std::uint32_t good = utilCrc32(AreaOf(text, 0).data(), text.size() + 1);
    struct Case {
        std::vector<unsigned char> area;
        std::string logged;
    } cases[] = {
        {AreaOf("#CFX\nAlpha:saved\n", good), "CFG: Nonstandard header\n"},
        {std::vector<unsigned char>(kTestSaveAreaSize, 'x'), "CFG: Nonstandard header\n"},
        {[] {
             // The header is right, but no NUL appears anywhere in the area's kTestSaveAreaSize
             // bytes.
             std::vector<unsigned char> area(kTestSaveAreaSize, 'x');
             std::copy_n("#CFG\n", 5, area.begin());
             return area;
         }(),
         "CFG: No NULL terminator\n"},
        {AreaOf(text, good ^ 1), "CFG: Checksum error, appended: 0x" +
                                     [&] {
                                         char hex[48];
                                         // Both values appear as eight uppercase hex digits; good
                                         // ^ 1 differs from the right checksum only in its lowest
                                         // bit.
                                         std::snprintf(hex, sizeof hex, "%08X, calculated: 0x%08X\n", good ^ 1, good);
                                         return std::string(hex);
                                     }()},
    };
    // Each case replaces the whole area before Init; "a-default" shows nothing was loaded, and
    // CFG_fini lets the next case load afresh.
    for (const Case& c : cases) {
        MemorySaveArea::Area() = c.area;
        log_.Clear();
        ASSERT_EQ(Init(), 0);
        EXPECT_EQ(Get("Alpha"), "a-default") << c.logged;
        EXPECT_EQ(log_.Count(WEB_LOG_ERROR, c.logged), 1) << log_.All();
        CFG_fini();
    }
    MemorySaveArea::Area() = AreaOf(text, good);
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(Get("Alpha"), "saved") << "the undamaged area loads";
}

class ConfigFileBackend : public ::testing::Test {
protected:
    // Closes the backend after each test, so every test runs its own init on a closed backend.
    void TearDown() override { ConfigFile_fini(); }
};

TEST_F(ConfigFileBackend, SwitchedOffItReadsZerosAndWritesNothing)
{
    unsigned char buffer[16];
    EXPECT_EQ(ConfigFile_read(buffer, 16), -1) << "not ready before init";
    EXPECT_EQ(ConfigFile_size(), -1);
    // Without a path the backend still initialises: reads return zeros, as the overwritten 0xee
    // fill shows, and the size is CONFIG_FILE_SIZE.
    ASSERT_EQ(ConfigFile_init(nullptr), 0);
    std::fill(std::begin(buffer), std::end(buffer), 0xee);
    ASSERT_EQ(ConfigFile_read(buffer, 16), 0);
    EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(ConfigFile_write(buffer, 16), 0);
    EXPECT_EQ(ConfigFile_size(), CONFIG_FILE_SIZE);
    // A read longer than the area is refused.
    EXPECT_EQ(ConfigFile_read(buffer, CONFIG_FILE_SIZE + 1), -1);
}

TEST_F(ConfigFileBackend, WithAFileItKeepsTheAreaThere)
{
    ScopedTempFolder folder;
    const std::string path = folder.File("config.cfg");
    ASSERT_EQ(ConfigFile_init(path.c_str()), 0);
    const unsigned char bytes[] = {'#', 'C', 'F', 'G', '\n', 0};
    ASSERT_EQ(ConfigFile_write(bytes, sizeof bytes), 0);
    unsigned char buffer[8];
    ASSERT_EQ(ConfigFile_read(buffer, sizeof buffer), 0);
    // Bytes past the six that were written read back as zeros.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), std::string("#CFG\n\0\0\0", 8));
    ConfigFile_fini();

    // The temporary stream is destroyed, which closes and flushes the file, before the next line
    // opens it.
    std::ofstream(path, std::ios::binary) << std::string(CONFIG_FILE_SIZE + 1, 'x');
    EXPECT_EQ(ConfigFile_init(path.c_str()), -1) << "a file above the area's size is refused";
}

}  // namespace
