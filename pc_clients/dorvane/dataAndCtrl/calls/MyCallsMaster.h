#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsCallback.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PcClocks.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistOpenCalls.h"

class BLFNodeInfo;
struct CfgParkingOrbit;

// The model of the my-calls pane: the user's own calls as the phone reports them, and the calls
// the user parked from an own extension while the busy-lamp field shows them in an orbit. It
// makes, updates and deletes the MyCall objects and tells its viewers of every change: of an
// addition after the call was appended, of a removal before the call is deleted (which ends its
// recording and writes it into the call history). The calls still listed when it is cleared at
// the close are still at the phone: their lines are remembered, so that when the next run learns
// of the same calls each keeps its one line. A remembered call is forgotten only by a run that
// heard every call the phone had and did not find it among them.
//
// GUI thread only; no lock. Deleting a recorded call joins its capture thread.
class MyCallsMaster {
public:
    // Reads the own extensions from the station configuration, and the calls the last close left
    // at the phone.
    explicit MyCallsMaster(MyCall::Clocks clocks = PcClocks::System());
    // Clears the list.
    ~MyCallsMaster();
    MyCallsMaster(const MyCallsMaster&) = delete;
    MyCallsMaster& operator=(const MyCallsMaster&) = delete;

    // Handed to every phone call made from now on (null too).
    void SetCallback(MyCallsCallback* callback) { callback_ = callback; }
    // The orbits' number texts by orbit id; the first text of an id stays.
    void SetParkingOrbits(const std::vector<const CfgParkingOrbit*>& orbits);

    // A second report for a call already listed updates that call instead of adding another. A
    // call the last close left at the phone (the same phone call id and start) continues its line.
    void NewCall(const MyCall::PhoneCallReport& report);
    void CallEnded(std::uint32_t callId);
    void UpdateCallerID(std::uint32_t callId, const std::string& appearanceId, const std::string& callerName,
                        const std::string& callerNumber);
    void UpdateCallState(std::uint32_t callId, const std::string& appearanceId, std::uint8_t state, std::int64_t mark);
    // One changed parking-orbit node of the busy-lamp field.
    void UpdateBLFNodes(const BLFNodeInfo& node);
    // The recording of this phone call failed: stops it on the phone when the call still records.
    void StopFailedRecording(std::uint32_t callId);
    // The phone has told every call it had when the link came up (its time report follows its
    // existing-call sync): a remembered call it did not tell has ended, and its line stands as the
    // close wrote it.
    void PhoneCallsHeard();
    // Removes every call, each told to the viewers before it is deleted, and remembers the phone
    // calls among them as left at the phone, beside the remembered calls this run neither found
    // nor could rule out.
    void Clear();

    // A viewer may stand more than once and then hears everything as often.
    void AddViewer(MyCallsViewer* viewer);
    void RemoveViewer(MyCallsViewer* viewer);

    const std::vector<std::int32_t>& OwnExtensions() const { return ownExtensions_; }
    std::size_t Count() const { return calls_.size(); }
    // The listed call with this phone call id, or null.
    MyCall* FindCall(std::uint32_t callId);
    // The parked call of this orbit, or null.
    MyCall* FindParkedCall(std::uint32_t orbitId);

private:
    using CallList = std::list<std::unique_ptr<MyCall>>;

    bool IsOwnExtension(std::uint32_t number) const;
    // The listed call of an update, or null after a Debug line naming the operation.
    MyCall* FindUpdatedCall(std::uint32_t callId, const char* operation);
    CallList::iterator FindPosition(std::uint32_t callId);
    CallList::iterator FindParkedPosition(std::uint32_t orbitId);
    void EraseCall(CallList::iterator position);
    void AddCall(std::unique_ptr<MyCall> call);
    void ParkedCallReported(CallList::iterator parked, const BLFNodeInfo& node);
    void NotifyCallChanged(MyCall& call);
    // The line the last close wrote for this call, taken from those remembered.
    std::optional<HistOpenCall> TakeLineLeftOpen(const MyCall& call);

    MyCall::Clocks clocks_;
    MyCallsCallback* callback_ = nullptr;
    CallList calls_;
    std::vector<MyCallsViewer*> viewers_;
    std::vector<std::int32_t> ownExtensions_;
    std::map<std::uint32_t, std::string> orbitNumbers_;
    // The data folder of the history; empty where the program has none.
    std::string dataFolder_;
    // The calls left at the phone by an earlier close (after a clear, by this one too) that no
    // report has brought back and none has ruled out.
    std::vector<HistOpenCall> leftOpen_;
    // What this model last wrote to the file; nothing before its first clear, which always writes.
    std::optional<std::vector<HistOpenCall>> leftOpenSaved_;
};
