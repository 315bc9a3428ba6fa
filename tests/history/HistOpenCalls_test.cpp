#include "pc_clients/dorvane/dataAndCtrl/history/HistOpenCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

class HistOpenCallsTest : public ::testing::Test {
protected:
    std::string FilePath() const { return folder_.File(kHistOpenCallsFileName); }

    ScopedDataHome home_;
    ScopedTempFolder folder_;
};

TEST_F(HistOpenCallsTest, TheCallsSavedAreTheCallsLoaded)
{
    EXPECT_TRUE(LoadHistOpenCalls(folder_.Path()).empty());
    const std::vector<HistOpenCall> calls{{0x10000001, 7, 1700000000, 12},
                                          {0xFFFFFFFF, 2147483647, -5, HistOpenCall::kNeverAnswered}};
    ASSERT_TRUE(SaveHistOpenCalls(folder_.Path(), calls));
    EXPECT_EQ(LoadHistOpenCalls(folder_.Path()), calls);
    ASSERT_TRUE(SaveHistOpenCalls(folder_.Path(), {}));
    EXPECT_TRUE(LoadHistOpenCalls(folder_.Path()).empty());
}

// A damaged file costs only its bad lines, each logged.
TEST_F(HistOpenCallsTest, BadLinesAreLoggedAndLeftOut)
{
    const std::vector<std::string> bad{"1,2,3",   "1,2,3,4,5", "x,2,3,4",
                                       "1,,3,4",  "-1,2,3,4",  "4294967296,2,3,4",
                                       "1,0,3,4", "1,2,3,-2",  "1,2,99999999999999999999,4",
                                       ""};
    std::string text = "268435457,3,1700000000,-1\n";
    for (const std::string& line : bad)
        text += line + "\n";
    text += "268435458,4,1700000100,0\nno line feed";
    WriteFileBytes(FilePath(), std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(LoadHistOpenCalls(folder_.Path()),
              (std::vector<HistOpenCall>{{268435457, 3, 1700000000, -1}, {268435458, 4, 1700000100, 0}}));
    EXPECT_EQ(LoggedMessages(home_.DataDir(), "HistCall", "Error").size(), bad.size());
}

TEST_F(HistOpenCallsTest, AFileThatCannotBeWrittenIsLogged)
{
    EXPECT_FALSE(SaveHistOpenCalls(folder_.File("missing-folder"), {{1, 1, 1, -1}}));
    EXPECT_EQ(LoggedMessages(home_.DataDir(), "HistCall", "Error").size(), 1u);
}

}  // namespace
