/*
 * Owns the history calls in a list and tells the registered viewers of each change: a rebuild or
 * clear as a snapshot of all calls, a single addition or removal as that one call.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsMaster.h"

#include <algorithm>

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/NotifyViewers.h"

HistCallsMaster::~HistCallsMaster()
{
    // Clearing on destruction tells viewers the list is empty before the calls are freed.
    RunDestructorStep([this] { Clear(); });
}

void HistCallsMaster::Populate(const std::vector<HCStore::HCall>& records)
{
    Clear();
    for (const HCStore::HCall& record : records) {
        calls_.push_back(std::make_unique<HistCall>(record));
    }
    NotifyHistCallsChanged();
}

void HistCallsMaster::Clear()
{
    calls_.clear();
    NotifyHistCallsChanged();
}

void HistCallsMaster::AddHistCall(const HCStore::HCall& record)
{
    calls_.push_back(std::make_unique<HistCall>(record));
    NotifyViewers(viewers_, &HistCallsViewer::HistCallAdded, *calls_.back());
}

void HistCallsMaster::DeleteHistCall(std::int32_t id)
{
    const auto found = std::find_if(calls_.begin(), calls_.end(),
                                    [id](const std::unique_ptr<HistCall>& call) { return call->GetRecordId() == id; });
    if (found == calls_.end()) {
        return;
    }
    // Notified before the erase, while the list still owns the call.
    NotifyViewers(viewers_, &HistCallsViewer::HistCallRemoved, **found);
    calls_.erase(found);
}

void HistCallsMaster::AddViewer(HistCallsViewer* viewer)
{
    if (viewer != nullptr && std::find(viewers_.begin(), viewers_.end(), viewer) == viewers_.end()) {
        viewers_.push_back(viewer);
    }
}

// Removes every copy of the pointer; a pointer never added changes nothing.
void HistCallsMaster::RemoveViewer(HistCallsViewer* viewer) { std::erase(viewers_, viewer); }

void HistCallsMaster::NotifyHistCallsChanged()
{
    // A snapshot of raw pointers; the list keeps ownership.
    std::vector<HistCall*> list;
    list.reserve(calls_.size());
    for (const auto& call : calls_) {
        list.push_back(call.get());
    }
    NotifyViewers(viewers_, &HistCallsViewer::HistCallsChanged, list);
}
