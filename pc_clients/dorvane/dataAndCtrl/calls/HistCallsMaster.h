#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/HistCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HCall.h"

// The model of the call-history tab: the calls of the history store as HistCall objects, in the
// store's order (oldest first) followed by the calls added since, and the viewers it tells of
// every change. The main window fills it when it is shown and feeds it the store's reports.
//
// GUI thread only; no lock. Viewers are told of an addition after the call was appended and of
// a removal before the call is deleted.
class HistCallsMaster {
public:
    HistCallsMaster() = default;
    ~HistCallsMaster();
    HistCallsMaster(const HistCallsMaster&) = delete;
    HistCallsMaster& operator=(const HistCallsMaster&) = delete;

    // Empties the list, then makes a call of each record in order. Viewers see the emptied list
    // and then the full one. The records stay the caller's.
    void Populate(const std::vector<HCStore::HCall>& records);
    void Clear();
    void AddHistCall(const HCStore::HCall& record);
    // Removes the first call with this record id; nothing when there is none.
    void DeleteHistCall(std::int32_t id);

    // A viewer stands at most once.
    void AddViewer(HistCallsViewer* viewer);
    void RemoveViewer(HistCallsViewer* viewer);

    std::size_t Count() const { return calls_.size(); }

private:
    void NotifyHistCallsChanged();

    std::list<std::unique_ptr<HistCall>> calls_;
    std::vector<HistCallsViewer*> viewers_;
};
