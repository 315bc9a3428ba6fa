/*
 * Gives forms real timers behind the FormTimer interface: QtFormTimers returns a factory whose
 * timers each wrap one QTimer, parented to the given object and wired to the action.
 */
#include "pc_clients/dorvane/presentation/dialogs/FormTimer.h"

#include <QPointer>
#include <QTimer>

namespace {

class QtFormTimer : public FormTimer {
public:
    QtFormTimer(QObject* parent, std::function<void()> action) : timer_(new QTimer(parent)) {
        // The timer is the connection's context object, so the action never runs after the timer
        // is gone.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(action));
    }
    // Deleting through the QPointer does nothing if the parent has already deleted the timer.
    ~QtFormTimer() override { delete timer_; }
    QtFormTimer(const QtFormTimer&) = delete;
    QtFormTimer& operator=(const QtFormTimer&) = delete;

    void Start(int intervalMs) override {
        if (timer_) timer_->start(intervalMs);
    }
    void Stop() override {
        if (timer_) timer_->stop();
    }
    bool IsActive() const override { return timer_ && timer_->isActive(); }

private:
    // The parent may delete the timer first; the pointer then reads null.
    QPointer<QTimer> timer_;
};

}  // namespace

FormTimerFactory QtFormTimers() {
    return [](QObject* parent, std::function<void()> action) -> std::unique_ptr<FormTimer> {
        return std::make_unique<QtFormTimer>(parent, std::move(action));
    };
}
