/*
 * Tests ActCallsMaster, which keeps active calls by call id from batches of ActCallBLF records and
 * tells each registered ActCallsViewer of added, changed and removed calls. Records in a batch are
 * applied in order, and a record with state 0 ends its call. The mode given to the constructor
 * decides whether calls are kept with caller texts, without them, or not at all.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsMaster.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/directory/CallQsTestEnv.h"

namespace {

using Events = std::vector<std::string>;

// Writes down every report with the call's id and what it shows, and checks that a removed call
// is still whole while the viewers hear of it.
class RecordingActCallsViewer : public ActCallsViewer {
public:
    void ActCallAdded(ActCall* call) override { events.push_back("added:" + Describe(call)); }
    void ActCallRemoved(ActCall* call) override { events.push_back("removed:" + Describe(call)); }
    void ActCallChanged(ActCall* call) override { events.push_back("changed:" + Describe(call)); }

    static std::string Describe(const ActCall* call)
    {
        return std::to_string(call->GetCallId()) + " " + call->GetParty1Text() + " > " + call->GetParty2Text();
    }

    Events Take() { return std::exchange(events, {}); }

    Events events;
};

// All records share the numbers and the start time, so only the id, the state and the names tell
// them apart.
ActCallBLF Call(int id, int state, const char* from = "Ann", const char* to = "Bob")
{
    return {.callId = id,
            .state = state,
            .number1 = "201",
            .name1 = from,
            .number2 = "202",
            .name2 = to,
            .startTime = 1'699'999'000};
}

class ActCallsMasterTest : public CallQsTest {
protected:
    // The default mode keeps caller texts; the subclasses below pass other modes.
    explicit ActCallsMasterTest(std::uint8_t viewable = ActCallsMaster::kViewableWithCallerIds) : master_(viewable)
    {
        master_.AddViewer(&viewer_);
    }

    RecordingActCallsViewer viewer_;
    ActCallsMaster master_;
};

TEST_F(ActCallsMasterTest, RecordsMakeChangeAndEndCallsInTheirOrder)
{
    // Trace: 1 is added; 9 is unknown and ended, so it is dropped; 2 is added; the second record
    // for 1 matches; the last changes 1's state and destination name.
    master_.UpdateBLFCalls({Call(1, 2), Call(9, 0), Call(2, 1, "Cy", "Dee"), Call(1, 2), Call(1, 3, "Ann", "Eve")});
    EXPECT_EQ(viewer_.Take(), (Events{"added:1 Ann (201) > Bob (202)", "added:2 Cy (201) > Dee (202)",
                                      "changed:1 Ann (201) > Eve (202)"}))
        << "an unknown call that ended, and an identical record, tell nobody";
    EXPECT_EQ(master_.Count(), 2u);

    // Two records for a new id: the first makes the call, the second ends it.
    master_.UpdateBLFCalls({Call(3, 1), Call(3, 0), Call(2, 0)});
    EXPECT_EQ(viewer_.Take(), (Events{"added:3 Ann (201) > Bob (202)", "removed:3 Ann (201) > Bob (202)",
                                      "removed:2 Cy (201) > Dee (202)"}));
    ASSERT_EQ(master_.Count(), 1u);
    EXPECT_NE(master_.Find(1), nullptr);
    EXPECT_EQ(master_.Find(2), nullptr);

    // Clear reports every call that remains as removed.
    master_.Clear();
    EXPECT_EQ(viewer_.Take(), Events{"removed:1 Ann (201) > Eve (202)"});
    EXPECT_EQ(master_.Count(), 0u);
}

TEST_F(ActCallsMasterTest, AViewerAddedTwiceHearsTwiceAndOneRemovalTakesBoth)
{
    RecordingActCallsViewer late;
    master_.UpdateBLFCalls({Call(1, 2)});
    // Registering twice is not deduplicated here, so one change reaches late twice.
    master_.AddViewer(&late);
    master_.AddViewer(&late);
    EXPECT_EQ(late.Take(), Events{}) << "a new viewer is not told of existing calls";
    master_.UpdateBLFCalls({Call(1, 3)});
    EXPECT_EQ(late.Take().size(), 2u);
    master_.RemoveViewer(&late);
    master_.UpdateBLFCalls({Call(1, 0)});
    EXPECT_EQ(late.Take(), Events{});
    // viewer_ heard the add, the change and the removal.
    EXPECT_EQ(viewer_.Take().size(), 3u);
}

class ActCallsWithoutCallerIdsTest : public ActCallsMasterTest {
protected:
    // Mode 1 is one of the values that keep calls without their callers.
    ActCallsWithoutCallerIdsTest() : ActCallsMasterTest(1) {}
};

// Any value other than 0 and 2 shows the calls without their callers: the model keeps no caller
// text, so nothing can show them or sort by them.
TEST_F(ActCallsWithoutCallerIdsTest, CallsAreKeptWithoutAnyCallerText)
{
    master_.UpdateBLFCalls({Call(1, 2)});
    EXPECT_EQ(viewer_.Take(), Events{"added:1 Unknown > Unknown"});
    // Only the names differ, and they are not kept, so nothing is reported.
    master_.UpdateBLFCalls({Call(1, 2, "Someone else", "Another")});
    EXPECT_EQ(viewer_.Take(), Events{}) << "a change of hidden texts is no change";
    // A state change is still reported.
    master_.UpdateBLFCalls({Call(1, 3)});
    EXPECT_EQ(viewer_.Take(), Events{"changed:1 Unknown > Unknown"});
}

class ActCallsNotViewableTest : public ActCallsMasterTest {
protected:
    ActCallsNotViewableTest() : ActCallsMasterTest(ActCallsMaster::kNotViewable) {}
};

TEST_F(ActCallsNotViewableTest, NoCallIsKept)
{
    // In this mode the records are dropped: no event and no stored call.
    master_.UpdateBLFCalls({Call(1, 2), Call(2, 1)});
    EXPECT_EQ(viewer_.Take(), Events{});
    EXPECT_EQ(master_.Count(), 0u);
}

}  // namespace
