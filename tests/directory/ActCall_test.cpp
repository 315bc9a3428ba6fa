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
    ActCallTest() { tzset(); }
    ~ActCallTest() override
    {
        utc_.reset();
        tzset();
    }

    ActCallBLF Record(const char* origName = "Ann", const char* origNumber = "201") const
    {
        return {.callId = 0x501,
                .state = 2,
                .flag = false,
                .number1 = origNumber,
                .name1 = origName,
                .number2 = "5550100",
                .name2 = "",
                .startTime = static_cast<int>(ServerNow() - 30)};
    }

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
        const ActCall call(Record(c.name, c.number), Clock());
        EXPECT_EQ(call.GetParty1Text(), c.text) << c.name << "/" << c.number;
        EXPECT_EQ(call.GetParty2Text(), "5550100");
    }
}

TEST_F(ActCallTest, UpdateReportsAChangeOfAnyComparedField)
{
    ActCall call(Record(), Clock());
    EXPECT_FALSE(call.Update(Record())) << "an identical record";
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
        ActCall fresh(Record(), Clock());
        ActCallBLF record = Record();
        c.edit(record);
        EXPECT_EQ(fresh.Update(record), c.changed) << c.what;
        EXPECT_FALSE(fresh.Update(record)) << c.what << ", again";
    }
}

TEST_F(ActCallTest, DurationCountsFromWhenTheCallWasFirstReported)
{
    ActCall call(Record(), Clock());
    EXPECT_EQ(call.GetDurationText(), "0:00") << "the 30 s before the first report do not count";
    now_ += 75;
    EXPECT_EQ(call.GetDurationText(), "1:15");
    // A later start time shortens it, and it never goes below zero.
    ActCallBLF later = Record();
    later.startTime += 600;
    call.Update(later);
    EXPECT_EQ(call.GetDurationText(), "0:00");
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
    now_ = kToday;
    for (const auto& c : cases) {
        ActCallBLF record = Record();
        record.startTime = static_cast<int>(c.start);
        const ActCall call(record, Clock());
        EXPECT_EQ(call.GetStartTimeText(), c.text) << c.what;
    }
}

TEST_F(ActCallTest, ComparatorsSortByStartAndByTheShownCallerTexts)
{
    ActCallBLF a = Record("Bob", "");
    ActCallBLF b = Record("", "");  // shows "Unknown"
    ActCallBLF c = Record("Bo", "");
    b.startTime -= 10;
    c.startTime += 10;
    const ActCall bob(a, Clock()), unknown(b, Clock()), bo(c, Clock());
    std::vector<const ActCall*> calls = {&bob, &unknown, &bo};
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
    EXPECT_FALSE(ActCall::LessByDestCID(&bob, &bo));
    EXPECT_FALSE(ActCall::GreaterByDestCID(&bob, &bo));
}

}  // namespace
