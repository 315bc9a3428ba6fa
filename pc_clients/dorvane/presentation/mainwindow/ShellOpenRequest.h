#pragma once
// A file opened with the desktop's opener for a window that does not wait for it: the opener runs
// on a job's thread (platform::ShellOpenJob), and a failure comes back to the GUI thread as a
// queued call, so the window goes on painting, ringing and counting meanwhile.
//
// The request is a child of its owner and goes with it: a report that has not come by then is
// dropped, and the job's thread is joined. Otherwise it deletes itself once the opener has ended.
//
// Threads: GUI thread; the job's thread only queues calls to it.
#include <QObject>
#include <functional>
#include <string>

#include "platform/ShellOpen.h"

class ShellOpenRequest : public QObject {
public:
    // Opens the file; failed runs on the GUI thread if the opener reports failure while the
    // owner still stands.
    static void Start(QObject& owner, const std::string& file, std::function<void()> failed);

private:
    ShellOpenRequest(QObject& owner, const std::string& file, std::function<void()> failed);

    std::function<void()> failed_;
    // Last: taken down first, so that its thread has ended before anything else of the request goes.
    platform::ShellOpenJob job_;
};
