/*
 * Tests the parking-orbit element and its master list. Parked records are fed through UpdateBLF,
 * and the tests check which of them count as changes and which leave the orbit occupied. They also
 * check the caller text and the parked-time text, which runs on the server's clock or, without a
 * park time, from when this client saw the call. Further tests check the error lines logged by
 * failed dials and the order the comparators give. The master tests check the id order of its list
 * and the notes told to each viewer. The fixture's clock (now_, kNow) and its NewErrors log come
 * from ElementTest.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrbsMaster.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "tests/directory/ElementTestEnv.h"

namespace {

using PkgOrbTest = ElementTest;

// The state the tests use for an occupied orbit; the steps below show 0 and 4 read as empty.
constexpr int kHoldsCall = 3;

// Field order is node id, state, caller number (text1), caller name (text2), parker extension,
// then park time, as the getters checked below confirm.
PkgOrbBLF Parked(int nodeId, std::string number, std::string name, int parker, std::int64_t time)
{
    return PkgOrbBLF{nodeId, kHoldsCall, std::move(number), std::move(name), parker, time};
}

// The parking-orbits tab as the model sees it: each call as one line.
class RecordingPkgOrbsViewer : public PkgOrbsViewer {
public:
    // One line per list notification: "list" followed by the orbit numbers in the order the master
    // passes them.
    void PkgOrbsChanged(const std::vector<PkgOrb*>& pkgOrbs) override
    {
        std::string line = "list";
        for (const PkgOrb* orbit : pkgOrbs) {
            line += " " + orbit->GetNumber();
        }
        calls.push_back(line);
    }
    void PkgOrbChanged(PkgOrb* orbit) override
    {
        calls.push_back("changed " + orbit->GetNumber() + (orbit->IsOccupied() ? " occupied " : " empty ") +
                        orbit->GetCallerIDText());
    }
    std::vector<std::string> calls;
};

TEST_F(PkgOrbTest, RecordsMoveTheOrbitAndEveryValueCountsAsAChange)
{
    PkgOrb orbit("701");
    struct Step {
        const char* what;
        PkgOrbBLF record;
        bool changed;
        bool occupied;
    };
    // Every step goes to the same orbit, so "changed" is judged against the step before. The last
    // step moves the state from 0 to 4 with the same values, and since both states are empty this
    // is no change.
    const Step steps[] = {
        {"a call is parked", Parked(5, "301", "Bob", 201, kNow - 10), true, true},
        {"the same record again", Parked(5, "301", "Bob", 201, kNow - 10), false, true},
        {"only the parker changes", Parked(5, "301", "Bob", 202, kNow - 10), true, true},
        {"only the park time changes", Parked(5, "301", "Bob", 202, kNow - 5), true, true},
        {"only the caller name changes", Parked(5, "301", "Robert", 202, kNow - 5), true, true},
        {"the call leaves, texts unchanged", PkgOrbBLF{5, 0, "301", "Robert", 202, kNow - 5}, true, false},
        {"state 4 is empty too", PkgOrbBLF{5, 4, "301", "Robert", 202, kNow - 5}, false, false},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(orbit.UpdateBLF(step.record), step.changed) << step.what;
        EXPECT_EQ(orbit.IsOccupied(), step.occupied) << step.what;
        EXPECT_EQ(orbit.CanDialNumber(), step.occupied) << step.what;
        EXPECT_EQ(orbit.CanPerformDefaultAction(), step.occupied) << step.what;
        // The values are those of the last record, whatever its state.
        EXPECT_EQ(orbit.GetCallerNumber(), step.record.text1) << step.what;
        EXPECT_EQ(orbit.GetCallerName(), step.record.text2) << step.what;
        EXPECT_EQ(orbit.GetParkerExt(), step.record.parkerExt) << step.what;
        EXPECT_EQ(orbit.GetParkTime(), step.record.parkedTime) << step.what;
    }
    // The dial number is the orbit's own number, not the parked caller's.
    std::string number;
    EXPECT_TRUE(orbit.GetDialNumber(number));
    EXPECT_EQ(number, "701");
    EXPECT_EQ(orbit.GetDescription(), "extension[701]");
    // An orbit offers neither answer nor blind transfer.
    EXPECT_FALSE(orbit.CanAnswer());
    EXPECT_FALSE(orbit.SupportsBlindXfr());
}

TEST_F(PkgOrbTest, CallerTextShowsWhatTheRecordCarries)
{
    struct Case {
        const char* number;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"301", "Bob", "Bob (301)"},
        {"301", "", "301"},
        {"", "Bob", "Bob"},
        {"", "", "Unknown caller"},
    };
    for (const Case& c : cases) {
        // A fresh orbit for each case, so no text is left over from the case before.
        PkgOrb orbit("701");
        orbit.UpdateBLF(Parked(5, c.number, c.name, 201, kNow));
        EXPECT_EQ(orbit.GetCallerIDText(), c.expected) << c.number << "/" << c.name;
    }
}

TEST_F(PkgOrbTest, ParkedTimeRunsOnTheServerClock)
{
    struct Case {
        const char* what;
        std::int64_t parkTime;
        const char* expected;
    };
    // Times of an hour or more read h:mm:ss, as 3725 s gives 1:02:05, and shorter ones read m:ss.
    // A park time ahead of the clock reads 0:00 rather than a negative time.
    const Case cases[] = {
        {"parked 3725 seconds ago", kNow - 3725, "1:02:05"},
        {"parked 65 seconds ago", kNow - 65, "1:05"},
        {"parked just now", kNow, "0:00"},
        {"a park time ahead of the clock", kNow + 30, "0:00"},
    };
    for (const Case& c : cases) {
        PkgOrb orbit("701");
        orbit.UpdateBLF(Parked(5, "301", "Bob", 201, c.parkTime));
        EXPECT_EQ(orbit.GetParkedTimeText(), c.expected) << c.what;
    }

    // The PC clock runs 100 s ahead of the server: the server's time decides.
    now_ = kNow + 100;
    // The PC reads kNow+100 while the server reports kNow, a difference of 100 s. After 65 s more,
    // the server's time is kNow+65, so a call parked at kNow shows 1:05; counted on the PC's clock
    // it would show 2:45.
    ServerTimeDiff::Instance().SetServerTime(kNow);
    now_ += 65;
    PkgOrb orbit("701");
    orbit.UpdateBLF(Parked(5, "301", "Bob", 201, kNow));
    EXPECT_EQ(orbit.GetParkedTimeText(), "1:05");
}

TEST_F(PkgOrbTest, OccupiedWithoutParkTimeCountsFromWhenItWasSeen)
{
    PkgOrb orbit("701");
    // A park time of 0 means none, so the start becomes a boot-clock mark of when this client saw
    // the orbit taken.
    orbit.UpdateBLF(Parked(5, "301", "Bob", 201, 0));
    EXPECT_EQ(orbit.GetParkedSince(), RunningSince::BootMark(kNow)) << "a mark of when this client saw it taken";
    now_ += 65;
    EXPECT_EQ(orbit.GetParkedTimeText(), "1:05");
    // A later record for the same parked call keeps the start.
    orbit.UpdateBLF(Parked(5, "301", "Robert", 201, 0));
    EXPECT_EQ(orbit.GetParkedTimeText(), "1:05");
    // Empty, then taken again: a new start.
    orbit.UpdateBLF(PkgOrbBLF{5, 0, "", "", 0, 0});
    now_ += 10;
    orbit.UpdateBLF(Parked(5, "302", "Carol", 202, 0));
    // The orbit emptied in between, so the new call starts its own count: 0:00 even though 10 s
    // passed.
    EXPECT_EQ(orbit.GetParkedTimeText(), "0:00");
    // A real park time wins again.
    orbit.UpdateBLF(Parked(5, "302", "Carol", 202, now_ - 20));
    // A record with a real park time replaces the seen-at mark: now_ - 20 gives 0:20.
    EXPECT_EQ(orbit.GetParkedTimeText(), "0:20");
}

TEST_F(PkgOrbTest, FailedDialsLogTheirLines)
{
    PkgOrb empty("701");
    PkgOrb occupied("702");
    occupied.UpdateBLF(Parked(6, "301", "Bob", 201, kNow));
    PkgOrb other("703");
    // This appearance is the parameter the dial needs; another orbit passed in its place fails on
    // the type check.
    StationCallApp appearance("ca1", "");

    struct Case {
        const char* what;
        bool result;
        std::vector<std::string> lines;
    };
    // Braced lists run in order, so the lines come back in the order of the cases.
    const Case cases[] = {
        {"a parameter that is not a call appearance",
         occupied.DialNumber(other),
         {"DialNumber extension[702] FAILED -- SAIDCmdParam not a StationCallApp"}},
        {"an empty orbit",
         empty.DialNumber(appearance),
         {"DialNumber extension[701] FAILED -- not currently in a dialable state"}},
        {"a dial the phone link refuses",
         occupied.DialNumber(appearance),
         {"DialNumber extension[702] FAILED -- not authenticated"}},
        {"the default action on an empty orbit",
         empty.PerformDefaultAction(),
         {"PerformDefaultAction extension[701] FAILED -- can not perform default action"}},
        {"the default action the phone link refuses",
         occupied.PerformDefaultAction(),
         {"DialNumber extension[702] FAILED -- not authenticated",
          "PerformDefaultAction extension[702] FAILED -- underlying dial commmand failed."}},
    };
    // The last case logs two lines, the inner dial's failure first and then the default action's
    // own.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    }
    // Every line PkgOrb logged during these cases must match, in the same order.
    EXPECT_EQ(NewErrors("PkgOrb"), expected);
}

TEST_F(PkgOrbTest, ComparatorsOrderNumbersCallersAndParkTimes)
{
    PkgOrb o701("701");
    PkgOrb o70("70");
    PkgOrb o702("702");
    o701.UpdateBLF(Parked(1, "301", "Bob", 201, kNow - 50));
    o70.UpdateBLF(Parked(2, "302", "Bob", 201, kNow - 10));
    o702.UpdateBLF(Parked(3, "100", "bob", 201, kNow - 90));

    struct Case {
        const char* what;
        bool (*compare)(const PkgOrb*, const PkgOrb*);
        const PkgOrb* first;
        const PkgOrb* second;
        bool expected;
    };
    // "70" sorts before "701" because a number that is the start of another comes first. With
    // equal names, the caller numbers decide (301 before 302), and "Bob" sorts before "bob". An
    // orbit compared with itself is not less. The earliest park time (kNow-90, o702) comes first
    // ascending, and the latest (kNow-10, o70) comes first descending.
    const Case cases[] = {
        {"a number that begins another first", PkgOrb::LessByNumber, &o70, &o701, true},
        {"numbers ascending", PkgOrb::LessByNumber, &o701, &o702, true},
        {"numbers descending", PkgOrb::GreaterByNumber, &o702, &o70, true},
        {"equal names: caller numbers decide", PkgOrb::LessByCaller, &o701, &o70, true},
        {"names case-sensitive: Bob before bob", PkgOrb::LessByCaller, &o70, &o702, true},
        {"descending callers", PkgOrb::GreaterByCaller, &o70, &o701, true},
        {"equal callers", PkgOrb::LessByCaller, &o701, &o701, false},
        {"parked first comes first", PkgOrb::LessByParkTime, &o702, &o701, true},
        {"descending park times", PkgOrb::GreaterByParkTime, &o70, &o701, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.compare(c.first, c.second), c.expected) << c.what;
    }
}

TEST_F(PkgOrbTest, MasterListsByIdAndTellsEveryChangeOnce)
{
    const CfgParkingOrbit second{12, "702"};
    const CfgParkingOrbit first{11, "701"};
    // This shares id 11 with "701", which is listed ahead of it; only 701 appears in the list, so
    // the later duplicate is dropped.
    const CfgParkingOrbit sameId{11, "799"};
    PkgOrbsMaster master;
    RecordingPkgOrbsViewer viewer;
    master.AddViewer(&viewer);
    // The viewer is added twice, yet each note arrives once, so a second add of the same viewer
    // has no effect.
    master.AddViewer(&viewer);
    master.Populate({&second, &first, &sameId});
    // Of these five records, only the first and the last are told. Id 99 has no orbit, the repeat
    // brings nothing new, and orbit 12 was already empty. The last empties 701 but keeps its
    // caller text.
    master.UpdateBLFNodes({
        Parked(11, "301", "Bob", 201, kNow),
        Parked(99, "302", "Carol", 201, kNow),  // no orbit of the configuration
        Parked(11, "301", "Bob", 201, kNow),    // nothing new
        PkgOrbBLF{12, 0, "", "", 0, 0},         // as it was
        PkgOrbBLF{11, 0, "301", "Bob", 201, kNow},
    });
    const std::vector<std::string> expected = {"list 701 702", "changed 701 occupied Bob (301)",
                                               "changed 701 empty Bob (301)"};
    EXPECT_EQ(viewer.calls, expected);
}

TEST_F(PkgOrbTest, MasterTellsAnEmptyRepopulationOnlyWhenOrbitsWereShown)
{
    const CfgParkingOrbit orbit{11, "701"};
    PkgOrbsMaster master;
    RecordingPkgOrbsViewer viewer;
    RecordingPkgOrbsViewer removed;
    master.AddViewer(&viewer);
    master.AddViewer(&removed);
    master.RemoveViewer(&removed);
    // With no orbits shown yet, an empty population tells nothing; once 701 was shown, the empty
    // one that follows is told as a bare "list".
    master.Populate({});
    EXPECT_TRUE(viewer.calls.empty());
    master.Populate({&orbit});
    master.Populate({});
    const std::vector<std::string> expected = {"list 701", "list"};
    EXPECT_EQ(viewer.calls, expected);
    // The removed viewer heard none of these populations.
    EXPECT_TRUE(removed.calls.empty());
}

}  // namespace
