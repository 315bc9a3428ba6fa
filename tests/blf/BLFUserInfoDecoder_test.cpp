/*
 * Tests presence decoding. DecodeUserPresence maps a record's index bytes to each legend user's
 * text. BLFUserInfoDecoder reports at once when the FakeLegend's cached version matches the
 * record's. Otherwise it fetches the legend on its own thread and queues records in the meantime.
 * PresenceRecorder stands in for the listener callback and keeps each report with its thread id,
 * so the tests can tell delivery on the caller's thread from delivery on the decoder's thread. The
 * last test destroys the decoder while a fetch is held, to exercise its shutdown when the join
 * times out.
 */
#include "pc_clients/dorvane/blf/BLFUserInfoDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
#include "tests/blf/BlfFakeLegend.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/WaitUntil.h"

using namespace blftest;
using namespace std::chrono_literals;

namespace {

// A presence record: legend version, then the index bytes.
BLFEncUserInfo Record(std::uint32_t version, std::vector<std::uint8_t> indexBytes)
{
    // Four version bytes, most significant first, then three zero bytes and a count byte equal to
    // the number of index bytes; for example, version 9 with {0x12} gives 00 00 00 09 00 00 00 01
    // 12.
    std::vector<std::uint8_t> bytes = {std::uint8_t(version >> 24),
                                       std::uint8_t(version >> 16),
                                       std::uint8_t(version >> 8),
                                       std::uint8_t(version),
                                       0,
                                       0,
                                       0,
                                       std::uint8_t(indexBytes.size())};
    bytes.insert(bytes.end(), indexBytes.begin(), indexBytes.end());
    return BLFEncUserInfo(bytes.data(), bytes.size());
}

std::unique_ptr<BLFEncUserInfo> NewRecord(std::uint32_t version, std::vector<std::uint8_t> indexBytes)
{
    return std::make_unique<BLFEncUserInfo>(Record(version, std::move(indexBytes)));
}

using Texts = std::vector<std::pair<std::string, std::string>>;

// Reducing users to (name, text) pairs lets a whole report be compared in one EXPECT_EQ.
Texts TextsOf(const std::vector<BLFDecUserInfo>& users)
{
    Texts texts;
    for (const auto& user : users)
        texts.emplace_back(user.GetSystemUserName(), user.GetPresenceText());
    return texts;
}

// Keeps every presence report with the thread it came on.
class PresenceRecorder : public BLFNCListenerCallback {
public:
    struct Report {
        Texts texts;
        std::thread::id thread;
    };

    // The decoder should only ever report presence, so any node or call report fails the test.
    void UpdateBLFNodes(std::vector<BLFNodeInfo>) override { ADD_FAILURE() << "no node reports expected"; }
    void UpdateBLFCalls(std::vector<BLFCallInfo>) override { ADD_FAILURE() << "no call reports expected"; }
    void UpdateBLFUserInfos(std::vector<BLFDecUserInfo> users) override
    {
        {
            std::lock_guard lock(mutex_);
            // The report is stored under the mutex, and waiters are woken only after the lock is
            // released.
            reports_.push_back({TextsOf(users), std::this_thread::get_id()});
        }
        changed_.notify_all();
    }

    // Waits at most 10 seconds, then returns a copy of everything so far; after a timeout that
    // copy can hold fewer than count reports, so callers check the size.
    std::vector<Report> WaitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return reports_.size() >= count; });
        return reports_;
    }
    std::vector<Report> Reports()
    {
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
};

class BLFUserInfoDecoderTest : public ::testing::Test {
protected:
    std::string Log() { return LogFileText(home.DataDir()); }

    ScopedDataHome home;
    std::shared_ptr<FakeLegend> legend = std::make_shared<FakeLegend>();
    PresenceRecorder recorder;
};

