/*
 * The active calls list. Calls from the model are taken only while started and kept in calls_ in
 * the order they arrived. Each add, remove or change calls showCalls, which matches entries_ to
 * calls_, shows them through the frame's sort, and runs the duration timer while any call exists.
 * Whether caller ids are shown is read once, from the server config, at construction.
 */
#include "pc_clients/dorvane/presentation/frames/TActCallsFrame.h"

#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/directory/ActCall.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsMaster.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "TActCallsFrame";
    setup.logSource = "ActCalls";
    setup.settingsPrefix = "ActCalls";
    setup.ownerKind = -1;  // never used: the rows select nothing
    setup.columns = {{"ACTCALL_StartTime_Header", 85, 5, "StartTime"},
                     {"ACTCALL_Duration_Header", 66, 5, "Duration"},
                     {"ACTCALL_OrigCID_Header", 194, 5, "OrigCID"},
                     {"ACTCALL_DestCID_Header", 194, 5, "DestCID"}};
    return setup;
}

bool ReadShowCallerIds()
{
    std::uint8_t viewable = 0;
    // Caller ids are shown only when the config read succeeds and the value equals
    // kViewableWithCallerIds. A failed read hides them.
    return ServerConfig()->GetActiveCallsViewable(viewable) && viewable == ActCallsMaster::kViewableWithCallerIds;
}

}  // namespace

TActCallsFrame::TActCallsFrame(QWidget* owner)
    : FilledListFrame(owner, Setup()), showCallerIds_(ReadShowCallerIds()), blocker_(*this)
{
}

TActCallsFrame::~TActCallsFrame() = default;

void TActCallsFrame::Stop()
{
    // The base frame stops before calls_ and entries_ are dropped, because the list's elements are
    // pointers from entries_.
    FilledListFrame::Stop();
    calls_.clear();
    entries_.Clear();
}

void TActCallsFrame::ActCallAdded(ActCall* call)
{
    if (!IsStarted()) {
        return;
    }
    calls_.push_back(call);
    showCalls();
}

void TActCallsFrame::ActCallRemoved(ActCall* call)
{
    if (!IsStarted()) {
        return;
    }
    // Erase-remove drops every copy of the pointer. A call that is not in calls_ changes nothing,
    // but the list is still shown again.
    calls_.erase(std::remove(calls_.begin(), calls_.end(), call), calls_.end());
    showCalls();
}

void TActCallsFrame::ActCallChanged(ActCall* call)
{
    if (!IsStarted()) {
        return;
    }
    ListEntry<ActCall>* entry = entries_.Find(call);
    // A call with no entry is not listed, so there is nothing to refresh.
    if (entry == nullptr) {
        return;
    }
    elementChanged(entry);
    // After the row is refreshed, the list is shown again so that a changed sort key can reorder
    // it.
    showCalls();
}

void TActCallsFrame::showCalls()
{
    // The machinery's sort is stable: calls that compare equal keep the order they came in.
    showList(entries_.Keep(calls_));
    // The timer stops when the last call is removed.
    timerUpdateDuration_.RunWhile(!calls_.empty());
}

void TActCallsFrame::timerUpdateDurationTimer()
{
    for (int i = 0; i < GetRowCount(); ++i) {
        // Only the duration cell of each row is refreshed each second; the order is left as it is.
        Row(i).RefreshDuration();
    }
}

std::unique_ptr<ListRow> TActCallsFrame::makeRow()
{
    return std::make_unique<ActCallsDispElem>(*this, GetRowHeight(), showCallerIds_);
}

ElementLess TActCallsFrame::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    switch (column) {
    // Start time and duration share one comparator.
    case kStartTimeColumn:
    case kDurationColumn:
        // The duration sorts by the start: ascending puts the earliest-started call first.
        return EntrySortBy(ascending ? &ActCall::LessByStart : &ActCall::GreaterByStart);
    case kOrigColumn:
        return EntrySortBy(ascending ? &ActCall::LessByOrigCID : &ActCall::GreaterByOrigCID);
    case kDestColumn:
        return EntrySortBy(ascending ? &ActCall::LessByDestCID : &ActCall::GreaterByDestCID);
    default:
        // An unknown column falls back to ascending start order.
        return EntrySortBy(&ActCall::LessByStart);
    }
}
