/*
 * Stands in for the main window's message handling in tests. The constructor points the callback
 * managers at the test window, wires the store and model callbacks, registers as viewer of both
 * models and loads the stored history. PumpUntil hands each posted message to Dispatch, which
 * treats lParam as an id and takes the matching parameters from the manager that posted them
 * before passing them to a model. The viewer overrides record call events and history rows for the
 * tests to read.
 */
#include "tests/e2e/MainWindowStandIn.h"

#include <chrono>

#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

namespace {

// This is the wait allowed for each message, in milliseconds, not for the whole pump.
constexpr int kPatienceMs = 10000;

// lParam holds the id under which the posting manager keeps the message's parameters.
std::uint32_t IdOf(const TestWindow::Msg& message) { return static_cast<std::uint32_t>(message.lParam); }

}  // namespace

MainWindowStandIn::MainWindowStandIn(PhoneControlCBMgr& phoneCallbacks, MyCall::Clock clock)
    : phoneCallbacks_(phoneCallbacks),
      myCallsCallbacks_(main_.Handle()),
      historyCallbacks_(main_.Handle()),
      busyLampCallbacks_(main_.Handle()),
      myCalls_(std::move(clock))
{
    phoneCallbacks_.SetMainWindow(main_.Handle());
    store_->SetCallback(&historyCallbacks_);
    myCalls_.SetCallback(&myCallsCallbacks_);
    history_.AddViewer(this);
    myCalls_.AddViewer(this);
    // Every call the store already holds is loaded into the history model after this object has
    // registered as its viewer.
    std::vector<HCStore::HCall> stored;
    store_->GetAll(stored);
    history_.Populate(stored);
}

MainWindowStandIn::~MainWindowStandIn()
{
    // The phone's callbacks are unhooked first, so reports that arrive during teardown no longer
    // post to this window.
    phoneCallbacks_.ClearMainWindow();
    // This object stops viewing my-calls before Clear, so the removals from teardown are not
    // recorded as call events.
    myCalls_.RemoveViewer(this);
    // Every call still listed ends its recording and enters the history through the managers.
    myCalls_.Clear();
    history_.RemoveViewer(this);
    // The store callback is cleared last, because Clear can still add calls to the history through
    // it.
    store_->ClearCallback();
}

bool MainWindowStandIn::PumpUntil(const std::function<bool()>& done)
{
    return main_.DispatchUntil(
        done, [this](const TestWindow::Msg& message) { Dispatch(message); }, std::chrono::milliseconds(kPatienceMs));
}

void MainWindowStandIn::Dispatch(const TestWindow::Msg& message)
{
    const std::uint32_t id = IdOf(message);
    switch (message.msg) {
    case static_cast<std::uint32_t>(HistCallsCBMessage::AddHistCall):
        // An empty take (no parameters under that id) leaves the message ignored.
        if (auto params = historyCallbacks_.TakeMsg<AddHistCallParams>(id))
            history_.AddHistCall(params->record);
        break;
    case static_cast<std::uint32_t>(HistCallsCBMessage::DeleteHistCall):
        if (auto params = historyCallbacks_.TakeMsg<DeleteHistCallParams>(id))
            history_.DeleteHistCall(params->id);
        break;
    case RecCallHasEndedParams::kMessage:
        if (auto params = myCallsCallbacks_.TakeMsg(id)) {
            // A failed recording is stopped on the call that failed.
            if (params->result != 1)
                myCalls_.StopFailedRecording(params->callId);
            // Every recording end is kept, successful or failed, for RecordingEnds.
            recordingEnds_.push_back(*params);
        }
        break;
    case blf::kMsgUpdateNodes:
        if (auto params = busyLampCallbacks_.GetUpdateBLFNodesParams(id))
            HandleBLFNodes(params->nodes);
        break;
    case blf::kMsgUpdateCalls:
        // Call and user-info parameters are fetched and dropped; only node reports reach the
        // model.
        busyLampCallbacks_.GetUpdateBLFCallsParams(id);
        break;
    case blf::kMsgUpdateUserInfos:
        busyLampCallbacks_.GetUpdateBLFUserInfosParams(id);
        break;
    default:
        // Any code not matched above is treated as a phone-control report.
        HandlePhoneReport(message.msg, id);
        break;
    }
}

