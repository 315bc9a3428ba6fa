/*
 * Builds the extensions list from a fixed setup and passes the directory's changes to the snaking
 * list base: a whole-list change replaces every element, a single change redraws that element in
 * place. Rows are PhoneExtsDispElem objects that share the frame's row height and handset icons,
 * and sorting picks a comparator from the column and the order.
 */
#include "pc_clients/dorvane/presentation/frames/TPhoneExtsFrame.h"

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/presentation/frames/PhoneExtsDispElem.h"

namespace {

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "TPhoneExtsFrame";
    setup.logSource = "PhoneExts";
    setup.settingsPrefix = "PhoneExts";
    setup.ownerKind = kOwnerExtensions;
    setup.columns = {{"PHNEXT_Ext_Header", 40, 5, "Ext"}, {"PHNEXT_Name_Header", 107, 5, "Desc"}};
    setup.popupItems = {{"PHNEXT_DSS", kCmdrIntercom, false},
                        {"PHNEXT_Dial", kCmdrDialNumber, true},
                        {"PHNEXT_Answer", kCmdrAnswer, true}};
    setup.dropTarget = true;
    setup.rowMargin = 1;
    return setup;
}

}  // namespace

TPhoneExtsFrame::TPhoneExtsFrame(QWidget* owner) : SnakingListFrame(owner, Setup()) {}

TPhoneExtsFrame::~TPhoneExtsFrame() = default;

void TPhoneExtsFrame::PhoneExtsChanged(const std::vector<PhoneExt*>& elements)
{
    // The vector is rebuilt pointer by pointer, each PhoneExt* converting to CommandParam*, so the
    // base receives the complete new list.
    listChanged(std::vector<CommandParam*>(elements.begin(), elements.end()));
}

void TPhoneExtsFrame::PhoneExtChanged(PhoneExt* element) { elementChanged(element); }

std::unique_ptr<ListRow> TPhoneExtsFrame::makeRow()
{
    return std::make_unique<PhoneExtsDispElem>(*this, GetRowHeight(), icons_.Handset(), icons_.HotDesk());
}

ElementLess TPhoneExtsFrame::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    switch (column) {
    case kExtColumn:
        // Any order other than ascending sorts in descending order.
        return SortBy(ascending ? &PhoneExt::LessByExtension : &PhoneExt::GreaterByExtension);
    case kNameColumn:
        return SortBy(ascending ? &PhoneExt::LessByName : &PhoneExt::GreaterByName);
    // Any other column, such as a stored sort index that names no section, falls back to ascending
    // by extension.
    default:
        return SortBy(&PhoneExt::LessByExtension);
    }
}