TEST_F(BLFUserInfoDecoderTest, IndicesSelectEachUsersTextsByTheNibbleRule)
{
    // Two users share each index byte, the first taking the high nibble: the five users below need
    // three bytes.
    const BULLegend fiveUsers{3,
                              {{"u0", {"a", "b", "c"}},
                               {"u1", {"a", "b", "c"}},
                               {"u2", {"a", "b", "c"}},
                               {"u3", {"a", "b", "c"}},
                               {"u4", {"a", "b", "c"}}}};
    // Each case gives a legend, index bytes, the expected result, the users decoded and a log line
    // it must leave. A failed decode still keeps the users before the failure: with 0x00 0x12, u0
    // to u3 get a, a, b, c and u4 falls past byte 1. With 0x21, alice takes 2 (On holiday) and bob
    // takes 1 (In a meeting).
    const struct {
        const char* name;
        BULLegend legend;
        std::vector<std::uint8_t> indexBytes;
        bool decoded;
        Texts texts;
        const char* logged;
    } cases[] = {
        {"users 0 and 1 share byte 0",
         TwoUserLegend(1),
         {0x21},
         true,
         {{"alice", "On holiday"}, {"bob", "In a meeting"}},
         nullptr},
        {"five users need three bytes",
         fiveUsers,
         {0x00, 0x12},
         false,
         {{"u0", "a"}, {"u1", "a"}, {"u2", "b"}, {"u3", "c"}},
         "legend byte index (2) exceeded encoded user info size (2)"},
        {"an empty legend gives an empty report", BULLegend{4, {}}, {}, true, {}, nullptr},
        {"an index beyond the user's texts leaves only that user out",
         TwoUserLegend(1),
         {0x51},
         true,
         {{"bob", "In a meeting"}},
         "presence index 5 of legend user 0 beyond its 3 presence texts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BLFDecUserInfo> users;
        // The record carries the legend's own version, so only the index bytes are under test.
        EXPECT_EQ(DecodeUserPresence(c.legend, Record(c.legend.version, c.indexBytes), users), c.decoded);
        EXPECT_EQ(TextsOf(users), c.texts);
        if (c.logged) {
            // The log file accumulates over the cases, so each expected line is searched in the
            // whole text.
            EXPECT_NE(Log().find(c.logged), std::string::npos);
        }
    }
}

TEST_F(BLFUserInfoDecoderTest, ARecordOfTheCachedVersionIsReportedAtOnceOnTheCallersThread)
{
    // Version 9 is cached and the record is version 9, so Decode reports inside the call without a
    // fetch; 0x12 gives alice index 1 and bob index 2.
    legend->SetCached(TwoUserLegend(9));
    BLFUserInfoDecoder decoder(&recorder, "127.0.0.1", legend);
    EXPECT_TRUE(decoder.Decode(NewRecord(9, {0x12})));
    const auto reports = recorder.Reports();
    ASSERT_EQ(reports.size(), 1u) << "reported before Decode returned";
    EXPECT_EQ(reports[0].texts, (Texts{{"alice", "In a meeting"}, {"bob", "On holiday"}}));
    EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
    EXPECT_EQ(legend->Fetches(), 0);

    // With no index bytes the record is too short for two users, so Decode returns false and logs
    // the failure.
    EXPECT_FALSE(decoder.Decode(NewRecord(9, {}))) << "too short for the legend";
    EXPECT_NE(Log().find("BLFUserInfoDecoder::Decode(): decodeAndPassOn() failed"), std::string::npos);
}

TEST_F(BLFUserInfoDecoderTest, WithoutALegendEachRecordCostsOneFetchAndNothingIsReported)
{
    // The legend has neither a cached nor a server copy, so each record costs one failed fetch and
    // nothing is reported. Decode still returns true, because it returns before the fetch ends.
    BLFUserInfoDecoder decoder(&recorder, "127.0.0.1", legend);
    EXPECT_TRUE(decoder.Decode(NewRecord(9, {0x12})));
    ASSERT_TRUE(legend->WaitForFetches(1, true));
    EXPECT_TRUE(decoder.Decode(NewRecord(9, {0x12})));
    ASSERT_TRUE(legend->WaitForFetches(2, true));
    EXPECT_EQ(legend->Fetches(), 2);
    EXPECT_TRUE(recorder.Reports().empty());
    EXPECT_NE(Log().find("BLFUserLegend->GetFromServer() failed"), std::string::npos);
    EXPECT_NE(Log().find("checkLegendVerID(): GetUserLegend failed"), std::string::npos);
}

TEST_F(BLFUserInfoDecoderTest, ARecordOfAVersionTheServerDoesNotHaveIsDroppedAfterOneFetch)
{
    // The server has only version 7. The version 8 record costs one fetch and is dropped; the
    // version 7 record is then decoded from the copy that fetch cached, with no second fetch.
    legend->SetServerLegend(TwoUserLegend(7));
    BLFUserInfoDecoder decoder(&recorder, "127.0.0.1", legend);
    EXPECT_TRUE(decoder.Decode(NewRecord(8, {0x11})));
    ASSERT_TRUE(legend->WaitForFetches(1, true));
    EXPECT_TRUE(decoder.Decode(NewRecord(7, {0x22})));
    const auto reports = recorder.WaitFor(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].texts, (Texts{{"alice", "On holiday"}, {"bob", "On holiday"}}));
    EXPECT_EQ(legend->Fetches(), 1);
}

