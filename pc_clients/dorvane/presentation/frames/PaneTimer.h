#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

#include "pc_clients/dorvane/presentation/frames/SecondBeat.h"
#include "platform/BootClock.h"

class QWidget;

// A pane's refresh timer for its running times, ticking on the second beat (SecondBeat.h): just
// after each whole second of the boot clock, as every other pane's. It runs exactly while the pane
// wants it and the pane is not hidden (its tab not selected, a window around it hidden or
// minimised): a quiet program does not wake up for what nobody sees. When the pane shows again
// with the timer wanted, its rows are brought up to date at once and the ticks go on from the next
// beat. A pane not yet put on screen, such as one filled before its window first shows, counts as
// shown. GUI thread.
class PaneTimer : public QObject {
public:
    PaneTimer(QWidget& pane, std::function<void()> onTick,
              secondbeat::MsClock bootClockMs = platform::BootClockMilliseconds);

    // A running timer is not restarted: it is aimed at the next beat already.
    void RunWhile(bool wanted);
    void Stop() { RunWhile(false); }
    bool IsActive() const { return timer_.isActive(); }
    const QTimer& Timer() const { return timer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Starts or stops the timer as the wish and the pane's visibility say; a start after the pane
    // came back into view refreshes first.
    void Follow(bool refreshOnStart);
    bool shown() const;
    // Arms the timer for the next beat.
    void aim();

    QWidget& pane_;
    std::function<void()> onTick_;
    secondbeat::MsClock bootClockMs_;
    QTimer timer_;
    bool wanted_ = false;
    // The window system has taken the pane's window off the screen (minimised, unmapped).
    bool offScreen_ = false;
};
