/*
 * Builds the favourites tab on SnakingListFrame, where one list mixes five kinds of element, each
 * with its own row class. Whole-list reports collect the elements into one vector of command
 * parameters for listChanged. One-element reports refresh the matching row's texts in place
 * without re-sorting. Rows are made and reused by kind: makeRowFor picks the class, rowFits lets a
 * pooled row serve only an element of its own kind, and popups and drop owner kinds come from the
 * row itself. Sorting compares only the favourite texts, so the kinds interleave.
 */
#include "pc_clients/dorvane/presentation/frames/TFavsFrame.h"

#include "pc_clients/dorvane/dataAndCtrl/calls/NameOrder.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/ExternalNum.h"
#include "pc_clients/dorvane/presentation/frames/FavDispElems.h"

namespace {

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "TFavsFrame";
    setup.logSource = "Favs";
    setup.settingsPrefix = "Favs";
    // The extensions pane's widths: a width set in one pane is the other's.
    setup.widthPrefix = "PhoneExts";
    setup.ownerKind = kOwnerFavourites;
    setup.columns = {{"FAV_InfoHeader", 40, 5, "Ext"}, {"FAV_DescHeader", 107, 5, "Desc"}};
    setup.dropTarget = true;
    setup.dropSelects = false;
    setup.rowMargin = 1;
    return setup;
}

// The favourites are appended kind by kind in the reverse of the model's order, as the pane has
// always ordered favourites whose texts compare equal.
template <class Element>
void Prepend(std::vector<CommandParam*>& list, const std::vector<Element*>& elements)
{
    // Each call puts its kind in front of everything added so far: with phoneExts {A, B} and
    // callQs {C}, the list is [A, B] and then [C, A, B].
    list.insert(list.begin(), elements.begin(), elements.end());
}

enum class FavKind { kPhoneExt, kCallQ, kCallMon, kAutoAtt, kExternalNum, kOther };

// The favourite's kind by its type, tested in this order.
FavKind KindOf(const CommandParam* element)
{
    if (dynamic_cast<const PhoneExt*>(element) != nullptr) {
        return FavKind::kPhoneExt;
    }
    if (dynamic_cast<const CallQ*>(element) != nullptr) {
        return FavKind::kCallQ;
    }
    if (dynamic_cast<const CallMon*>(element) != nullptr) {
        return FavKind::kCallMon;
    }
    if (dynamic_cast<const AutoAtt*>(element) != nullptr) {
        return FavKind::kAutoAtt;
    }
    if (dynamic_cast<const ExternalNum*>(element) != nullptr) {
        return FavKind::kExternalNum;
    }
    // Anything else, a null element included, is kOther and gets the generic row.
    return FavKind::kOther;
}

// The kind a row was made for, by its class: a pooled row no longer knows its element.
FavKind KindOfRow(const ListRow& row)
{
    // Mirrors KindOf case for case; a kind added to one function and not the other would make
    // rowFits refuse every pooled row of that kind.
    if (dynamic_cast<const FavPhoneExtsDispElem*>(&row) != nullptr) {
        return FavKind::kPhoneExt;
    }
    if (dynamic_cast<const FavCallQsDispElem*>(&row) != nullptr) {
        return FavKind::kCallQ;
    }
    if (dynamic_cast<const FavCallMonsDispElem*>(&row) != nullptr) {
        return FavKind::kCallMon;
    }
    if (dynamic_cast<const FavAutoAttsDispElem*>(&row) != nullptr) {
        return FavKind::kAutoAtt;
    }
    if (dynamic_cast<const FavExternalNumsDispElem*>(&row) != nullptr) {
        return FavKind::kExternalNum;
    }
    return FavKind::kOther;
}

template <class Element>
std::vector<CommandParam*> Listed(const std::vector<Element*>& elements)
{
    // Converts a list of one kind to command parameters in the model's order, unlike Prepend.
    return {elements.begin(), elements.end()};
}

}  // namespace

TFavsFrame::TFavsFrame(QWidget* owner) : SnakingListFrame(owner, Setup())
{
    // Wanted from creation on: the queue rows' longest wait grows without any busy-lamp report.
    timerUpdateDuration_.RunWhile(true);
}

TFavsFrame::~TFavsFrame() = default;

// --- The model's reports ------------------------------------------------------------------------

void TFavsFrame::FavsChanged(const std::vector<PhoneExt*>& phoneExts, const std::vector<CallQ*>& callQs,
                             const std::vector<CallMon*>& callMons, const std::vector<AutoAtt*>& autoAtts,
                             const std::vector<ExternalNum*>& externalNums)
{
    std::vector<CommandParam*> list;
    Prepend(list, phoneExts);
    Prepend(list, callQs);
    Prepend(list, callMons);
    Prepend(list, autoAtts);
    Prepend(list, externalNums);
    // Result order: external numbers, auto attendants, call monitors, queues, then extensions,
    // each in model order; the chosen column's sort then reorders them.
    listChanged(std::move(list));
}

