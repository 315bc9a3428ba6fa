#pragma once
// WaitUntil for a condition that needs the Qt event loop turning (posted window messages, timers,
// deferred deletes): the loop's pending events are processed before each check. GUI thread only.
#include <QCoreApplication>
#include <chrono>
#include <functional>

#include "tests/support/WaitUntil.h"

inline bool WaitUntilProcessingEvents(const std::function<bool()>& done, std::chrono::milliseconds patience,
                                      const std::function<void(std::chrono::milliseconds left)>& step)
{
    return WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        patience, step);
}
