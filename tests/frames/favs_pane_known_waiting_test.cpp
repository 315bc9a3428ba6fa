// A call queue or call monitor ticked in the selection dialog shows at once the calls the
// call-queues and call-monitors panes show waiting there: the busy-lamp field reports a node only
// when it changes, so a favourite made after the report must take the count reported before.
#include <gtest/gtest.h>

#include <QListWidget>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/presentation/frames/FavDispElems.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "tests/directory/DecodedBLFRecords.h"
#include "tests/frames/FavsDialogTicks.h"
#include "tests/frames/FavsPaneTest.h"
#include "tests/support_qt/Artefacts.h"
#include "tools/sim/SiteActivity.h"

namespace {

constexpr dvsim::NodeId kSales = 9001;  // queue Sales
constexpr dvsim::NodeId kLobby = 9100;  // monitor Lobby
constexpr std::uint8_t kMonitorWaiting = 1;

// The call-monitors pane as far as this test reads it: the model's monitors.
struct MonitorsShown : CallMonsViewer {
    void CallMonsChanged(const std::vector<CallMon*>& monitors) override { list = monitors; }
    void CallMonChanged(CallMon*) override {}
    std::vector<CallMon*> list;
};

// The queues and monitors models filled, and the favourites pane shown.
class FavsPaneKnownWaitingTest : public FavsPaneTest {
protected:
    FavsPaneKnownWaitingTest()
    {
        std::vector<const CfgCallQueue*> queues;
        std::vector<const CfgCallMonitor*> monitors;
        EXPECT_TRUE(config_->GetCallQueues(queues) && config_->GetCallMonitors(monitors));
        models_->callQs.Populate(queues);
        models_->callMons.AddViewer(&monitors_);
        models_->callMons.Populate(monitors);
        site_.callQueues.push_back({kSales, "Sales", "*71", "600"});
        ShowPane();
    }

    ~FavsPaneKnownWaitingTest() override { models_->callMons.RemoveViewer(&monitors_); }

    // The simulated site's queue node and the monitor node with this many calls, as the client
    // decodes them, through the router.
    void Report(std::uint8_t monitorCalls)
    {
        models_->router.RouteNodes({Decoded({dvsim::CallQueueNodeState(site_, kSales)}),
                                    Decoded({{kLobby, kMonitorWaiting, 0, {dvsim::U8Tlv(6, monitorCalls)}}})});
    }

    // The favourites pane's row of the element; null when there is none.
    template <class Row>
    const Row* FavRow(const CommandParam* element)
    {
        return dynamic_cast<const Row*>(frame_.RowOf(element));
    }

    dvsim::Site site_;
    MonitorsShown monitors_;
};

TEST_F(FavsPaneKnownWaitingTest, AQueueAndAMonitorTickedWhileCallsWaitShowThemInThePaneAtOnce)
{
    for (const std::int64_t waited : {90, 60, 30})
        ASSERT_TRUE(dvsim::QueueCallArrives(site_, kSales, static_cast<std::uint32_t>(kNow - waited)));
    Report(2);
    const CallQ* tabQueue = models_->callQs.Find(kSales);
    ASSERT_NE(tabQueue, nullptr);
    ASSERT_EQ(monitors_.list.size(), 1u);
    ASSERT_EQ(tabQueue->GetWaitingCount(), 3);
    ASSERT_EQ(monitors_.list.front()->GetWaitingCount(), 2);
    ASSERT_EQ(frame_.GetRowCount(), 0);

    ASSERT_NO_FATAL_FAILURE(TickAndAccept({"Sales", "Lobby"}));
    SaveArtefact(frame_, "favs_pane_known_waiting");

    FavsMgr& manager = FavsMgr::Instance();
    ASSERT_EQ(manager.GetFavCallQs().size(), 1u);
    ASSERT_EQ(manager.GetFavCallMons().size(), 1u);
    const CallQ* queue = manager.GetFavCallQs().front();
    const CallMon* monitor = manager.GetFavCallMons().front();
    EXPECT_EQ(queue->GetWaitingCount(), tabQueue->GetWaitingCount());
    EXPECT_EQ(monitor->GetWaitingCount(), monitors_.list.front()->GetWaitingCount());
    ASSERT_NE(FavRow<FavCallQsDispElem>(queue), nullptr);
    ASSERT_NE(FavRow<FavCallMonsDispElem>(monitor), nullptr);
    EXPECT_EQ(FavRow<FavCallQsDispElem>(queue)->BackgroundColour(), look::ExtensionRinging());
    EXPECT_EQ(FavRow<FavCallMonsDispElem>(monitor)->BackgroundColour(), look::ExtensionRinging());

    // The calls leave: the next report reaches the favourites as a change.
    while (dvsim::QueueCallLeaves(site_, kSales)) {
    }
    Report(0);
    EXPECT_EQ(queue->GetWaitingCount(), 0);
    EXPECT_EQ(monitor->GetWaitingCount(), 0);
    EXPECT_EQ(FavRow<FavCallQsDispElem>(queue)->BackgroundColour(), look::ListRow());
    EXPECT_EQ(FavRow<FavCallMonsDispElem>(monitor)->BackgroundColour(), look::ListRow());
}

}  // namespace
