/*
 * Keeps the user's calls in calls_ in creation order and mirrors them into the list frame's rows
 * while started, also steering the dial pad through posted messages and the commander's parameter.
 * Each model report updates calls_ first, then the rows, then the two timers, which run only while
 * calls_ is not empty. Column widths start as percentages of the client width, become the user's
 * after a drag and are rescaled to the pane on every fit, with the description column taking what
 * rounding leaves.
 */
#include "pc_clients/dorvane/presentation/frames/TMyCallsFrame.h"

#include <QDrag>
#include <algorithm>
#include <numeric>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/presentation/frames/MyCallsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/TransferCursor.h"
#include "pc_clients/dorvane/presentation/gui/DialPadOpener.h"
#include "pc_clients/dorvane/presentation/gui/DialPadParams.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

constexpr const char* kLogSource = "MyCall";
// The column that absorbs the pixels lost to integer rounding in DefaultWidths and FitWidths.
constexpr int kDescColumn = 1;
// Percent of the client width of each column until the user drags them.
constexpr std::array<int, TMyCallsFrame::kColumns> kDefaultPercent = {13, 48, 27, 12};

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "TMyCallsFrame";
    setup.logSource = kLogSource;
    setup.settingsPrefix = "MyCalls";
    setup.ownerKind = kOwnerMyCalls;
    // The defaults follow the pane's width (DefaultWidths), not these.
    setup.columns = {{"MYCALL_Status_Header", 0, TMyCallsFrame::kMinColumnWidth, "State"},
                     {"MYCALL_Description_Header", 0, TMyCallsFrame::kMinColumnWidth, "Desc"},
                     {"MYCALL_Appearance_Header", 0, TMyCallsFrame::kMinColumnWidth, "App"},
                     {"MYCALL_Duration_Header", 0, TMyCallsFrame::kMinColumnWidth, "Duration"}};
    setup.popupItems = {{"MYCALL_Answer", kCmdrAnswer, false},
                        {"MYCALL_Release", kCmdrEnd, false},
                        {"MYCALL_Hold_Resume", kCmdrHoldOrResume, false},
                        {"MYCALL_Transfer", kCmdrTransfer, false},
                        {"MYCALL_TransferToVmail", kCmdrTransferToVoicemail, false},
                        {"MYCALL_Park", kCmdrPark, false},
                        {"MYCALL_DialAdditional", kCmdrSpeedDial, false},
                        {"MYCALL_Record", kCmdrStartOrStopRecordCall, false}};
    // Rows take no drops, the header does not sort, and a double click keeps the row selected.
    setup.dropTarget = false;
    setup.sortable = false;
    setup.deselectAfterDefaultAction = false;
    return setup;
}

// Ties are possible; the stable sort in CallAdded then keeps them in report order.
bool ByCreationTime(const MyCall* a, const MyCall* b) { return a->GetCreatedMark() < b->GetCreatedMark(); }

}  // namespace

TMyCallsFrame::TMyCallsFrame(QWidget* owner, DialPadOpener* dialPad, platform::WindowHandle mainWindow,
                             DialogTimerFactory timers, bool recordAllowed, secondbeat::MsClock bootClockMs)
    : ListFrame(owner, Setup()),
      dialPad_(dialPad),
      mainWindow_(mainWindow),
      recordAllowed_(recordAllowed),
      bootClockMs_(std::move(bootClockMs))
{
    setObjectName(QStringLiteral("MyCallsFrame"));
    // Indexed by column: state centred, description and appearance left, duration right.
    constexpr std::array<int, kColumns> kAlignments = {TextWriter::kCentre, TextWriter::kLeft, TextWriter::kLeft,
                                                       TextWriter::kRight};
    for (int column = 0; column < kColumns; ++column) {
        GetHeader().GetSection(column)->SetAlignment(kAlignments[static_cast<std::size_t>(column)]);
    }
    // Each tick refreshes every duration and then aims the timer again from the clock's current
    // reading, so every tick lands just after a whole second.
    durationTimer_ = timers(this, [this] {
        timerUpdateDurationTimer();
        aimDurationTimer();
    });
    blinkTimer_ = timers(this, [this] { timerDispElemTimer(); });
}

// Both handlers capture this, so the timers are stopped before the frame goes.
TMyCallsFrame::~TMyCallsFrame()
{
    durationTimer_->Stop();
    blinkTimer_->Stop();
}

bool TMyCallsFrame::ServerRecordAllowed() { return ServerConfig()->GetRecordAllowed(); }

void TMyCallsFrame::Start()
{
    ListFrame::Start();
    // Calls reported while the pane was stopped but not since Stop are listed now.
    showCalls();
}

void TMyCallsFrame::Stop()
{
    ListFrame::Stop();
    calls_.clear();
}

// --- The model's reports ------------------------------------------------------------------------