TEST_F(BLFUserInfoDecoderTest, RecordsArrivingDuringAFetchAreQueuedWithoutWaitingAndDecodedOldestFirst)
{
    legend->SetServerLegend(TwoUserLegend(3));
    // Holding fetches keeps the first one from finishing, so later records have to be queued
    // rather than block Decode.
    legend->HoldFetches(true);
    std::vector<PresenceRecorder::Report> reports;
    {
        BLFUserInfoDecoder decoder(&recorder, "127.0.0.1", legend);
        EXPECT_TRUE(decoder.Decode(NewRecord(3, {0x00})));
        ASSERT_TRUE(legend->WaitForFetches(1));
        // The fetch is held: these return at once all the same.
        EXPECT_TRUE(decoder.Decode(NewRecord(3, {0x11})));
        EXPECT_TRUE(decoder.Decode(NewRecord(3, {0x22})));
        // Releasing the hold lets the one fetch finish. The three records then decode in arrival
        // order: 0x00, 0x11 and 0x22 give alice Available, In a meeting and On holiday.
        legend->HoldFetches(false);
        reports = recorder.WaitFor(3);
    }
    // The records queued during the fetch were taken in the same pass; they leave no wake-up
    // that finds the queue empty.
    EXPECT_EQ(Log().find("async send queue is empty"), std::string::npos);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].texts[0].second, "Available");
    EXPECT_EQ(reports[1].texts[0].second, "In a meeting");
    EXPECT_EQ(reports[2].texts[0].second, "On holiday");
    EXPECT_NE(reports[0].thread, std::this_thread::get_id()) << "decoded on the decoder's thread";
    EXPECT_EQ(legend->Fetches(), 1);
}

TEST_F(BLFUserInfoDecoderTest, AThreadOutlivingItsJoinNeitherReportsNorRunsOnFreedState)
{
    legend->SetServerLegend(TwoUserLegend(3));
    legend->HoldFetches(true);
    auto callback = std::make_unique<PresenceRecorder>();
    // The log line "still running after 50 ms" below shows that the last argument bounds the wait
    // for the thread.
    auto decoder = std::make_unique<BLFUserInfoDecoder>(callback.get(), "127.0.0.1", legend, 50);
    EXPECT_TRUE(decoder->Decode(NewRecord(3, {0x11})));
    EXPECT_TRUE(decoder->Decode(NewRecord(3, {0x22})));
    ASSERT_TRUE(legend->WaitForFetches(1));

    // Destroying the decoder while its fetch is held makes the join time out. The callback is
    // freed next and the hold lifted only after that, so the surviving thread must not report to
    // it.
    decoder.reset();
    EXPECT_NE(Log().find("\"BLFUserInfoDecoder\" still running after 50 ms"), std::string::npos);
    callback.reset();
    legend->HoldFetches(false);

    // The thread lets go of its state, the legend included, once it has ended.
    WaitUntil([&] { return legend.use_count() == 1; }, 10s);
    EXPECT_EQ(legend.use_count(), 1);
}

}  // namespace
