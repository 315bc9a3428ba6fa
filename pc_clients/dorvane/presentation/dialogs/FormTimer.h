#pragma once
#include <functional>
#include <memory>

class QObject;

// A form's repeating timer behind a small interface, so that tests drive it with a clock of their
// own instead of waiting. GUI thread.
class FormTimer {
public:
    virtual ~FormTimer() = default;
    // Fires every interval until stopped.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// Makes a timer that calls the action at each expiry; the parent owns the toolkit's side.
using FormTimerFactory = std::function<std::unique_ptr<FormTimer>(QObject* parent, std::function<void()> action)>;

// The real timers: QTimer.
FormTimerFactory QtFormTimers();
