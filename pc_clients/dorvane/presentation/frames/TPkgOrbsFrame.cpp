/*
 * Lists only the occupied parking orbits: whole-list and single-orbit changes are filtered down to
 * occupied orbits before they reach the list base, and both are ignored until the frame has
 * started. After each accepted change, the duration timer is set to run only while something is
 * listed. Each tick refreshes the parked time of every row. The setup declares three data columns
 * and a filler, and width fitting lets the filler take what is left.
 */
#include "pc_clients/dorvane/presentation/frames/TPkgOrbsFrame.h"

#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrb.h"
#include "pc_clients/dorvane/presentation/frames/ColumnWidthFit.h"
#include "pc_clients/dorvane/presentation/frames/PkgOrbsDispElem.h"

namespace {

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "TPkgOrbsFrame";
    setup.logSource = "PkgOrbs";
    setup.settingsPrefix = "PkgOrbs";
    setup.ownerKind = kOwnerParkingOrbits;
    setup.columns = {
        {"PKGORB_Ext_Header", 40, 5, "Ext"},
        {"PKGORB_Caller_Header", 220, 5, "Caller"},
        {"PKGORB_Time_Header", 130, 5, "Time"},
        {nullptr, 0, 5, nullptr, false},  // the filler
    };
    setup.popupItems = {{"PKGORB_Dial", kCmdrDialNumber, true}};
    setup.rowColumns = 3;
    setup.lastEdgeFixed = true;
    return setup;
}

// Keeps the input order and drops empty orbits, so a list with no occupied orbit gives an empty
// vector.
std::vector<CommandParam*> Occupied(const std::vector<PkgOrb*>& orbits)
{
    std::vector<CommandParam*> listed;
    for (PkgOrb* orbit : orbits) {
        if (orbit->IsOccupied()) {
            listed.push_back(orbit);
        }
    }
    return listed;
}

}  // namespace

TPkgOrbsFrame::TPkgOrbsFrame(QWidget* owner) : ListFrame(owner, Setup())
{
    setObjectName(QStringLiteral("PkgOrbsFrame"));
}

void TPkgOrbsFrame::PkgOrbsChanged(const std::vector<PkgOrb*>& pkgOrbs)
{
    if (!IsStarted()) {
        return;
    }
    listChanged(Occupied(pkgOrbs));
    updateTimer();
}

void TPkgOrbsFrame::PkgOrbChanged(PkgOrb* pkgOrb)
{
    if (!IsStarted()) {
        return;
    }
    // A copy of the listed elements, so that a change of membership hands the base a complete new
    // list.
    std::vector<CommandParam*> listed = elements();
    const auto found = std::find(listed.begin(), listed.end(), pkgOrb);
    const bool isListed = found != listed.end();
    if (isListed && pkgOrb->IsOccupied()) {
        elementChanged(pkgOrb);
    } else if (isListed) {
        if (ListRow* row = RowOf(pkgOrb)) {
            row->Deselect();
        }
        listed.erase(found);
        listChanged(std::move(listed));
    } else if (pkgOrb->IsOccupied()) {
        listed.push_back(pkgOrb);
        listChanged(std::move(listed));
    }
    // Runs after every started change, so the timer's state always follows the current listing.
    updateTimer();
}

void TPkgOrbsFrame::timerUpdateDurationTimer()
{
    for (int index = 0; index < GetRowCount(); ++index) {
        // The cast relies on makeRow creating every row as a PkgOrbsDispElem.
        static_cast<PkgOrbsDispElem&>(GetRow(index)).UpdateDuration();
    }
}

void TPkgOrbsFrame::updateTimer() { timerUpdateDuration_.RunWhile(!elements().empty()); }

std::unique_ptr<ListRow> TPkgOrbsFrame::makeRow() { return std::make_unique<PkgOrbsDispElem>(*this, GetRowHeight()); }

ElementLess TPkgOrbsFrame::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    switch (column) {
    case 0:
        return SortBy(ascending ? &PkgOrb::LessByNumber : &PkgOrb::GreaterByNumber);
    case 1:
        return SortBy(ascending ? &PkgOrb::LessByCaller : &PkgOrb::GreaterByCaller);
    case 2:
        return SortBy(ascending ? &PkgOrb::LessByParkTime : &PkgOrb::GreaterByParkTime);
    default:
        // The filler, or a stored column of no section.
        return SortBy(&PkgOrb::LessByNumber);
    }
}

std::vector<int> TPkgOrbsFrame::fitWidths(const WidthFit& fit) const
{
    return colfit::FitDataAndFiller(fit.widths, GetSetup().rowColumns, fit.clientWidth);
}
