#include "pc_clients/dorvane/dataAndCtrl/history/HistOpenCalls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/FileUtils.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedSmallDisk.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

constexpr std::int64_t kNow = 1700000000;

std::string LineOf(std::uint32_t callId, std::int32_t recordId, std::int64_t start, std::int64_t answeredAfter)
{
    return std::to_string(callId) + "," + std::to_string(recordId) + "," + std::to_string(start) + "," +
           std::to_string(answeredAfter) + "\n";
}

class HistOpenCallsTest : public ::testing::Test {
protected:
    std::string FilePath() const { return folder_.File(kHistOpenCallsFileName); }
    std::vector<std::string> Errors() const { return LoggedMessages(home_.DataDir(), "HistCall", "Error"); }

    ScopedDataHome home_;
    ScopedTempFolder folder_;
};

TEST_F(HistOpenCallsTest, TheCallsSavedAreTheCallsLoaded)
{
    EXPECT_TRUE(LoadHistOpenCalls(folder_.Path(), kNow).empty());
    const std::vector<HistOpenCall> calls{{0x10000001, 7, kNow - 100, 12},
                                          {0xFFFFFFFF, 2147483647, kNow - 5, HistOpenCall::kNeverAnswered}};
    ASSERT_TRUE(SaveHistOpenCalls(folder_.Path(), calls));
    EXPECT_EQ(LoadHistOpenCalls(folder_.Path(), kNow), calls);
    // No calls, no list: and nothing of the writing is left beside it.
    ASSERT_TRUE(SaveHistOpenCalls(folder_.Path(), {}));
    EXPECT_TRUE(LoadHistOpenCalls(folder_.Path(), kNow).empty());
    EXPECT_TRUE(ListFolder(folder_.Path()).empty());
    EXPECT_TRUE(Errors().empty());
}

struct DamagedList {
    const char* what;
    std::string text;
    // The lines (counted from 1) whose calls are believed.
    std::vector<std::size_t> believed;
    std::size_t errors;
};

// A list a crash, a disk error or a hand left damaged: every line that cannot be true is logged
// and left out, and the calls of the others are believed. A call's start lies within a day of now
// either way, its answer within its age (and the little a calendar step may add); a record or a
// call named twice is believed nowhere.
TEST_F(HistOpenCallsTest, EveryLineThatCannotBeTrueIsLoggedAndLeftOut)
{
    const std::string good1 = LineOf(268435457, 3, kNow - 60, -1);
    const std::string good2 = LineOf(268435458, 4, kNow - 30, 10);
    const std::int64_t day = kLongestOpenCallSeconds;
    const std::vector<DamagedList> lists{
        {"not four numbers",
         good1 +
             "1,2,3\n1,2,3,4,5\nx,2,3,4\n1,,3,4\n-1,2,3,4\n4294967296,2,3,4\n1,0,3,4\n1,2,3,-2\n"
             "1,2,99999999999999999999,4\n\n" +
             good2,
         {1, 12},
         10},
        {"an unfinished last line", good1 + good2 + "268435459,5,1699999990", {1, 2}, 1},
        {"two lines naming one record", good1 + LineOf(268435459, 3, kNow - 10, 2) + good2, {3}, 2},
        {"two lines naming one call", good1 + good2 + LineOf(268435457, 9, kNow - 60, -1), {2}, 2},
        {"a start of -2^63", good1 + "268435459,5,-9223372036854775808,0\n", {1}, 1},
        {"a start of 2^63-1", "268435459,5,9223372036854775807,-1\n" + good2, {2}, 1},
        {"a start just over a day either way",
         LineOf(1, 1, kNow - day - 1, -1) + LineOf(2, 2, kNow + day + 1, -1) + LineOf(3, 3, kNow - day, day) +
             LineOf(4, 4, kNow + day, 0),
         {3, 4},
         2},
        {"an answer after more than the call's age",
         LineOf(1, 1, kNow - 60, 60 + kOpenCallSameStartSeconds + 1) + LineOf(2, 2, kNow - 60, 1000000000000) +
             "3,3,1700000000,9223372036854775807\n" + LineOf(4, 4, kNow + 5, kOpenCallSameStartSeconds + 1) +
             LineOf(5, 5, kNow + 5, kOpenCallSameStartSeconds),
         {5},
         4},
    };
    for (const DamagedList& list : lists) {
        SCOPED_TRACE(list.what);
        WriteFileText(FilePath(), list.text);
        const std::size_t errorsBefore = Errors().size();
        const std::vector<HistOpenCall> calls = LoadHistOpenCalls(folder_.Path(), kNow);
        std::vector<std::string> believed;
        for (const HistOpenCall& call : calls)
            believed.push_back(LineOf(call.callId, call.recordId, call.start, call.answeredAfter));
        std::vector<std::string> expected;
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t feed = list.text.find('\n'); feed != std::string::npos; feed = list.text.find('\n', from)) {
            lines.push_back(list.text.substr(from, feed + 1 - from));
            from = feed + 1;
        }
        for (const std::size_t line : list.believed)
            expected.push_back(lines.at(line - 1));
        EXPECT_EQ(believed, expected);
        EXPECT_EQ(Errors().size() - errorsBefore, list.errors);
    }
}

