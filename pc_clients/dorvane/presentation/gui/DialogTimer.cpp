/*
 * Implements the timer interface with a QTimer and hands out a factory for such timers, so that
 * callers can be given other timers instead.
 */
#include "pc_clients/dorvane/presentation/gui/DialogTimer.h"

#include <QTimer>

namespace {

class QtDialogTimer : public DialogTimer {
public:
    QtDialogTimer(QObject* parent, std::function<void()> action) : timer_(new QTimer(parent))
    {
        // A coarse timer may wake before its time: one aimed just past a whole second would miss it.
        timer_->setTimerType(Qt::PreciseTimer);
        // The timer is the connection's context, so the action stops being called once the timer
        // is deleted.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(action));
    }
    // The wrapper deletes its QTimer itself rather than leaving it for the parent.
    ~QtDialogTimer() override { delete timer_; }
    QtDialogTimer(const QtDialogTimer&) = delete;
    QtDialogTimer& operator=(const QtDialogTimer&) = delete;

    // A timer that is already running restarts with the new interval, as QTimer does.
    void Start(int intervalMs) override { timer_->start(intervalMs); }
    void Stop() override { timer_->stop(); }
    bool IsActive() const override { return timer_->isActive(); }
    int Interval() const override { return timer_->interval(); }

private:
    QTimer* timer_;
};

}  // namespace

DialogTimerFactory QtDialogTimers()
{
    return [](QObject* parent, std::function<void()> action) -> std::unique_ptr<DialogTimer> {
        return std::make_unique<QtDialogTimer>(parent, std::move(action));
    };
}
