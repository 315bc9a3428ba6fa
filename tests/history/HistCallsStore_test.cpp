#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallLine.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedSmallDisk.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

using CutStep = HistCallsStore_impl::CutStep;

class RecordingStoreCallback : public HistCallsStoreCallback {
public:
    void AddHistCall(const HCStore::HCall& call) override
    {
        events.push_back("add " + std::to_string(call.id));
        added.push_back(call);
    }
    void DeleteHistCall(std::int32_t id) override { events.push_back("delete " + std::to_string(id)); }
    void HistCallsNotSaved(const std::string& reason) override { events.push_back("not saved: " + reason); }

    std::vector<std::string> events;
    std::vector<HCStore::HCall> added;
};

std::size_t LineCount(const std::string& path)
{
    const std::string text = ReadFileText(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class HistCallsStoreTest : public ::testing::Test {
protected:
    std::string StorePath() const { return folder_.File("HistCallStore.txt"); }
    std::string TempPath() const { return folder_.File("HistCallStoreTemp.txt"); }

    void InstallFixture(const char* name)
    {
        WriteFileBytes(StorePath(), ReadFileBytes(std::string(DORVANE_TEST_DATA) + "/history/" + name));
    }

    std::unique_ptr<HistCallsStore_impl> Open() { return OpenIn(folder_.Path()); }
    std::unique_ptr<HistCallsStore_impl> OpenIn(const std::string& folder)
    {
        auto store = std::make_unique<HistCallsStore_impl>(folder);
        store->SetCallback(&callback_);
        return store;
    }

    static HCStore::HCall Call(std::int32_t id, const std::string& name = "Caller")
    {
        HCStore::HCall c;
        c.id = id;
        c.name = name;
        c.number = std::to_string(200 + id % 100);
        c.start = 1000 + id;
        c.duration = id % 60;
        c.outbound = static_cast<std::uint8_t>(id % 2);
        c.answered = id % 3 != 0;
        return c;
    }

    // Adds count records with the store's own ids.
    static void Fill(HistCallsStore_impl& store, int count, const std::string& name = "Caller")
    {
        for (int i = 0; i < count; ++i)
            store.Add(Call(store.GetNextID(), name));
    }

    // What the call of the record knows of its line.
    static HistLineOfCall LineOf(const HCStore::HCall& call) { return {call.id, call.start, call.number}; }

    std::vector<std::int32_t> StoredIds(HistCallsStore_impl& store)
    {
        std::vector<HCStore::HCall> all;
        store.GetAll(all);
        std::vector<std::int32_t> ids;
        for (const auto& c : all)
            ids.push_back(c.id);
        return ids;
    }

    static std::vector<std::int32_t> Range(std::int32_t first, std::int32_t last)
    {
        std::vector<std::int32_t> ids;
        for (std::int32_t id = first; id <= last; ++id)
            ids.push_back(id);
        return ids;
    }

    std::string LogText() const { return LogFileText(home_.DataDir()); }
    std::vector<std::string> Warnings() const { return LoggedMessages(home_.DataDir(), "HistCall", "Warn"); }

    ScopedDataHome home_;
    ScopedTempFolder folder_;
    RecordingStoreCallback callback_;
};

TEST_F(HistCallsStoreTest, MissingFileIsCreatedOwnerOnlyAndFirstIdIsOne)
{
    auto store = Open();
    struct stat info {};
    ASSERT_EQ(stat(StorePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(store->GetNextID(), 1);
    EXPECT_EQ(store->GetNextID(), 2);
}

TEST_F(HistCallsStoreTest, NextIdFollowsTheLargestStoredId)
{
    InstallFixture("hist_largest_id_41.txt");
    auto store = Open();
    EXPECT_EQ(store->GetNextID(), 42);
}

TEST_F(HistCallsStoreTest, AddAppendsOneLineAndReportsTheStoredRecord)
{
    auto store = Open();
    HCStore::HCall call = Call(store->GetNextID(), "Smith, John \"JJ\"\nSecond line");
    store->Add(call);
    EXPECT_EQ(ReadFileText(StorePath()), "1,\"Smith, John \"\"JJ\"\" Second line\",201,1001,1,1,1\n");
    ASSERT_EQ(callback_.added.size(), 1u);
    EXPECT_EQ(callback_.added[0].name, "Smith, John \"JJ\" Second line");

    // A new instance reads back what the callback was told.
    store.reset();
    store = Open();
    std::vector<HCStore::HCall> all;
    store->GetAll(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], callback_.added[0]);
    EXPECT_EQ(store->GetNextID(), 2);
}

// The fragment is what a crash in the middle of an append leaves. Its id is not given again, so
// the ids of the file stay unique once the fragment has become a line.
TEST_F(HistCallsStoreTest, LineWithoutLineFeedIsIgnoredThenCompletedBeforeTheNextRecord)
{
    InstallFixture("hist_partial_last_line.txt");
    auto store = Open();
    EXPECT_EQ(StoredIds(*store), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(store->GetNextID(), 4);
    store->Add(Call(4, "New"));
    EXPECT_EQ(ReadFileText(StorePath()), "1,Ann,100,10,5,0,1\n2,Ben,101,20,0,0,0\n3,Cut sho\n4,New,204,1004,4,0,1\n");
    std::vector<HCStore::HCall> all;
    store->GetAll(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].name, "New");
}

TEST_F(HistCallsStoreTest, LinesWithoutSevenFieldsAreSkippedAndLogged)
{
    InstallFixture("hist_six_field_line.txt");
    auto store = Open();
    EXPECT_EQ(StoredIds(*store), (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_EQ(store->GetNextID(), 5);  // the skipped line still counts for the ids
    const std::string log = LogText();
    const std::string failure = "HistCallsStore_impl::GetAll(): CSVToHistCall() failed";
    const auto first = log.find(failure);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(failure, first + 1), std::string::npos);
}

TEST_F(HistCallsStoreTest, IdsReadBackAreClampedSoTheNextIdCannotOverflow)
{
    InstallFixture("hist_huge_ids.txt");
    auto store = Open();
    EXPECT_EQ(store->GetNextID(), INT32_MAX);
    EXPECT_EQ(store->GetNextID(), INT32_MAX);
}

TEST_F(HistCallsStoreTest, TheFiveHundredTwentiethAddCutsToTheNewestFiveHundred)
{
    auto store = Open();
    Fill(*store, 519);
    EXPECT_EQ(LineCount(StorePath()), 519u);
    callback_.events.clear();

    store->Add(Call(store->GetNextID()));

    std::vector<std::string> expected = {"add 520"};
    for (int id = 1; id <= 20; ++id)
        expected.push_back("delete " + std::to_string(id));
    EXPECT_EQ(callback_.events, expected);
    EXPECT_EQ(LineCount(StorePath()), 500u);
    EXPECT_EQ(StoredIds(*store), Range(21, 520));
    EXPECT_EQ(store->GetNextID(), 521);
    EXPECT_FALSE(fileExists(TempPath()));
    struct stat info {};
    ASSERT_EQ(stat(StorePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The store stays usable after the cut.
    store->Add(Call(store->GetNextID()));
    EXPECT_EQ(LineCount(StorePath()), 501u);
}

// A crash at any step of the cut leaves a whole store: the old one before the rename, the new one
// after it. Reopening it loses none of the records the store keeps: an old store left whole is
// cut at opening.
TEST_F(HistCallsStoreTest, CutStoppedAtAnyStepLosesNothing)
{
    struct Case {
        CutStep step;
        std::size_t linesLeft;
    } const cases[] = {
        {CutStep::kTempWritten, 520},
        {CutStep::kRenamed, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        std::remove(StorePath().c_str());
        auto store = Open();
        Fill(*store, 519);
        store->SetCutStepHook([&](CutStep step) { return step != c.step; });
        store->Add(Call(store->GetNextID()));
        store.reset();  // the process is gone
        EXPECT_EQ(LineCount(StorePath()), c.linesLeft);

        store = Open();
        EXPECT_EQ(StoredIds(*store), Range(21, 520));
        EXPECT_FALSE(fileExists(TempPath()));
        EXPECT_EQ(store->GetNextID(), 521);
        store->Add(Call(521));
        EXPECT_EQ(StoredIds(*store).back(), 521);
        EXPECT_EQ(LineCount(StorePath()), 501u);
    }
}

// A full disk loses no finished call: every one is reported and listed at once, the user is told
// once, and the file gets them all, once each and in order, as soon as there is room again.
TEST_F(HistCallsStoreTest, RecordsTheFullDiskRefusedAreKeptAndWrittenOnceThereIsRoom)
{
    ScopedSmallDisk disk(64 * 1024);
    if (!disk.Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << disk.Why();
    const std::string storePath = disk.Path() + "/HistCallStore.txt";
    auto store = OpenIn(disk.Path());
    Fill(*store, 5);
    disk.Fill();

    // More than the store file's last page can still take.
    Fill(*store, 300);
    const std::string notSaved = std::string("not saved: ") + std::strerror(ENOSPC);
    EXPECT_EQ(std::count(callback_.events.begin(), callback_.events.end(), notSaved), 1);
    EXPECT_EQ(callback_.added.size(), 305u);
    EXPECT_EQ(StoredIds(*store), Range(1, 305));
    EXPECT_LT(LineCount(storePath), 305u);
    EXPECT_EQ(ReadFileText(storePath).back(), '\n') << "no half line is left behind";
    EXPECT_FALSE(store->WriteUnsaved());
    const HistUnsaved unsaved = store->Unsaved();
    EXPECT_EQ(unsaved.count, 305u - LineCount(storePath));
    EXPECT_EQ(unsaved.reason, std::strerror(ENOSPC));

    disk.Free();
    store->Add(Call(store->GetNextID()));
    EXPECT_EQ(LineCount(storePath), 306u);
    EXPECT_EQ(store->Unsaved().count, 0u);
    EXPECT_EQ(store->Unsaved().reason, "");
    store.reset();
    store = std::make_unique<HistCallsStore_impl>(disk.Path());
    EXPECT_EQ(StoredIds(*store), Range(1, 306));
    EXPECT_EQ(std::count(callback_.events.begin(), callback_.events.end(), notSaved), 1);
}

// Room may come back while no call ends: asking the store to write, or closing it, saves the rest.
TEST_F(HistCallsStoreTest, UnsavedRecordsAreWrittenOnRequestOrAtTheEnd)
{
    ScopedSmallDisk disk(64 * 1024);
    if (!disk.Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << disk.Why();
    for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "at the end" : "on request");
        std::remove((disk.Path() + "/HistCallStore.txt").c_str());
        auto store = std::make_unique<HistCallsStore_impl>(disk.Path());
        disk.Fill();
        Fill(*store, 200);
        disk.Free();
        if (!atTheEnd) {
            EXPECT_TRUE(store->WriteUnsaved());
        }
        store.reset();
        store = std::make_unique<HistCallsStore_impl>(disk.Path());
        EXPECT_EQ(StoredIds(*store), Range(1, 200));
    }
}

// A file larger than the store keeps (copied in, or grown while cuts failed) is cut to its newest
// records when the store opens; a file the store could have written itself is left alone. The id
// of a fragment the cut leaves out is not given again.
TEST_F(HistCallsStoreTest, AnOversizedFileIsCutToItsNewestRecordsAtOpening)
{
    struct Case {
        int lines;
        bool partialLast;
        std::vector<std::int32_t> kept;
        std::int32_t nextId;
    } const cases[] = {
        {519, false, Range(1, 519), 520},
        {520, false, Range(21, 520), 521},
        {20000, false, Range(19501, 20000), 20001},
        {20000, true, Range(19501, 20000), 20002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + (c.partialLast ? " with a partial line" : ""));
        std::string text;
        for (int id = 1; id <= c.lines; ++id)
            text += FormatHistCallLine(Call(id)) + "\n";
        if (c.partialLast)
            text += std::to_string(c.lines + 1) + ",Cut sho";
        WriteFileText(StorePath(), text);
        callback_.events.clear();

        auto store = Open();
        EXPECT_EQ(StoredIds(*store), c.kept);
        EXPECT_EQ(LineCount(StorePath()), c.kept.size());
        EXPECT_EQ(store->GetNextID(), c.nextId);
        EXPECT_FALSE(fileExists(TempPath()));
        EXPECT_EQ(callback_.events, std::vector<std::string>{});
        store->Add(Call(store->GetNextID()));
        EXPECT_EQ(StoredIds(*store).back(), c.nextId + 1);
    }
}

// A full disk refuses the cut at opening: the store is kept whole and the log names the opening
// as the step that failed.
TEST_F(HistCallsStoreTest, AnOversizedFileTheFullDiskCannotCutAtOpeningIsKeptAndTheOpeningLogsIt)
{
    ScopedSmallDisk disk(64 * 1024);
    if (!disk.Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << disk.Why();
    const std::string store = disk.Path() + "/" + HistCallsStore_impl::kStoreFileName;
    std::string text;
    for (int id = 1; id <= 530; ++id)
        text += FormatHistCallLine(Call(id)) + "\n";
    WriteFileText(store, text);
    disk.Fill();

    auto opened = OpenIn(disk.Path());
    EXPECT_EQ(LineCount(store), 530u);
    EXPECT_TRUE(LoggedStartingWith(home_.DataDir(), "HistCall", "Error",
                                   "HistCallsStore_impl::HistCallsStore_impl(): copyStoreFileKeeps() failed"));
    EXPECT_FALSE(LoggedStartingWith(home_.DataDir(), "HistCall", "Error", "HistCallsStore_impl::shrinkStoreFile()"));
}

// A call's line written at a close is brought up to date when the call ends in the next run: the
// line keeps its id and its place, and the history tab hears of the change.
TEST_F(HistCallsStoreTest, AReplacementTakesThePlaceOfTheLineOfItsCall)
{
    auto store = Open();
    Fill(*store, 3);
    callback_.events.clear();
    HCStore::HCall ended = Call(2, "Ended, at last");
    ended.start += 5;  // answered since
    ended.duration = 300;
    EXPECT_EQ(store->Replace(ended, LineOf(Call(2))), 2);
    EXPECT_EQ(ReadFileText(StorePath()), FormatHistCallLine(Call(1)) + "\n" + FormatHistCallLine(ended) + "\n" +
                                             FormatHistCallLine(Call(3)) + "\n");
    EXPECT_EQ(callback_.events, (std::vector<std::string>{"delete 2", "add 2"}));
    EXPECT_EQ(store->GetNextID(), 4);

    store.reset();
    store = Open();
    std::vector<HCStore::HCall> all;
    store->GetAll(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1], ended);
}

// A replacement overwrites only its own call's line: a line of its id with another start or
// number (a damaged list of open calls, a file with an id written twice), or none at all (cut
// away), leaves the record a line of its own, with an id no other line holds, and the log says
// why.
TEST_F(HistCallsStoreTest, AReplacementWhoseLineIsNotItsCallsOwnIsAddedWithAnIdOfItsOwn)
{
    const HCStore::HCall own = Call(6, "Own");
    HCStore::HCall other = own;
    other.name = "Other";
    other.start -= 3600;
    HCStore::HCall otherNumber = own;
    otherNumber.number = "999";
    struct Case {
        const char* name;
        std::vector<HCStore::HCall> stored;
        std::int32_t id;   // the record's
        int replacedLine;  // the index of the line it replaces, -1 when it is added
        const char* logged;
    } const cases[] = {
        {"its call's line", {Call(1), own, Call(7)}, 6, 1, nullptr},
        {"another start", {Call(1), other, Call(7)}, 8, -1, "record 6 holds another call"},
        {"another number", {Call(1), otherNumber, Call(7)}, 8, -1, "record 6 holds another call"},
        {"no line of its id", {Call(1), Call(7)}, 8, -1, "record 6 is not in the file"},
        {"its id twice", {Call(1), other, own, Call(7)}, 6, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const auto& line : c.stored)
            text += FormatHistCallLine(line) + "\n";
        WriteFileText(StorePath(), text);
        auto store = Open();
        callback_.events.clear();
        const std::size_t warned = Warnings().size();
        HCStore::HCall ended = own;
        ended.name = "Ended";
        ended.duration = 300;

        EXPECT_EQ(store->Replace(ended, LineOf(own)), c.id);

        ended.id = c.id;
        std::vector<HCStore::HCall> expected = c.stored;
        std::vector<std::string> warnings = Warnings();
        warnings.erase(warnings.begin(), warnings.begin() + static_cast<std::ptrdiff_t>(warned));
        if (c.replacedLine >= 0) {
            expected[static_cast<std::size_t>(c.replacedLine)] = ended;
            EXPECT_EQ(callback_.events, (std::vector<std::string>{"delete 6", "add 6"}));
            EXPECT_EQ(warnings, std::vector<std::string>{});
        } else {
            expected.push_back(ended);
            EXPECT_EQ(callback_.events, (std::vector<std::string>{"add " + std::to_string(c.id)}));
            EXPECT_EQ(warnings, std::vector<std::string>{std::string("HistCallsStore_impl::Replace(): ") + c.logged +
                                                         ", the call's record is added as " + std::to_string(c.id)});
        }
        std::string expectedText;
        for (const auto& line : expected)
            expectedText += FormatHistCallLine(line) + "\n";
        EXPECT_EQ(ReadFileText(StorePath()), expectedText);
        EXPECT_EQ(store->GetNextID(), c.replacedLine >= 0 ? 8 : 9);
    }
}

// A full disk keeps the new line in memory, listed in the old line's place and never twice, until
// there is room; the old line stays in the file meanwhile. The disk, which refuses the
// replacement's new copy of the store, still takes appends into the room left in the file's last
// page: the records behind a waiting replacement are written at once.
TEST_F(HistCallsStoreTest, AReplacementTheFullDiskRefusedWaitsInItsLinesPlaceHoldingBackNoOtherRecord)
{
    ScopedSmallDisk disk(64 * 1024);
    if (!disk.Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << disk.Why();
    auto store = OpenIn(disk.Path());
    Fill(*store, 3);
    const std::string storePath = disk.Path() + "/HistCallStore.txt";
    const std::string before = ReadFileText(storePath);
    disk.Fill();
    HCStore::HCall ended = Call(2, "Ended");
    ended.duration = 300;

    EXPECT_EQ(store->Replace(ended, LineOf(Call(2))), 2);
    Fill(*store, 5);

    EXPECT_EQ(ReadFileText(storePath).substr(0, before.size()), before);
    EXPECT_EQ(LineCount(storePath), 8u);
    EXPECT_EQ(store->Unsaved().count, 1u);
    EXPECT_EQ(store->Unsaved().reason, std::strerror(ENOSPC));
    std::vector<HCStore::HCall> all;
    store->GetAll(all);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[1], ended);

    disk.Free();
    EXPECT_TRUE(store->WriteUnsaved());
    store.reset();
    store = OpenIn(disk.Path());
    store->GetAll(all);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[1], ended);
    EXPECT_EQ(StoredIds(*store), Range(1, 8));
}

// A replacement written once there is room rewrites the store while newer records still wait for
// the disk: the next id stays above theirs, so no id is given twice.
TEST_F(HistCallsStoreTest, AWrittenReplacementGivesNoWaitingRecordsIdAgain)
{
    ScopedSmallDisk disk(64 * 1024);
    if (!disk.Usable())
        GTEST_SKIP() << "no small disk of the test's own: " << disk.Why();
    auto store = OpenIn(disk.Path());
    Fill(*store, 5);
    disk.Fill();
    HCStore::HCall ended = Call(3, "Ended");
    ended.duration = 300;
    store->Replace(ended, LineOf(Call(3)));
    // More than the file's last page takes: most wait behind the replacement.
    Fill(*store, 80, std::string(200, 'n'));
    ASSERT_GT(store->Unsaved().count, 40u);

    disk.Free();
    EXPECT_TRUE(store->WriteUnsaved());
    EXPECT_EQ(store->GetNextID(), 86);
    store.reset();
    store = OpenIn(disk.Path());
    std::vector<std::int32_t> ids = StoredIds(*store);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, Range(1, 85));
    EXPECT_EQ(store->GetNextID(), 86);
}

TEST_F(HistCallsStoreTest, SetCallbackWithNullKeepsTheCallback)
{
    auto store = Open();
    store->SetCallback(nullptr);
    store->Add(Call(store->GetNextID()));
    EXPECT_EQ(callback_.events, (std::vector<std::string>{"add 1"}));
    store->ClearCallback();
    store->Add(Call(store->GetNextID()));
    EXPECT_EQ(callback_.events.size(), 1u);
}

TEST_F(HistCallsStoreTest, SaveAsCsvWritesCrLfLines)
{
    InstallFixture("hist_partial_last_line.txt");
    auto store = Open();
    ASSERT_TRUE(store->SaveAsCSV(folder_.File("export.csv")));
    EXPECT_EQ(ReadFileText(folder_.File("export.csv")), "1,Ann,100,10,5,0,1\r\n2,Ben,101,20,0,0,0\r\n");
    EXPECT_FALSE(store->SaveAsCSV(folder_.File("missing/export.csv")));
}

TEST_F(HistCallsStoreTest, UnopenableStoreFailsConstruction)
{
    WriteFileBytes(folder_.File("not-a-folder"), {});
    try {
        HistCallsStore_impl store(folder_.File("not-a-folder"));
        FAIL() << "the store opened";
    } catch (const AppError& e) {
        EXPECT_EQ(e.GetMessage(), "Unable to open call history store file");
    }
}

TEST_F(HistCallsStoreTest, HandlesShareOneStoreInTheDataFolder)
{
    {
        HistCallsStore first;
        HistCallsStore second;
        first->SetCallback(&callback_);
        second->Add(Call(second->GetNextID()));
        EXPECT_EQ(first->GetNextID(), 2);
    }
    EXPECT_EQ(LineCount(home_.File("HistCallStore.txt")), 1u);
    EXPECT_EQ(callback_.events, (std::vector<std::string>{"add 1"}));
    HistCallsStore again;
    EXPECT_EQ(again->GetNextID(), 2);
}

}  // namespace