// A phone has a few calls: a list of hundreds of megabytes (only its size costs nothing here, the
// file is sparse) is read no further than its first 64 KiB, and the rest is logged, not read.
TEST_F(HistOpenCallsTest, AHugeListIsReadOnlyAsFarAsTheLimit)
{
    std::string text;
    std::uint32_t lines = 0;
    while (text.size() < 2 * kHistOpenCallsReadLimit) {
        ++lines;
        text += LineOf(lines, static_cast<std::int32_t>(lines), kNow - 60, -1);
    }
    WriteFileText(FilePath(), text);
    ASSERT_EQ(truncate(FilePath().c_str(), 210 * 1024 * 1024), 0);

    const std::vector<HistOpenCall> calls = LoadHistOpenCalls(folder_.Path(), kNow);
    const std::string head = text.substr(0, kHistOpenCallsReadLimit);
    const auto wholeLines = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
    ASSERT_EQ(calls.size(), wholeLines);
    EXPECT_EQ(calls.back().callId, wholeLines);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the rest is left unread"), std::string::npos) << errors[0];
}

// The list is replaced in one step: a close that cannot write the new list (here on a full disk,
// as a crash in the midst of the writing would) leaves the old one whole and nothing beside it.
TEST_F(HistOpenCallsTest, AListThatCannotBeWrittenLeavesTheOldOneWhole)
{
    ScopedSmallDisk disk(64 * 1024);
    if (!disk.Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << disk.Why();
    const std::vector<HistOpenCall> old{{1, 1, kNow - 60, 5}, {2, 2, kNow - 30, -1}};
    ASSERT_TRUE(SaveHistOpenCalls(disk.Path(), old));
    disk.Fill();
    // More than the page the old list frees.
    std::vector<HistOpenCall> calls;
    for (std::uint32_t id = 1; id <= 300; ++id)
        calls.push_back({id, static_cast<std::int32_t>(id), kNow - 10, -1});

    EXPECT_FALSE(SaveHistOpenCalls(disk.Path(), calls));
    EXPECT_EQ(Errors().size(), 1u);
    disk.Free();
    EXPECT_EQ(LoadHistOpenCalls(disk.Path(), kNow), old);
    EXPECT_EQ(ListFolder(disk.Path()), std::vector<std::string>{kHistOpenCallsFileName});
}

TEST_F(HistOpenCallsTest, AFileThatCannotBeWrittenIsLogged)
{
    EXPECT_FALSE(SaveHistOpenCalls(folder_.File("missing-folder"), {{1, 1, 1, -1}}));
    EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
