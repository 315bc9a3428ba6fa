#pragma once
#include <QPixmap>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsViewer.h"
#include "pc_clients/dorvane/presentation/frames/ListFrame.h"
#include "pc_clients/dorvane/presentation/frames/SecondBeat.h"
#include "pc_clients/dorvane/presentation/gui/DialogTimer.h"
#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"
#include "platform/BootClock.h"
#include "platform/WindowMessages.h"

class DialPadOpener;
class QDrag;
class MyCall;
class MyCallsDispElem;

// The my-calls pane: one row (MyCallsDispElem) per call on the user's own phone and per call the
// user parked, oldest first, with its state picture, caller, line and running time. Built on the
// list-frame machinery, with these differences: the four columns fill the pane's width (13, 48, 27
// and 12 percent until the user drags them, scaled with the pane), the header does not sort, a
// double click leaves the row selected, the rows are drag sources (a call dropped on another
// pane's row is transferred there) and not drop targets, and the model's reports are followed
// whether or not the pane is started (the rows only while it is).
//
// The dial pad: when a new call is dialling out and no pad is open, the pane selects it and posts
// 0x8092 to the main window; every change of a listed call posts 0x8094 (after selecting a call
// that now dials, while no pad is open), and every removal 0x8093 before the row goes. Each post
// carries a heap DialPadParams that the main window's handler owns and hands to DialPadMgr.
//
// Timers: the picture blink every 500 ms and the durations on the second beat (SecondBeat.h, just
// after each whole second of the boot clock, as the other panes), both while the pane lists at
// least one call (an empty pane has nothing to blink, so a quiet program does not wake for it). Owner kind 0; log
// source "MyCall"; settings "MyCallsHSWidthState", "MyCallsHSWidthDesc", "MyCallsHSWidthApp", "MyCallsHSWidthDuration".
// GUI thread only.
class TMyCallsFrame : public ListFrame, public MyCallsViewer {
public:
    static constexpr int kColumns = 4;
    static constexpr int kMinColumnWidth = 30;
    static constexpr int kBlinkMs = 500;

    // dialPad (not owned) serves the popup's extra digits; mainWindow receives the dial-pad
    // messages; recordAllowed is the server's RecordAllowed flag, read once; the duration timer
    // aims at the beat on bootClockMs.
    TMyCallsFrame(QWidget* owner, DialPadOpener* dialPad, platform::WindowHandle mainWindow,
                  DialogTimerFactory timers = QtDialogTimers(), bool recordAllowed = ServerRecordAllowed(),
                  secondbeat::MsClock bootClockMs = platform::BootClockMilliseconds);
    ~TMyCallsFrame() override;

    // Start also shows the calls reported before it; Stop empties the list.
    void Start() override;
    void Stop() override;

    void CallAdded(MyCall& call) override;
    void CallRemoved(MyCall& call) override;
    void CallChanged(MyCall& call) override;

    // The row whose call has the command-parameter id is selected (the commander took the call by
    // itself) or deselected (the commander dropped it).
    void SelectCall(std::uint32_t id);
    void DeselectCall(std::uint32_t id) { DeselectItem(id); }

    void SectionResized(Hdr& hdr, HdrSection& section) override;
    // As the other panes, with a caption that does not fit cut short with "...".
    void PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect) override;

    // The timers' handlers.
    void timerUpdateDurationTimer();
    void timerDispElemTimer();
    bool IsDurationTimerActive() const { return durationTimer_->IsActive(); }
    bool IsBlinkTimerActive() const { return blinkTimer_->IsActive(); }

    // The calls listed, oldest first.
    const std::vector<MyCall*>& GetCalls() const { return calls_; }
    MyCallsDispElem& GetCallRow(int index);
    // The drag of the row's call, as a drag from the row starts it (the caller runs or drops it).
    QDrag* MakeCallDrag(const MyCallsDispElem& row) const;

    // The four widths as percentages of the client width, column 1 taking what truncation left.
    static std::array<int, kColumns> DefaultWidths(int clientWidth);
    // The widths scaled to the client width, column 1 taking what truncation lost; widths adding
    // up to 0 stay as they are.
    static std::vector<int> FitWidths(const std::vector<int>& widths, int clientWidth);

    static bool ServerRecordAllowed();

protected:
    std::unique_ptr<ListRow> makeRow() override;
    // One column of rows two pixels narrower than the sections.
    listgeom::ColumnPlan planColumns(int count) const override;
    ElementLess getComparator(int column, int order) const override;
    // The user's widths: as Start read them or as the last drag left them.
    std::vector<int> hdrWidthsToApply(const std::vector<int>& defaults) override;
    std::vector<int> fitWidths(const WidthFit& fit) const override;
    bool offersPopupItem(const ListPopupItem& item) const override;
    void runPopupItem(const ListPopupItem& item, CommandParam& element) override;
    bool startRowDrag(ListRow& row) override;

private:
    // Shows the list, when started, and runs the timers exactly while it is not empty.
    void showCalls();
    void updateTimers();
    // Arms the duration timer for the next beat.
    void aimDurationTimer();
    // Selects the dialling call's row (the call first goes to the commander).
    void selectDialling(MyCall& call);
    void postCallMsg(std::uint32_t msg, const MyCall& call) const;
    MyCallsDispElem* rowOf(const MyCall& call);

    DialPadOpener* dialPad_;
    platform::WindowHandle mainWindow_;
    bool recordAllowed_;
    TCallStateImgVault callStateImgVault_;
    std::vector<MyCall*> calls_;
    // The user's widths, which every fit scales to the pane: at the width they were chosen at,
    // the pane shows them exactly, whatever it was squeezed to in between.
    std::vector<int> userWidths_;
    secondbeat::MsClock bootClockMs_;
    std::unique_ptr<DialogTimer> durationTimer_;
    std::unique_ptr<DialogTimer> blinkTimer_;
};
