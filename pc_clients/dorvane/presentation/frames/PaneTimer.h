#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

// A pane's one-second refresh timer. It runs exactly while the pane wants it and the pane is not
// hidden (its tab not selected, a window around it hidden or minimised): a quiet program does not
// wake up for what nobody sees. When the pane shows again with the timer wanted, its rows are
// brought up to date at once and the beat starts from there. A pane not yet put on screen, such
// as one filled before its window first shows, counts as shown. GUI thread.
class PaneTimer : public QObject {
public:
    PaneTimer(QWidget& pane, std::function<void()> onTick);

    // A running timer is not restarted, so its beat stays even.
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

    QWidget& pane_;
    std::function<void()> onTick_;
    QTimer timer_;
    bool wanted_ = false;
    // The window system has taken the pane's window off the screen (minimised, unmapped).
    bool offScreen_ = false;
};
