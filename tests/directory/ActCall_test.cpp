/*
 * Tests ActCall, the model of one active call built from an ActCallBLF record: how it words its
 * two parties, which record fields Update compares, how its duration counts against the server
 * clock, how its start time is formatted, and how its static comparators order calls. The fixture
 * pins TZ to UTC for every test so the formatted local times are fixed. Tests make time pass by
 * moving now_ from CallQsTest, which ServerNow reads.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "tests/directory/CallQsTestEnv.h"
#include "tests/support/ScopedEnv.h"

namespace {

class ActCallTest : public CallQsTest {
protected:
    // utc_ is set before the constructor body runs, so tzset here makes the C library reread TZ as
    // UTC.
    ActCallTest() { tzset(); }
    ~ActCallTest() override
    {
        // Ending the override before tzset matters: the other order would leave the library on UTC
        // for later tests.
        utc_.reset();
        tzset();
    }

    // By default the call started 30 s before server now and has a destination number but no
    // destination name, so its party 2 text is the bare number.
    ActCallBLF Record(const char* origName = "Ann", const char* origNumber = "201") const
    {
        return {.callId = 0x501,
                .state = 2,
                .flag = false,
                .number1 = origNumber,
                .name1 = origName,
                .number2 = "5550100",
                .name2 = "",
                .startTime = ServerNow() - 30};
    }

    // Held in an optional so the destructor can end the override at a chosen point.
    std::optional<ScopedEnv> utc_{std::in_place, "TZ", std::string("UTC")};
};

TEST_F(ActCallTest, PartyTextsNameBothSidesOrTheUnknownText)
{
    const struct {
        const char* name;
        const char* number;
        const char* text;
    } cases[] = {
        {"Ann", "201", "Ann (201)"},
        {"Ann", "", "Ann"},
        {"", "201", "201"},
        {"", "", "Unknown"},
    };
    for (const auto& c : cases) {
        // Only the originating fields vary, so party 2 stays the same in every case.
        const ActCall call(Record(c.name, c.number));
        EXPECT_EQ(call.GetParty1Text(), c.text) << c.name << "/" << c.number;
        EXPECT_EQ(call.GetParty2Text(), "5550100");
    }
}

TEST_F(ActCallTest, UpdateReportsAChangeOfAnyComparedField)
{
    ActCall call(Record());
    EXPECT_FALSE(call.Update(Record())) << "an identical record";
    // Each case edits one field of a fresh record. A second Update with that same record must
    // report no change, so Update keeps what it compared.
    const struct {
        const char* what;
        void (*edit)(ActCallBLF&);
        bool changed;
    } cases[] = {
        {"state", [](ActCallBLF& r) { r.state = 3; }, true},
        {"flag only", [](ActCallBLF& r) { r.flag = true; }, true},
        {"originating number", [](ActCallBLF& r) { r.number1 = "202"; }, true},
        {"originating name", [](ActCallBLF& r) { r.name1 = "Anne"; }, true},
        {"destination number", [](ActCallBLF& r) { r.number2 = "5550101"; }, true},
        {"destination name", [](ActCallBLF& r) { r.name2 = "Shop"; }, true},
        {"start time", [](ActCallBLF& r) { r.startTime -= 1; }, true},
        {"duration is not compared", [](ActCallBLF& r) { r.duration = 99; }, false},
    };
    for (const auto& c : cases) {
        ActCall fresh(Record());
        ActCallBLF record = Record();
        c.edit(record);
        EXPECT_EQ(fresh.Update(record), c.changed) << c.what;
        EXPECT_FALSE(fresh.Update(record)) << c.what << ", again";
    }
}

// Trace: 30 s old when built gives "0:30"; 75 s more gives 105 s, "1:45"; a start 600 s later
// would make it negative, and it shows "0:00".
TEST_F(ActCallTest, DurationCountsFromTheStartOfACallThatRanBeforeItWasFirstReported)
{
    ActCall call(Record());
    EXPECT_EQ(call.GetDurationText(), "0:30") << "it had run 30 s when first reported";
    now_ += 75;
    EXPECT_EQ(call.GetDurationText(), "1:45");
    // A later start time shortens it, and it never goes below zero.
    ActCallBLF later = Record();
    later.startTime += 600;
    call.Update(later);
    EXPECT_EQ(call.GetDurationText(), "0:00");
}

TEST_F(ActCallTest, DurationOfACallSeenInItsFirstSecondsCountsFromThen)
{
    // Starts 0 s, 1 s and FirstSight::kFirstSeconds ago, and one an hour in the future, all count
    // from the moment the call was built. So the limit counts as within the first seconds.
    for (const std::int64_t startedAgo :
         {std::int64_t{0}, std::int64_t{1}, FirstSight::kFirstSeconds, std::int64_t{-3600}}) {
        SCOPED_TRACE(startedAgo);
        ActCallBLF record = Record();
        record.startTime = ServerNow() - startedAgo;
        ActCall call(record);
        EXPECT_EQ(call.GetDurationText(), "0:00");
        now_ += 75;
        // 75 s after first sight, "1:15"; moving the start 20 s later then takes 20 s off, giving
        // 55 s.
        EXPECT_EQ(call.GetDurationText(), "1:15");
        // A start time 20 s later shortens it by as much.
        record.startTime += 20;
        call.Update(record);
        EXPECT_EQ(call.GetDurationText(), "0:55");
    }
}

// The start time in local time (UTC here), with the date unless it lies on today's day of the year.
TEST_F(ActCallTest, StartTimeTextShowsTheDateOnlyForAnotherDayOfTheYear)
{
    // 2023-11-14 22:13:20 UTC.
    constexpr std::int64_t kToday = 1'700'000'000;
    const struct {
        const char* what;
        std::int64_t start;
        const char* text;
    } cases[] = {
        {"earlier today", kToday - 3600, "09:13:20 PM"},
        {"yesterday, same time of day", kToday - 86400, "11-13-23 10:13:20 PM"},
        {"same day of an earlier year", kToday - 365 * 86400, "10:13:20 PM"},
        {"early morning", kToday - 22 * 3600, "12:13:20 AM"},
    };
    // This fixes today as the day of kToday for every case.
    now_ = kToday;
    for (const auto& c : cases) {
        ActCallBLF record = Record();
        record.startTime = c.start;
        const ActCall call(record);
        EXPECT_EQ(call.GetStartTimeText(), c.text) << c.what;
    }
}

// The start is a server time, so "today" is the server's: a PC whose calendar is a day off shows
// no date for a call of the server's day.
TEST_F(ActCallTest, StartTimeTextTakesTodayFromTheServersClock)
{
    // 2023-11-14 22:13:20 UTC.
    constexpr std::int64_t kToday = 1'700'000'000;
    std::int64_t boot = 5000;
    for (const std::int64_t calendarOff : {86'400, -86'400}) {
        SCOPED_TRACE(calendarOff);
        // The PC's clock is a day ahead and then a day behind, while the boot clock stays fixed.
        // Telling the server time kToday makes the server's now kToday in both passes.
        ServerTimeDiff::Instance().SetClocks({[=] { return kToday + calendarOff; }, [&boot] { return boot; }});
        ServerTimeDiff::Instance().SetServerTime(kToday);
        ActCallBLF record = Record();
        record.startTime = kToday - 3600;
        // An hour earlier on the server's day shows no date, whatever the PC's calendar says.
        EXPECT_EQ(ActCall(record).GetStartTimeText(), "09:13:20 PM");
    }
}

// b starts 10 s earlier and c 10 s later. The caller texts sort by bytes, "Bo" < "Bob" <
// "Unknown", and the Greater forms give the reverse.
TEST_F(ActCallTest, ComparatorsSortByStartAndByTheShownCallerTexts)
{
    ActCallBLF a = Record("Bob", "");
    ActCallBLF b = Record("", "");  // shows "Unknown"
    ActCallBLF c = Record("Bo", "");
    b.startTime -= 10;
    c.startTime += 10;
    const ActCall bob(a), unknown(b), bo(c);
    std::vector<const ActCall*> calls = {&bob, &unknown, &bo};
    // calls is reused, so each sort starts from the order the last one left.
    const auto sorted = [&](bool (*less)(const ActCall*, const ActCall*)) {
        std::stable_sort(calls.begin(), calls.end(), less);
        std::string texts;
        for (const ActCall* call : calls)
            texts += call->GetParty1Text() + " ";
        return texts;
    };
    EXPECT_EQ(sorted(ActCall::LessByOrigCID), "Bo Bob Unknown ");
    EXPECT_EQ(sorted(ActCall::GreaterByOrigCID), "Unknown Bob Bo ");
    EXPECT_EQ(sorted(ActCall::LessByStart), "Unknown Bob Bo ");
    EXPECT_EQ(sorted(ActCall::GreaterByStart), "Bo Bob Unknown ");
    // Both calls have the same destination text, so neither comparator puts one before the other.
    EXPECT_FALSE(ActCall::LessByDestCID(&bob, &bo));
    EXPECT_FALSE(ActCall::GreaterByDestCID(&bob, &bo));
}

}  // namespace
