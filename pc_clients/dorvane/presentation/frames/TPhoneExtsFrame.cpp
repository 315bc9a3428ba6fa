#include "pc_clients/dorvane/presentation/frames/TPhoneExtsFrame.h"

#include <QBitmap>
#include <numeric>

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
    : ListFrame(owner, Setup()),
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

int TPhoneExtsFrame::GetColumnPitch() const
{
    const std::vector<int>& widths = GetColumnWidths();
    return std::accumulate(widths.begin(), widths.end(), 0) + 1;
}

listgeom::ColumnPlan TPhoneExtsFrame::planColumns(int count) const
{
    return listgeom::PlanSnakingColumns(count, GetColumnPitch() - 1, frameWidth(), frameHeight(), GetRowHeight(),
                                        scrollBarWidth());
}

int TPhoneExtsFrame::headerWidth() const { return GetColumnPitch() - 1; }

void TPhoneExtsFrame::buildExtraHeaders(const listgeom::ColumnPlan& plan)
{
    Hdr& main = GetHeader();
    const int w0 = GetColumnWidths().at(kExtColumn);
    const int w1 = GetColumnWidths().at(kNameColumn);
    const int w = w0 + w1;
    for (int k = 1; k < plan.usedColumns; ++k) {
        auto hdr = std::make_unique<Hdr>(GetCanvas(), this);
        hdr->SetTop(0);
        hdr->SetLeft(w + plan.columnPitch * (k - 1));
        hdr->SetHeight(listgeom::kHeaderHeight);
        hdr->SetSizable(false);
        hdr->SetClickable(false);
        const int first = w0 + 1;
        const int second = w1 + (k == plan.usedColumns - 1 ? 1 : 0);
        HdrSection* ext = hdr->AddSection();
        ext->SetText(main.GetSection(kExtColumn)->GetText());
        ext->SetMinWidth(first);
        ext->SetWidth(first);
        HdrSection* name = hdr->AddSection();
        name->SetText(main.GetSection(kNameColumn)->GetText());
        name->SetMinWidth(second);
        name->SetWidth(second);
        hdr->SetWidth(first + second);
        extraHdrs_.push_back(std::move(hdr));
    }
}

void TPhoneExtsFrame::dropExtraHeaders() { extraHdrs_.clear(); }

void TPhoneExtsFrame::PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect)
{
    const bool isMain = &hdr == &GetHeader();
    const Hdr& last = extraHdrs_.empty() ? GetHeader() : *extraHdrs_.back();
    int index = -1;
    for (int i = 0; i < hdr.GetSectionCount(); ++i) {
        if (hdr.GetSection(i) == &section) {
            index = i;
        }
    }
    SectionLook sectionLook;
    sectionLook.leftLine = !(isMain && index == 0);
    sectionLook.rightLine = &hdr == &last && index == kNameColumn;
    sectionLook.captionColour = isMain ? QColor(Qt::black) : look::HeaderLine();
    sectionLook.captionWidthAdjust = -1;
    paintSection(section, painter, rect, sectionLook);
}