void TMyCallsFrame::CallAdded(MyCall& call)
{
    // The whole list is re-sorted after each addition, so calls_ stays in creation order whatever
    // order the reports come in.
    calls_.push_back(&call);
    std::stable_sort(calls_.begin(), calls_.end(), ByCreationTime);
    showCalls();
    // The add message goes out only for a call dialling out with no pad open; any other call goes
    // to the commander only when it is the sole one.
    if (call.IsOutboundDialing() && !(dialPad_ != nullptr && dialPad_->IsOpen())) {
        selectDialling(call);
        postCallMsg(DialPadParams::kCallAdded, call);
    } else if (calls_.size() == 1) {
        // The commander takes it only when nothing more recent is selected, and then reports it.
        PhoneCtrlCmdr()->OfferCmdParam(&call, kOwnerMyCalls, call.GetID());
    }
    updateTimers();
}

void TMyCallsFrame::CallRemoved(MyCall& call)
{
    // Posted before the lookup, so the main window hears of every removal, listed or not.
    postCallMsg(DialPadParams::kCallRemoved, call);
    const auto listed = std::find(calls_.begin(), calls_.end(), &call);
    if (listed != calls_.end()) {
        calls_.erase(listed);
        if (MyCallsDispElem* row = rowOf(call)) {
            // Deselected before the relist, while its row still exists.
            row->Deselect();
        }
        showCalls();
    }
    updateTimers();
}

void TMyCallsFrame::CallChanged(MyCall& call)
{
    // Changes to unlisted calls post nothing, but the timers are still re-checked below.
    if (std::find(calls_.begin(), calls_.end(), &call) != calls_.end()) {
        if (MyCallsDispElem* row = rowOf(call)) {
            row->UpdateTexts();
        }
        if (call.IsOutboundDialing() && !(dialPad_ != nullptr && dialPad_->IsOpen())) {
            selectDialling(call);
        }
        postCallMsg(DialPadParams::kCallChanged, call);
    }
    updateTimers();
}

void TMyCallsFrame::showCalls()
{
    if (IsStarted()) {
        // Upcast to the base pointers the list frame works on; the order of calls_ is kept.
        listChanged(std::vector<CommandParam*>(calls_.begin(), calls_.end()));
    }
}

void TMyCallsFrame::updateTimers()
{
    if (calls_.empty()) {
        durationTimer_->Stop();
        blinkTimer_->Stop();
        return;
    }
    // A running timer is left alone, so neither the second beat nor the blink phase restarts on
    // every report.
    if (!durationTimer_->IsActive()) {
        aimDurationTimer();
    }
    if (!blinkTimer_->IsActive()) {
        blinkTimer_->Start(kBlinkMs);
    }
}

void TMyCallsFrame::aimDurationTimer() { durationTimer_->Start(secondbeat::MsToNextBeat(bootClockMs_())); }

void TMyCallsFrame::selectDialling(MyCall& call)
{
    PhoneCtrlCmdr()->AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    // The commander ignores the repeat of its top parameter.
    if (MyCallsDispElem* row = rowOf(call)) {
        row->Select();
    }
}

void TMyCallsFrame::postCallMsg(std::uint32_t msg, const MyCall& call) const
{
    auto params = std::make_unique<DialPadParams>();
    params->callId = call.GetCallId();
    params->dialing = call.IsOutboundDialing() ? 1 : 0;
    // The receiver owns the record once the message is queued. A post fails only when the main
    // window is gone for good, so it is not retried: the record is freed and the failure logged.
    if (platform::PostMessage(mainWindow_, msg, 0, reinterpret_cast<platform::LPARAM>(params.get()))) {
        // After a successful post the pointer is given up; on failure the unique_ptr still frees
        // the record.
        static_cast<void>(params.release());
    } else {
        AppLogger().Error(kLogSource, "TMyCallsFrame::postCallMsg() cannot post 0x%X for call %s\n", msg,
                          call.GetCallIDText().c_str());
    }
}

void TMyCallsFrame::SelectCall(std::uint32_t id)
{
    // The first row matching the id is selected; with no match nothing changes.
    for (int index = 0; index < GetRowCount(); ++index) {
        if (GetRow(index).MatchesId(id)) {
            GetRow(index).Select();
            return;
        }
    }
}

// Null when the call has no row, for example while the pane is stopped; every caller checks.
MyCallsDispElem* TMyCallsFrame::rowOf(const MyCall& call) { return static_cast<MyCallsDispElem*>(RowOf(&call)); }

MyCallsDispElem& TMyCallsFrame::GetCallRow(int index) { return static_cast<MyCallsDispElem&>(GetRow(index)); }

// --- Timers -------------------------------------------------------------------------------------

void TMyCallsFrame::timerUpdateDurationTimer()
{
    for (int index = 0; index < GetRowCount(); ++index) {
        GetCallRow(index).UpdateDuration();
    }
}

void TMyCallsFrame::timerDispElemTimer()
{
    for (int index = 0; index < GetRowCount(); ++index) {
        GetCallRow(index).Blink();
    }
}

// --- Rows, popup and drag -----------------------------------------------------------------------

std::unique_ptr<ListRow> TMyCallsFrame::makeRow()
{
    return std::make_unique<MyCallsDispElem>(*this, GetRowHeight(), callStateImgVault_);
}

