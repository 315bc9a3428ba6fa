/*
 * Runs the desktop's file opener on a job thread, owned by a QObject parented to the caller, and
 * sends failure and cleanup back to the GUI thread as queued calls.
 */
#include "pc_clients/dorvane/presentation/mainwindow/ShellOpenRequest.h"

#include <utility>

void ShellOpenRequest::Start(QObject& owner, const std::string& file, std::function<void()> failed)
{
    // The new object is owned by its Qt parent, and it deletes itself through deleteLater once the
    // job ends.
    new ShellOpenRequest(owner, file, std::move(failed));
}

ShellOpenRequest::ShellOpenRequest(QObject& owner, const std::string& file, std::function<void()> failed)
    : QObject(&owner),
      failed_(std::move(failed)),
      job_(
          platform::ShellOpenJob::Request{.file = file},
          [this](bool opened) {
              // The call is queued on this, so failed_ runs on the GUI thread, and it is dropped
              // if the request is destroyed first.
              if (!opened)
                  QMetaObject::invokeMethod(
                      this, [this] { failed_(); }, Qt::QueuedConnection);
          },
          [this] { QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection); })
{
    // Found by this name while the opener is watched.
    setObjectName(QStringLiteral("ShellOpenRequest"));
}
