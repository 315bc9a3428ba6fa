/*
 * Gives each kind of favourite its row behaviour on top of FavsDispElem: the fill colour, the
 * popup items, the hint text and the owner kind handed over with a dropped call. Each of these is
 * read fresh from the element the row stands for. Extension favourites also keep their own change
 * check and draw a handset picture. The other kinds reach their element by a static cast, so a row
 * must only be made for the kind it names.
 */
#include "pc_clients/dorvane/presentation/frames/FavDispElems.h"

#include <QPainter>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/ExternalNum.h"
#include "pc_clients/dorvane/presentation/frames/PhoneExtsDispElem.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Calls waiting at a queue or monitor colour its row as a ringing extension's.
QColor WaitingColour(std::int32_t waiting) { return waiting != 0 ? look::ExtensionRinging() : look::ListRow(); }

}  // namespace

// --- Extensions, handsets and speed dials -------------------------------------------------------

FavPhoneExtsDispElem::FavPhoneExtsDispElem(ListRowHost& host, int height, QPixmap handsetIcon, QPixmap hotDeskIcon)
    : FavsDispElem(host, height, PhoneExtsDispElem::kIconRight - 2),
      handsetIcon_(std::move(handsetIcon)),
      hotDeskIcon_(std::move(hotDeskIcon))
{
}

PhoneExt& FavPhoneExtsDispElem::GetPhoneExt() const { return *static_cast<PhoneExt*>(GetElement()); }

void FavPhoneExtsDispElem::UpdateTexts()
{
    const PhoneExt& element = GetPhoneExt();
    const std::string info = element.GetFavInfo();
    // ResetShownTexts puts back NothingShown, which forces the next call through this branch.
    if (info != shownInfo_) {
        shownInfo_ = info;
        setInfo(info);
        handset_ = element.IsHandset();
        setName(element.GetFavName());
        hotDesk_ = element.IsHotDesk();
    }
    Refresh();
}

QColor FavPhoneExtsDispElem::BackgroundColour() const
{
    // The colour comes from the extensions pane's rule for the display state, so both panes colour
    // an extension alike.
    return PhoneExtsDispElem::BackgroundColour(GetPhoneExt().GetDisplayState());
}

const std::vector<ListPopupItem>& FavPhoneExtsDispElem::PopupItems() const
{
    // The list is built once, on the first call, and every row of this kind shares it.
    static const std::vector<ListPopupItem> items = {{"PHNEXT_DSS", kCmdrIntercom, false},
                                                     {"PHNEXT_Dial", kCmdrDialNumber, true},
                                                     {"PHNEXT_Answer", kCmdrAnswer, true}};
    return items;
}

QString FavPhoneExtsDispElem::MakeHint() const { return PhoneExtsDispElem::HintOf(GetPhoneExt()); }

void FavPhoneExtsDispElem::PaintContent(QPainter& painter) const
{
    FavsDispElem::PaintContent(painter);
    // The picture sits kIconRight pixels left of the row's right edge. The icon room of kIconRight
    // - 2 given to the base keeps the name cell out from under it.
    if (handset_) {
        painter.drawPixmap(GetWidth() - PhoneExtsDispElem::kIconRight, PhoneExtsDispElem::kIconTop,
                           hotDesk_ ? hotDeskIcon_ : handsetIcon_);
    }
}

// --- Auto attendants ----------------------------------------------------------------------------

const std::vector<ListPopupItem>& FavAutoAttsDispElem::PopupItems() const
{
    static const std::vector<ListPopupItem> items = {{"AUTOATT_Dial", kCmdrDialNumber, true}};
    return items;
}

// Auto attendants keep the base's common colour, so only their items, hint and owner kind differ
// from a plain favourite.
std::int8_t FavAutoAttsDispElem::DropOwnerKind() const { return kOwnerAutoAtts; }

QString FavAutoAttsDispElem::MakeHint() const
{
    const auto& element = static_cast<const AutoAtt&>(*GetElement());
    QString hint;
    // Each field adds a line only when it is set, so with both fields empty the hint is empty.
    if (!element.GetNumber().empty()) {
        AppendHintLine(hint, HintLine("AUTOATT_Ext_Hint", Q(element.GetNumber())));
    }
    if (!element.GetName().empty()) {
        AppendHintLine(hint, HintLine("AUTOATT_Name_Hint", Q(element.GetName())));
    }
    return hint;
}

// --- Call monitors ------------------------------------------------------------------------------

QColor FavCallMonsDispElem::BackgroundColour() const
{
    // Any nonzero count, negative included, picks the extension-ringing colour.
    return WaitingColour(static_cast<const CallMon&>(*GetElement()).GetWaitingCount());
}

const std::vector<ListPopupItem>& FavCallMonsDispElem::PopupItems() const
{
    static const std::vector<ListPopupItem> items = {{"CALLMON_Dial", kCmdrDialNumber, true},
                                                     {"CALLMON_Answer", kCmdrAnswer, true}};
    return items;
}

std::int8_t FavCallMonsDispElem::DropOwnerKind() const { return kOwnerCallMonitors; }

QString FavCallMonsDispElem::MakeHint() const
{
    const auto& element = static_cast<const CallMon&>(*GetElement());
    QString hint;
    if (!element.GetName().empty()) {
        AppendHintLine(hint, HintLine("CALLMON_Name_Hint", Q(element.GetName())));
    }
    // The waiting line is always added, 0 included, unlike the name line.
    AppendHintLine(hint, HintLine("CALLMON_NumWaiting_Hint", QString::number(element.GetWaitingCount())));
    return hint;
}

// --- Call queues --------------------------------------------------------------------------------

QColor FavCallQsDispElem::BackgroundColour() const
{
    return WaitingColour(static_cast<const CallQ&>(*GetElement()).GetWaitingCount());
}

const std::vector<ListPopupItem>& FavCallQsDispElem::PopupItems() const
{
    static const std::vector<ListPopupItem> items = {{"CALLQ_Dial", kCmdrDialNumber, true},
                                                     {"CALLQ_Answer", kCmdrAnswer, true}};
    return items;
}

QString FavCallQsDispElem::MakeHint() const
{
    const auto& element = static_cast<const CallQ&>(*GetElement());
    QString hint;
    if (!element.GetName().empty()) {
        AppendHintLine(hint, HintLine("CALLQ_Name_Hint", Q(element.GetName())));
    }
    // The text is fetched once into a local, so the emptiness test and the line use the same
    // value.
    const std::string longestWait = element.GetLongestWaitText();
    if (!longestWait.empty()) {
        AppendHintLine(hint, HintLine("CALLQ_LongestWait_Hint", Q(longestWait)));
    }
    AppendHintLine(hint, HintLine("CALLQ_NumWaiting_Hint", QString::number(element.GetWaitingCount())));
    return hint;
}

// --- External numbers ---------------------------------------------------------------------------

const std::vector<ListPopupItem>& FavExternalNumsDispElem::PopupItems() const
{
    static const std::vector<ListPopupItem> items = {{"EXNUM_Dial", kCmdrDialNumber, true}};
    return items;
}

QString FavExternalNumsDispElem::MakeHint() const
{
    const auto& element = static_cast<const ExternalNum&>(*GetElement());
    QString hint;
    // The number comes first, then the favourite's name; each is left out when empty.
    if (!element.GetNumber().empty()) {
        AppendHintLine(hint, HintLine("EXNUM_Num_Hint", Q(element.GetNumber())));
    }
    if (!element.GetFavName().empty()) {
        AppendHintLine(hint, HintLine("EXNUM_Name_Hint", Q(element.GetFavName())));
    }
    return hint;
}
