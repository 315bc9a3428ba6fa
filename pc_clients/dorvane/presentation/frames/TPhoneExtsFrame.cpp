#include "pc_clients/dorvane/presentation/frames/TPhoneExtsFrame.h"

#include <QBitmap>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/presentation/frames/PhoneExtsDispElem.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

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

// The picture drawn transparent: the row colour it was drawn on lets the row's own colour through.
QPixmap Transparent(QPixmap picture)
{
    picture.setMask(picture.createMaskFromColor(look::ListRow(), Qt::MaskInColor));
    return picture;
}

}  // namespace

TPhoneExtsFrame::TPhoneExtsFrame(QWidget* owner)
    : SnakingListFrame(owner, Setup()),
      handsetIcon_(Transparent(handsetImgVault_.GetImage(THandsetImgVault::ImageID::Handset))),
      hotDeskIcon_(Transparent(handsetImgVault_.GetImage(THandsetImgVault::ImageID::HotDesk)))
{
}

TPhoneExtsFrame::~TPhoneExtsFrame() = default;

void TPhoneExtsFrame::PhoneExtsChanged(const std::vector<PhoneExt*>& elements)
{
    listChanged(std::vector<CommandParam*>(elements.begin(), elements.end()));
}

void TPhoneExtsFrame::PhoneExtChanged(PhoneExt* element) { elementChanged(element); }

std::unique_ptr<ListRow> TPhoneExtsFrame::makeRow()
{
    return std::make_unique<PhoneExtsDispElem>(*this, GetRowHeight(), handsetIcon_, hotDeskIcon_);
}

ElementLess TPhoneExtsFrame::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    switch (column) {
    case kExtColumn:
        return SortBy(ascending ? &PhoneExt::LessByExtension : &PhoneExt::GreaterByExtension);
    case kNameColumn:
        return SortBy(ascending ? &PhoneExt::LessByName : &PhoneExt::GreaterByName);
    default:
        return SortBy(&PhoneExt::LessByExtension);
    }
}
