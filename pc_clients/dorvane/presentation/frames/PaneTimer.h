#pragma once
#include <QTimer>

// Runs the pane's one-second refresh timer exactly while on is true; a running timer is not
// restarted, so its beat stays even.
inline void RunTimerWhile(QTimer& timer, bool on)
{
    if (on && !timer.isActive()) {
        timer.start();
    } else if (!on && timer.isActive()) {
        timer.stop();
    }
}
