#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/ActCall.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"

// The model of the active-calls tab: every call in progress on the phone system, in the order the
// calls first appeared, made, updated and removed as the busy-lamp field's call records arrive.
// What the user may see follows the server configuration's "ActiveCallsViewable" value: 0 keeps no
// call at all, 2 keeps the callers' names and numbers, any other value keeps the calls without
// them, so that nothing can show or sort by a hidden caller.
//
// GUI thread only; no lock.
class ActCallsMaster {
public:
    static constexpr std::uint8_t kNotViewable = 0;
    static constexpr std::uint8_t kViewableWithCallerIds = 2;

    explicit ActCallsMaster(std::uint8_t activeCallsViewable);
    // Clears.
    ~ActCallsMaster();
    ActCallsMaster(const ActCallsMaster&) = delete;
    ActCallsMaster& operator=(const ActCallsMaster&) = delete;

    // Applies the records in order; each looks for its call afresh, so one batch may make a call
    // and then change or end it.
    void UpdateBLFCalls(const ActCallBLFVec& records);
    // Removes every call, each told to the viewers before it is deleted.
    void Clear();

    // No duplicate check: a viewer added twice hears everything twice. A new viewer is not told of
    // the calls that already exist.
    void AddViewer(ActCallsViewer* viewer) { viewers_.push_back(viewer); }
    // Removes every registration of the viewer.
    void RemoveViewer(ActCallsViewer* viewer);

    std::size_t Count() const { return calls_.size(); }
    // The call with this id, or null.
    ActCall* Find(std::uint32_t callId) const;

private:
    using CallList = std::list<std::unique_ptr<ActCall>>;

    void addCall(const ActCallBLF& record);
    void removeCall(CallList::iterator call);

    const std::uint8_t viewable_;
    CallList calls_;
    std::vector<ActCallsViewer*> viewers_;
};
