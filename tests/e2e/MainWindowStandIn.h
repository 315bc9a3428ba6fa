#pragma once
// The part of the main window that the own-call end-to-end tests need: its window, the
// phone-control, my-calls, history-store and busy-lamp callback managers registered as the
// window registers them, the my-calls and history models, and the dispatch of every message they
// post, as the window's handlers do it. The test thread plays the GUI thread and pumps the
// messages.
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStoreCBMgr.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "tests/support/TestWindow.h"

// What the history pane would show of one call.
struct HistRow {
    std::int32_t id = 0;
    std::string name;
    std::string number;
    std::uint8_t outbound = 0;
    bool answered = false;
    std::int64_t duration = 0;
};

class MainWindowStandIn final : private HistCallsViewer, private MyCallsViewer {
public:
    // Registers with the phone-control callback manager, which outlives it, as the window's main
    // window. Made once the phone has welcomed the PC: the model reads the own extensions then.
    // The my-calls model runs on the given clock.
    MainWindowStandIn(PhoneControlCBMgr& phoneCallbacks, MyCall::Clock clock);
    ~MainWindowStandIn();
    MainWindowStandIn(const MainWindowStandIn&) = delete;
    MainWindowStandIn& operator=(const MainWindowStandIn&) = delete;

    platform::WindowHandle Handle() const { return main_.Handle(); }
    // The manager a busy-lamp client reports to; the client must go before the stand-in.
    BLFNCListenerCBMgr& BusyLampCallbacks() { return busyLampCallbacks_; }
    MyCallsMaster& MyCalls() { return myCalls_; }

    // Handles the window's messages until done() holds, waiting up to 10 s for each; false when
    // it never came to hold.
    bool PumpUntil(const std::function<bool()>& done);
    // The parking orbits of the configuration: the model's orbit numbers, and the node ids whose
    // busy-lamp reports go to the model.
    void SetParkingOrbits(const std::vector<const CfgParkingOrbit*>& orbits);
    // The parked call of the orbit, or null.
    MyCall* ParkedCall(std::uint32_t orbitId) { return myCalls_.FindParkedCall(orbitId); }

    // The listed phone call with this id, or null.
    MyCall* Call(std::uint32_t callId) { return myCalls_.FindCall(callId); }
    std::uint8_t StateOf(std::uint32_t callId) { return Call(callId) != nullptr ? Call(callId)->GetState() : 0xFF; }
    // The model's notifications, as "added <description>", "changed <description> state <state>"
    // and "removed <description>".
    const std::vector<std::string>& CallEvents() const { return callEvents_; }
    const std::vector<HistRow>& HistoryRows() const { return historyRows_; }
    const std::vector<RecCallHasEndedParams>& RecordingEnds() const { return recordingEnds_; }

private:
    void Dispatch(const TestWindow::Msg& message);
    void HandlePhoneReport(std::uint32_t message, std::uint32_t id);
    // The busy-lamp nodes of one report, as the window hands the parking orbits to the model.
    void HandleBLFNodes(const std::vector<BLFNodeInfo>& nodes);

    void HistCallsChanged(const std::vector<HistCall*>& calls) override;
    void HistCallAdded(HistCall& call) override;
    void HistCallRemoved(HistCall& call) override;
    void CallAdded(MyCall& call) override;
    void CallRemoved(MyCall& call) override;
    void CallChanged(MyCall& call) override;

    TestWindow main_;
    PhoneControlCBMgr& phoneCallbacks_;
    MyCallsCBMgr myCallsCallbacks_;
    HistCallsStoreCBMgr historyCallbacks_;
    BLFNCListenerCBMgr busyLampCallbacks_;
    HistCallsStore store_;
    std::set<std::uint32_t> orbitIds_;
    std::vector<std::string> callEvents_;
    std::vector<HistRow> historyRows_;
    std::vector<RecCallHasEndedParams> recordingEnds_;
    HistCallsMaster history_;
    MyCallsMaster myCalls_;
};