// Each one-kind report hands only that kind's elements to listChanged.
void TFavsFrame::FavPhoneExtsChanged(const std::vector<PhoneExt*>& phoneExts) { listChanged(Listed(phoneExts)); }
void TFavsFrame::FavCallQsChanged(const std::vector<CallQ*>& callQs) { listChanged(Listed(callQs)); }
void TFavsFrame::FavCallMonsChanged(const std::vector<CallMon*>& callMons) { listChanged(Listed(callMons)); }
void TFavsFrame::FavAutoAttsChanged(const std::vector<AutoAtt*>& autoAtts) { listChanged(Listed(autoAtts)); }
void TFavsFrame::FavExternalNumsChanged(const std::vector<ExternalNum*>& externalNums)
{
    listChanged(Listed(externalNums));
}

void TFavsFrame::FavPhoneExtChanged(PhoneExt* phoneExt) { favChanged(phoneExt); }
void TFavsFrame::FavCallQChanged(CallQ* callQ) { favChanged(callQ); }
void TFavsFrame::FavCallMonChanged(CallMon* callMon) { favChanged(callMon); }

void TFavsFrame::favChanged(const CommandParam* element)
{
    // A report before start, or one without an element, is ignored.
    if (!IsStarted() || element == nullptr) {
        return;
    }
    for (int index = 0; index < GetRowCount(); ++index) {
        // Only the first row whose id matches is refreshed; rows keep their places, since no
        // re-sort follows.
        if (GetRow(index).MatchesId(element->GetID())) {
            GetRow(index).UpdateTexts();
            return;
        }
    }
}

void TFavsFrame::timerUpdateDurationTimer()
{
    for (int index = 0; index < GetRowCount(); ++index) {
        // Only queue rows change with time; rows of other kinds are left alone.
        if (auto* queue = dynamic_cast<FavCallQsDispElem*>(&GetRow(index))) {
            queue->UpdateTexts();
        }
    }
}

// --- Rows by kind -------------------------------------------------------------------------------

std::unique_ptr<ListRow> TFavsFrame::makeRow() { return std::make_unique<FavsDispElem>(*this, GetRowHeight()); }

std::unique_ptr<ListRow> TFavsFrame::makeRowFor(CommandParam* element)
{
    switch (KindOf(element)) {
    case FavKind::kPhoneExt:
        // Extension rows get the handset and hot-desk pictures from icons_.
        return std::make_unique<FavPhoneExtsDispElem>(*this, GetRowHeight(), icons_.Handset(), icons_.HotDesk());
    case FavKind::kCallQ:
        return std::make_unique<FavCallQsDispElem>(*this, GetRowHeight());
    case FavKind::kCallMon:
        return std::make_unique<FavCallMonsDispElem>(*this, GetRowHeight());
    case FavKind::kAutoAtt:
        return std::make_unique<FavAutoAttsDispElem>(*this, GetRowHeight());
    case FavKind::kExternalNum:
        return std::make_unique<FavExternalNumsDispElem>(*this, GetRowHeight());
    case FavKind::kOther:
        break;
    }
    // An element of no known kind gets the generic favourite row.
    return makeRow();
}

// A pooled row is reused only for a favourite of its own kind.
bool TFavsFrame::rowFits(const ListRow& row, const CommandParam* element) const
{
    return KindOfRow(row) == KindOf(element);
}

const std::vector<ListPopupItem>& TFavsFrame::popupItemsOf(const ListRow& row) const
{
    // Each kind's row carries its own popup items, so the popup differs from row to row instead of
    // coming from the setup.
    return static_cast<const FavsDispElem&>(row).PopupItems();
}

std::int8_t TFavsFrame::dropOwnerKind(const ListRow& row) const
{
    // Likewise, the owner kind a drop reports is the row's, not the tab's kOwnerFavourites.
    return static_cast<const FavsDispElem&>(row).DropOwnerKind();
}

// --- Sorting ------------------------------------------------------------------------------------

bool TFavsFrame::LessByInfo(const Fav* a, const Fav* b)
{
    // Equal texts give false both here and in GreaterByInfo, so such favourites tie.
    return CompareIgnoringCase(a->GetFavInfo(), b->GetFavInfo()) < 0;
}
bool TFavsFrame::GreaterByInfo(const Fav* a, const Fav* b)
{
    return CompareIgnoringCase(a->GetFavInfo(), b->GetFavInfo()) > 0;
}
bool TFavsFrame::LessByName(const Fav* a, const Fav* b)
{
    return CompareIgnoringCase(a->GetFavName(), b->GetFavName()) < 0;
}
bool TFavsFrame::GreaterByName(const Fav* a, const Fav* b)
{
    return CompareIgnoringCase(a->GetFavName(), b->GetFavName()) > 0;
}

ElementLess TFavsFrame::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    // Any column other than these two sorts ascending by info.
    bool (*less)(const Fav*, const Fav*) = &LessByInfo;
    if (column == kInfoColumn) {
        less = ascending ? &LessByInfo : &GreaterByInfo;
    } else if (column == kNameColumn) {
        less = ascending ? &LessByName : &GreaterByName;
    }
    // The list holds command parameters; each one is cast to Fav before the texts are compared.
    return [less](const CommandParam* a, const CommandParam* b) {
        return less(dynamic_cast<const Fav*>(a), dynamic_cast<const Fav*>(b));
    };
}
