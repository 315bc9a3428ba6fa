#pragma once
// The timers of the login dialogs (login retry, search time-out, count-down tick) and of the
// my-calls pane (durations, blink) behind a small interface, so that tests drive them with a
// clock of their own instead of waiting.
//
// Threads: GUI thread only.
#include <functional>
#include <memory>

class QObject;

class DialogTimer {
public:
    virtual ~DialogTimer() = default;
    // Arms the timer with the interval; it fires every interval until stopped.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int Interval() const = 0;
};

// Makes a timer that calls the action at each expiry; its parent owns the Qt side.
using DialogTimerFactory = std::function<std::unique_ptr<DialogTimer>(QObject* parent, std::function<void()> action)>;

// The real timers: QTimer.
DialogTimerFactory QtDialogTimers();
