/*
 * Feeds the call-monitors tab: ListFrame gets a fixed setup, and the model's whole-list and
 * one-monitor reports become listChanged and elementChanged calls. The second column shows each
 * monitor's waiting count. When the user sorts by that column, a single monitor's change also
 * triggers a full re-sort of the listed elements. Sorting by name needs no such step.
 */
#include "pc_clients/dorvane/presentation/frames/TCallMonsFrame.h"

#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"
#include "pc_clients/dorvane/presentation/frames/CallMonsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/ColumnWidthFit.h"

namespace {

// Index of the second column, whose comparator orders by the waiting count.
constexpr int kWaitingColumn = 1;

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "TCallMonsFrame";
    setup.logSource = "CallMons";
    setup.settingsPrefix = "CallMons";
    setup.ownerKind = kOwnerCallMonitors;
    setup.columns = {
        {"CALLMON_Desc_Header", 180, 5, "Desc"},
        {"CALLMON_Num_Header", 130, 5, "Num"},
        {nullptr, 0, 5, nullptr, false},  // the filler
    };
    setup.popupItems = {{"CALLMON_Dial", kCmdrDialNumber, true}, {"CALLMON_Answer", kCmdrAnswer, true}};
    setup.dropTarget = true;
    setup.dropSelects = false;
    setup.rowColumns = 2;
    setup.lastEdgeFixed = true;
    return setup;
}

}  // namespace

TCallMonsFrame::TCallMonsFrame(QWidget* owner) : ListFrame(owner, Setup())
{
    setObjectName(QStringLiteral("CallMonsFrame"));
}

void TCallMonsFrame::CallMonsChanged(const std::vector<CallMon*>& callMons)
{
    listChanged(std::vector<CommandParam*>(callMons.begin(), callMons.end()));
}

void TCallMonsFrame::CallMonChanged(CallMon* callMon)
{
    const std::vector<CommandParam*>& listed = elements();
    // A report for a stopped tab, or for a monitor that is not currently listed, is dropped
    // instead of making a row for it.
    if (!IsStarted() || std::find(listed.begin(), listed.end(), callMon) == listed.end()) {
        return;
    }
    elementChanged(callMon);
    if (GetSortColumn() == kWaitingColumn) {
        // The order follows the counts: the same list, sorted again.
        listChanged(listed);
    }
}

std::unique_ptr<ListRow> TCallMonsFrame::makeRow() { return std::make_unique<CallMonsDispElem>(*this, GetRowHeight()); }

ElementLess TCallMonsFrame::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    switch (column) {
    case 0:
        return SortBy(ascending ? &CallMon::LessByName : &CallMon::GreaterByName);
    case kWaitingColumn:
        return SortBy(ascending ? &CallMon::LessByWaiting : &CallMon::GreaterByWaiting);
    // An unknown stored column falls back to ascending by name.
    default:
        return SortBy(&CallMon::LessByName);
    }
}

std::vector<int> TCallMonsFrame::fitWidths(const WidthFit& fit) const
{
    return colfit::FitDataAndFiller(fit.widths, GetSetup().rowColumns, fit.clientWidth);
}