void MainWindowStandIn::HandlePhoneReport(std::uint32_t message, std::uint32_t id)
{
    switch (static_cast<PCCBMessage>(message)) {
    case PCCBMessage::NewCall:
        if (auto p = phoneCallbacks_.TakeMsg<PCPNewCallParams>(id)) {
            // The new-call parameters are copied field by field into the model's report.
            MyCall::PhoneCallReport report;
            report.callId = p->callId;
            report.state = p->callState;
            report.appearanceId = p->appearance;
            report.callerName = p->callerIdName;
            report.callerNumber = p->number;
            report.dialed = p->dialledNumber;
            report.physicalPFK = p->physicalPFK;
            report.intercom = p->intercom;
            report.direction = p->direction;
            report.mark = p->startMark;
            myCalls_.NewCall(report);
        }
        break;
    case PCCBMessage::CallEnded:
        if (auto p = phoneCallbacks_.TakeMsg<PCPCallEndedParams>(id))
            myCalls_.CallEnded(p->callId);
        break;
    case PCCBMessage::CallerIDUpdate:
        if (auto p = phoneCallbacks_.TakeMsg<PCPCallIDInfoUpdateParams>(id))
            myCalls_.UpdateCallerID(p->callId, p->appearance, p->callerIdName, p->number);
        break;
    case PCCBMessage::CallStateUpdate:
        if (auto p = phoneCallbacks_.TakeMsg<PCPCallStateUpdateParams>(id))
            myCalls_.UpdateCallState(p->callId, p->appearance, p->callState, p->eventMark);
        break;
    case PCCBMessage::TimeUpdate:
        if (auto p = phoneCallbacks_.TakeMsg<PCPTimeParams>(id))
            ServerTimeDiff::Instance().SetServerTime(p->time);
        break;
    default:
        // The other reports (shutdown, voice messages) are not this test's business.
        phoneCallbacks_.TakeMsg(id);
        break;
    }
}

void MainWindowStandIn::SetParkingOrbits(const std::vector<const CfgParkingOrbit*>& orbits)
{
    // The ids are rebuilt from scratch each time, and duplicate orbit ids collapse into one entry
    // in the set.
    myCalls_.SetParkingOrbits(orbits);
    orbitIds_.clear();
    for (const CfgParkingOrbit* orbit : orbits)
        orbitIds_.insert(orbit->id);
}

void MainWindowStandIn::HandleBLFNodes(const std::vector<BLFNodeInfo>& nodes)
{
    for (const BLFNodeInfo& node : nodes) {
        // Only nodes of configured orbits pass; for example, with orbits {5, 6}, node 7 is
        // dropped.
        if (orbitIds_.count(node.GetNodeId()) != 0)
            myCalls_.UpdateBLFNodes(node);
    }
}

void MainWindowStandIn::HistCallsChanged(const std::vector<HistCall*>& calls)
{
    // A full change replaces every row rather than merging the new rows in.
    historyRows_.clear();
    for (HistCall* call : calls)
        HistCallAdded(*call);
}

void MainWindowStandIn::HistCallAdded(HistCall& call)
{
    historyRows_.push_back(HistRow{call.GetRecordId(), call.GetName(), call.GetNumber(), call.GetOutbound(),
                                   call.IsAnswered(), call.GetDuration()});
}

void MainWindowStandIn::HistCallRemoved(HistCall& call)
{
    // Every row with the call's record id is removed, not just the first one.
    std::erase_if(historyRows_, [&](const HistRow& row) { return row.id == call.GetRecordId(); });
}

void MainWindowStandIn::CallAdded(MyCall& call) { callEvents_.push_back("added " + call.GetDescription()); }
void MainWindowStandIn::CallRemoved(MyCall& call) { callEvents_.push_back("removed " + call.GetDescription()); }
void MainWindowStandIn::CallChanged(MyCall& call)
{
    callEvents_.push_back("changed " + call.GetDescription() + " state " + std::to_string(call.GetState()));
}