listgeom::ColumnPlan TMyCallsFrame::planColumns(int count) const
{
    const std::vector<int>& widths = GetColumnWidths();
    // The rows span the sum of the section widths less MyCallsDispElem::kRowShortfall.
    const int rowWidth = std::accumulate(widths.begin(), widths.end(), 0) - MyCallsDispElem::kRowShortfall;
    return listgeom::PlanColumns(count, rowWidth, rowWidth + 1, 1);
}

void TMyCallsFrame::PaintSection(Hdr&, HdrSection& section, QPainter& painter, QRect rect)
{
    SectionLook sectionLook;
    // Every section but the first draws a dividing line on its left.
    sectionLook.leftLine = mainSectionIndex(section) != 0;
    paintSection(section, painter, rect, sectionLook);
}

// Column and order are ignored: the rows always follow creation order.
ElementLess TMyCallsFrame::getComparator(int, int) const { return SortBy(&ByCreationTime); }

bool TMyCallsFrame::offersPopupItem(const ListPopupItem& item) const
{
    // Only the record item depends on the server flag; every other item is offered.
    return item.command != kCmdrStartOrStopRecordCall || recordAllowed_;
}

void TMyCallsFrame::runPopupItem(const ListPopupItem& item, CommandParam& element)
{
    switch (item.command) {
    case kCmdrTransfer:
    case kCmdrTransferToVoicemail:
        // The cursor is shown and the command queued; the destination comes later through the
        // commander.
        ShowTransferCursor();
        PhoneCtrlCmdr()->AddCommand(item.command);
        break;
    case kCmdrSpeedDial:
        // Opens nothing while the automatic pad is switched off or a pad is open.
        if (dialPad_ != nullptr) {
            // The cast holds because every row element comes from calls_.
            dialPad_->Open(static_cast<MyCall&>(element).GetCallId());
        }
        break;
    default:
        ListFrame::runPopupItem(item, element);
        break;
    }
}

QDrag* TMyCallsFrame::MakeCallDrag(const MyCallsDispElem& row) const
{
    const MyCall& call = row.GetCall();
    return MyCallsDragObj::Create(GetCanvas(), call.GetCallId(), call.CanTransfer());
}

bool TMyCallsFrame::startRowDrag(ListRow& row)
{
    // The press selected the row: the dragged call is the commander's parameter, and a drop on
    // another pane's row adds the transfer and its destination.
    MyCallsDragObj::Run(MakeCallDrag(static_cast<MyCallsDispElem&>(row)));
    return true;
}

// --- Widths -------------------------------------------------------------------------------------

std::array<int, TMyCallsFrame::kColumns> TMyCallsFrame::DefaultWidths(int clientWidth)
{
    // Example for 333 pixels: 43, 159, 89 and 39 add up to 330, so the description column gets 159
    // + 3 = 162.
    std::array<int, kColumns> widths{};
    int used = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        widths[column] = clientWidth * kDefaultPercent[column] / 100;
        used += widths[column];
    }
    widths[kDescColumn] += clientWidth - used;
    return widths;
}

std::vector<int> TMyCallsFrame::FitWidths(const std::vector<int>& widths, int clientWidth)
{
    const int sum = std::accumulate(widths.begin(), widths.end(), 0);
    // Returned unchanged when the sum already fits, sums to 0, the client has no width, or no
    // description column exists.
    if (sum == clientWidth || sum == 0 || clientWidth <= 0 || widths.size() <= kDescColumn) {
        return widths;
    }
    std::vector<int> scaled = ScaleColumnWidths(widths, {}, clientWidth);
    const int lost = clientWidth - std::accumulate(scaled.begin(), scaled.end(), 0);
    // Only lost pixels go to the description column; an overshoot from the scaling is left as it
    // is.
    if (lost > 0) {
        scaled[kDescColumn] += lost;
    }
    return scaled;
}

std::vector<int> TMyCallsFrame::hdrWidthsToApply(const std::vector<int>&)
{
    // The widths are settled once, before the start; afterwards the argument is ignored and the
    // user's widths are returned.
    if (!IsStarted()) {
        // Start: the stored widths, or all four from the client width when any is missing.
        const std::array<int, kColumns> defaults = DefaultWidths(clientWidth());
        userWidths_ = ListFrame::hdrWidthsToApply(std::vector<int>(defaults.begin(), defaults.end()));
    }
    return userWidths_;
}

std::vector<int> TMyCallsFrame::fitWidths(const WidthFit& fit) const { return FitWidths(fit.widths, fit.clientWidth); }

void TMyCallsFrame::SectionResized(Hdr& hdr, HdrSection& section)
{
    if (&hdr == &GetHeader() && mainSectionIndex(section) == kColumns - 1) {
        // The last edge is the pane's own: its drag is undone.
        const std::vector<int> current = GetColumnWidths();
        showHdrWidths(current);
        relayout();
        return;
    }
    ListFrame::SectionResized(hdr, section);
    // The dragged widths are the user's from now on.
    userWidths_ = GetColumnWidths();
}
