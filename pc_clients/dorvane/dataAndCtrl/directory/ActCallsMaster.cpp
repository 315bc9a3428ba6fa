/*
 * Keeps the calls in progress in a list, in the order they were first seen, and applies busy-lamp
 * call records one at a time. A record with state 0 ends its call, and any other state updates the
 * known call or adds a new one. The viewers are told of every add, change and removal at once, and
 * of a removal before the call is deleted. The viewable setting, fixed at construction, decides
 * whether records are dropped, stripped of caller texts or kept whole.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsMaster.h"

#include <algorithm>

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/NotifyViewers.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ViewerList.h"

namespace {

// Without leave to show caller ids the records lose their texts before the model sees them.
ActCallBLF WithoutCallerIds(ActCallBLF record)
{
    // The record is a copy, so the caller's batch keeps its texts.
    record.number1.clear();
    record.name1.clear();
    record.number2.clear();
    record.name2.clear();
    return record;
}

// The first call with the id, searched from the front.
template <typename List>
auto FindIn(List& calls, std::uint32_t callId)
{
    // This is a linear search, so when ids repeat only the first call with the id is ever found.
    return std::find_if(calls.begin(), calls.end(),
                        [callId](const std::unique_ptr<ActCall>& call) { return call->GetCallId() == callId; });
}

}  // namespace

ActCallsMaster::ActCallsMaster(std::uint8_t activeCallsViewable) : viewable_(activeCallsViewable) {}

ActCallsMaster::~ActCallsMaster()
{
    RunDestructorStep([this] { Clear(); });
}

void ActCallsMaster::UpdateBLFCalls(const ActCallBLFVec& records)
{
    if (viewable_ == kNotViewable) {
        return;
    }
    for (const ActCallBLF& received : records) {
        const ActCallBLF record = viewable_ == kViewableWithCallerIds ? received : WithoutCallerIds(received);
        const auto call = FindIn(calls_, static_cast<std::uint32_t>(record.callId));
        if (call != calls_.end()) {
            // A state-0 record for a call that is not in the list is ignored rather than added.
            if (record.state == 0) {
                removeCall(call);
            } else if ((*call)->Update(record)) {
                NotifyViewers(viewers_, &ActCallsViewer::ActCallChanged, call->get());
            }
        } else if (record.state != 0) {
            addCall(record);
        }
    }
}

void ActCallsMaster::Clear()
{
    while (!calls_.empty()) {
        // It always erases the front, so no iterator is used after its own element is erased.
        removeCall(calls_.begin());
    }
}

void ActCallsMaster::RemoveViewer(ActCallsViewer* viewer) { RemoveEveryViewer(viewers_, viewer); }

ActCall* ActCallsMaster::Find(std::uint32_t callId) const
{
    const auto found = FindIn(calls_, callId);
    return found == calls_.end() ? nullptr : found->get();
}

void ActCallsMaster::addCall(const ActCallBLF& record)
{
    calls_.push_back(std::make_unique<ActCall>(record));
    NotifyViewers(viewers_, &ActCallsViewer::ActCallAdded, calls_.back().get());
}

void ActCallsMaster::removeCall(CallList::iterator call)
{
    // The viewers are told while the call still exists, so they can still read it; only the erase
    // deletes it.
    NotifyViewers(viewers_, &ActCallsViewer::ActCallRemoved, call->get());
    calls_.erase(call);
}
