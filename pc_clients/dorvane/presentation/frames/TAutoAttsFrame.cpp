/*
 * Supplies the auto-attendants tab's fixed setup to ListFrame and answers what the list machinery
 * asks of it: the row class, a comparator per column and the column widths. The model's list
 * arrives through AutoAttsChanged and goes to listChanged as plain command parameters; sorting,
 * row pooling and drops are left to the base.
 */
#include "pc_clients/dorvane/presentation/frames/TAutoAttsFrame.h"

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/presentation/frames/AutoAttsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/ColumnWidthFit.h"

namespace {

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "TAutoAttsFrame";
    setup.logSource = "AutoAtts";
    setup.settingsPrefix = "AutoAtts";
    setup.ownerKind = kOwnerAutoAtts;
    // Two data columns come first and a zero-width filler comes last; rowColumns below counts only
    // the two data columns.
    setup.columns = {
        {"AUTOATT_Ext_Header", 40, 5, "Ext"},
        {"AUTOATT_Desc_Header", 150, 5, "Desc"},
        {nullptr, 0, 5, nullptr, false},  // the filler
    };
    setup.popupItems = {{"AUTOATT_Dial", kCmdrDialNumber, true}};
    setup.dropTarget = true;
    setup.dropSelects = false;
    setup.rowColumns = 2;
    setup.lastEdgeFixed = true;
    return setup;
}

}  // namespace

TAutoAttsFrame::TAutoAttsFrame(QWidget* owner) : ListFrame(owner, Setup())
{
    setObjectName(QStringLiteral("AutoAttsFrame"));
}

void TAutoAttsFrame::AutoAttsChanged(const std::vector<AutoAtt*>& autoAtts)
{
    listChanged(std::vector<CommandParam*>(autoAtts.begin(), autoAtts.end()));
}

std::unique_ptr<ListRow> TAutoAttsFrame::makeRow() { return std::make_unique<AutoAttsDispElem>(*this, GetRowHeight()); }

ElementLess TAutoAttsFrame::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    switch (column) {
    case 0:
        return SortBy(ascending ? &AutoAtt::LessByNumber : &AutoAtt::GreaterByNumber);
    case 1:
        return SortBy(ascending ? &AutoAtt::LessByName : &AutoAtt::GreaterByName);
    // A stored column that no longer exists sorts ascending by number.
    default:
        return SortBy(&AutoAtt::LessByNumber);
    }
}

std::vector<int> TAutoAttsFrame::fitWidths(const WidthFit& fit) const
{
    // The filler is kept out of the count by rowColumns, so the filler alone takes the spare
    // width.
    return colfit::FitDataAndFiller(fit.widths, GetSetup().rowColumns, fit.clientWidth);
}
