/*
 * Tests of HistCall's row texts, its orderings by column and its dial checks, and of
 * HistCallsMaster's reports to its viewers. The fixture holds a ScopedUtc, so each test reads
 * times as UTC and the expected texts stay fixed on any machine. The locale test builds its own
 * locale with localedef, so that AM and PM stay visible where strftime gives none. Viewer reports
 * are recorded as strings, so one comparison checks both their order and their content.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCall.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "tests/calls/OwnCallsTestEnv.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

using Lines = std::vector<std::string>;

// Defaults give an inbound call (direction 0), not answered, with start and duration 0, which is
// midnight of 01-01-70 in UTC.
HCStore::HCall Record(std::int32_t id, const std::string& name, const std::string& number, std::int32_t start = 0,
                      std::int32_t duration = 0, std::uint8_t outbound = 0, bool answered = false)
{
    return HCStore::HCall{id, name, number, start, duration, outbound, answered};
}

// Local time is UTC while the object lives.
class ScopedUtc {
public:
    // TZ is set before tzset, so the C library reads UTC as local time from here on.
    ScopedUtc() : zone_(std::in_place, "TZ", std::string("UTC")) { tzset(); }
    ~ScopedUtc()
    {
        // The variable is put back before tzset runs again; in the other order the library would
        // keep reading UTC.
        zone_.reset();
        tzset();
    }

private:
    // The optional lets the destructor end the ScopedEnv before its own final step.
    std::optional<ScopedEnv> zone_;
};

class HistCallTest : public OwnCallsTest {
protected:
    // The member is built with the fixture, so UTC is in force before any test body runs.
    ScopedUtc utc_;
};

TEST_F(HistCallTest, RowTexts)
{
    // Traced from the rows: 75 s gives "(1:15)" and 3725 s gives "(1:02:05)"; start 43200 is noon,
    // "12:00PM". An empty name or number shows "Unknown". Unanswered inbound reads "Missed" and
    // unanswered outbound "No answer". Direction 7 gives an empty direction and "()".
    struct Case {
        HCStore::HCall record;
        const char* name;
        const char* number;
        const char* summary;
        const char* direction;
    } cases[] = {
        {Record(1, "Bob", "301", 0, 75, 0, true), "Bob", "301", "01-01-70 12:00AM    (1:15)", "In"},
        {Record(2, "", "", 1700000000, 0, 0, false), "Unknown", "Unknown", "11-14-23 10:13PM    (Missed)", "In"},
        {Record(3, "Ann", "", 1700000000, 0, 1, false), "Ann", "Unknown", "11-14-23 10:13PM    (No answer)", "Out"},
        {Record(4, "", "5551234", 43200, 3725, 1, true), "Unknown", "5551234", "01-01-70 12:00PM    (1:02:05)", "Out"},
        {Record(5, "Eve", "9", 60, 0, 7, false), "Eve", "9", "01-01-70 12:01AM    ()", ""},
    };
    for (const Case& c : cases) {
        const HistCall call(c.record);
        // Each message carries the record id, so a failure names its row.
        EXPECT_EQ(call.GetNameText(), c.name) << c.record.id;
        EXPECT_EQ(call.GetNumberText(), c.number) << c.record.id;
        EXPECT_EQ(call.GetSummaryText(), c.summary) << c.record.id;
        EXPECT_EQ(call.GetDirectionText(), c.direction) << c.record.id;
    }
}

// The GUI toolkit sets the program's locale to the user's, and in many locales strftime's AM and
// PM are empty. The history's times keep theirs whatever the locale.
TEST_F(HistCallTest, TimeTextShowsAmOrPmInAnyLocale)
{
    ScopedTempFolder locales;
    // localedef compiles the locale into the temporary folder, and LOCPATH makes setlocale look
    // for "noampm" there.
    RunTool({"localedef", "-c", "-i", std::string(DORVANE_TEST_DATA) + "/calls/locale_without_am_pm.src",
             locales.File("noampm")});
    const ScopedEnv path("LOCPATH", locales.Path());
    // The old name is copied into a string, because the pointer setlocale returns may be
    // overwritten by the next call.
    const std::string previous = setlocale(LC_TIME, nullptr);
    if (setlocale(LC_TIME, "noampm") == nullptr)
        GTEST_SKIP() << "localedef could not make the test locale";

    // The buffer starts as "?", so the check below can tell that strftime really wrote an empty
    // AM/PM text.
    char amPm[8] = "?";
    std::tm noon{};
    noon.tm_hour = 12;
    noon.tm_mday = 1;
    noon.tm_year = 70;
    std::strftime(amPm, sizeof amPm, "%p", &noon);
    EXPECT_STREQ(amPm, "") << "the test locale has AM and PM texts";
    EXPECT_EQ(HistCall(Record(1, "Bob", "301", 0, 75, 0, true)).GetSummaryText(), "01-01-70 12:00AM    (1:15)");
    // 43200 + 3540 s is 12:59 in the afternoon, so the expected text needs "PM" even though the
    // locale has none.
    EXPECT_EQ(HistCall(Record(2, "Ann", "302", 43200 + 3540)).GetTimeText(), "01-01-70 12:59PM");

    // LC_TIME is put back so later tests run in the locale they began with.
    setlocale(LC_TIME, previous.c_str());
}

TEST_F(HistCallTest, OrderingsByColumn)
{
    using Order = bool (*)(const HistCall*, const HistCall*);
    struct Case {
        const char* column;
        Order ascending;
        Order descending;
        // Each list is in ascending order with no equal keys, so exactly one sorted order is
        // correct. The name row puts "" first, ignores case and puts "_desk" after the letters.
        // The number row puts "99" before "100" and the letter forms last. The start row shows
        // that a negative time sorts first.
        std::vector<HCStore::HCall> records;  // in ascending order, all different by the key
    } cases[] = {
        {"direction",
         HistCall::LessByDirection,
         HistCall::GreaterByDirection,
         {Record(1, "b", "1", 0, 0, 0), Record(2, "a", "2", 0, 0, 1)}},
        {"name",
         HistCall::LessByName,
         HistCall::GreaterByName,
         {Record(1, "", "1"), Record(2, "alice", "1"), Record(3, "Bob", "1"), Record(4, "carl", "1"),
          Record(5, "_desk", "1")}},
        {"number",
         HistCall::LessByNumber,
         HistCall::GreaterByNumber,
         {Record(1, "x", ""), Record(2, "x", "99"), Record(3, "x", "100"), Record(4, "x", "101"), Record(5, "x", "1a1"),
          Record(6, "x", "1B1")}},
        {"start",
         HistCall::LessByStartTime,
         HistCall::GreaterByStartTime,
         {Record(1, "x", "1", -5), Record(2, "x", "1", 0), Record(3, "x", "1", 1700000000)}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<HistCall>> calls;
        for (const auto& record : c.records)
            calls.push_back(std::make_unique<HistCall>(record));
        std::vector<const HistCall*> sorted;
        // Pointers are pushed in reverse, so the sort has to move every element.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            sorted.push_back(it->get());

        // The ascending order must give back the order of construction, and the descending order
        // below must give its reverse.
        std::sort(sorted.begin(), sorted.end(), c.ascending);
        for (std::size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i], calls[i].get()) << c.column;
        std::sort(sorted.begin(), sorted.end(), c.descending);
        for (std::size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i], calls[calls.size() - 1 - i].get()) << c.column;
    }
    // Equal keys are neither less nor greater.
    const HistCall upper(Record(1, "BOB", "1B")), lower(Record(2, "bob", "1b"));
    EXPECT_FALSE(HistCall::LessByName(&upper, &lower));
    EXPECT_FALSE(HistCall::GreaterByName(&upper, &lower));
    EXPECT_FALSE(HistCall::LessByNumber(&upper, &lower));
    EXPECT_FALSE(HistCall::GreaterByNumber(&upper, &lower));
}

TEST_F(HistCallTest, DialingChecksTheAppearanceAndTheNumber)
{
    // A station call appearance with id "ca1", the kind of object DialNumber needs as its
    // argument; the plain CommandParam below is not one.
    StationCallApp appearance("ca1", "");
    CommandParam notAnAppearance;
    HistCall withNumber(Record(1, "Bob", "301"));
    HistCall withoutNumber(Record(2, "Bob", ""));
    std::string number = "stale";
    // An empty number still counts as an answer: the call returns true and overwrites the old text
    // with "".
    EXPECT_TRUE(withoutNumber.GetDialNumber(number));
    EXPECT_EQ(number, "");
    EXPECT_TRUE(withNumber.CanDialNumber());
    // Without a number the default action is not offered.
    EXPECT_FALSE(withoutNumber.CanPerformDefaultAction());

    // Every case fails, and the log shows which check stopped it. "sent" passes the checks and is
    // refused only by the unauthenticated phone. The default action dials on the call's own
    // appearance, so its case logs the dial's line first and then its own.
    struct Case {
        const char* what;
        std::function<bool()> dial;
        Lines lines;
    } cases[] = {
        {"not an appearance",
         [&] { return withNumber.DialNumber(notAnAppearance); },
         {"DialNumber Bob - 301 FAILED -- SAIDCmdParam not a StationCallApp"}},
        {"no number",
         [&] { return withoutNumber.DialNumber(appearance); },
         {"DialNumber Bob -  FAILED -- not currently in a dialable state"}},
        {"sent",
         [&] { return withNumber.DialNumber(appearance); },
         {"DialNumber Bob - 301 FAILED -- not authenticated"}},
        {"default action without number",
         [&] { return withoutNumber.PerformDefaultAction(); },
         {"PerformDefaultAction Bob -  FAILED -- can not perform default action"}},
        {"default action dials on the own appearance",
         [&] { return withNumber.PerformDefaultAction(); },
         {"DialNumber Bob - 301 FAILED -- not authenticated",
          "PerformDefaultAction Bob - 301 FAILED -- underlying dial commmand failed."}},
    };
    for (const Case& c : cases) {
        // The first call takes the lines logged before the case, so the comparison below sees only
        // the lines of this dial.
        NewLogLines("HistCall", "Error");
        EXPECT_FALSE(c.dial()) << c.what;
        EXPECT_EQ(NewLogLines("HistCall", "Error"), c.lines) << c.what;
    }
}

// ---- The model ----

class RecordingHistViewer : public HistCallsViewer {
public:
    // A change lists the record ids of all calls in their order, so duplicates show up as repeated
    // ids.
    void HistCallsChanged(const std::vector<HistCall*>& calls) override
    {
        std::string text = "changed";
        for (const HistCall* call : calls)
            text += " " + std::to_string(call->GetRecordId());
        events.push_back(text);
    }
    void HistCallAdded(HistCall& call) override { events.push_back("added " + std::to_string(call.GetRecordId())); }
    void HistCallRemoved(HistCall& call) override
    {
        // The name tells which of two records with the same id was removed.
        events.push_back("removed " + std::to_string(call.GetRecordId()) + " " + call.GetName());
    }

    std::vector<std::string> events;
};

TEST_F(HistCallTest, ModelTellsItsViewersOfEveryChange)
{
    HistCallsMaster model;
    RecordingHistViewer viewer;
    model.AddViewer(&viewer);
    // The viewer is added twice, but the expected events hold each change only once.
    model.AddViewer(&viewer);

    // Both records with id 2 are kept, as "changed 1 2 2" shows, and this report follows the empty
    // "changed" at the head of the expected list.
    model.Populate({Record(1, "Ann", "201"), Record(2, "Bob", "202"), Record(2, "Bob again", "202")});
    model.AddHistCall(Record(3, "Cy", "203"));
    // Only one call with id 2 goes, "Bob", which was added first; an id that is not present, such
    // as 42, reports nothing.
    model.DeleteHistCall(2);
    model.DeleteHistCall(42);
    // Clear reports an empty "changed" and leaves no calls behind, including "Bob again".
    model.Clear();
    EXPECT_EQ(viewer.events,
              (std::vector<std::string>{"changed", "changed 1 2 2", "added 3", "removed 2 Bob", "changed"}));
    EXPECT_EQ(model.Count(), 0u);

    model.RemoveViewer(&viewer);
    model.AddHistCall(Record(4, "Di", "204"));
    // A viewer that has been removed gets no report, so the count stays at five.
    EXPECT_EQ(viewer.events.size(), 5u);
}

}  // namespace
