#pragma once
// How a second instance reaches the running one's main window: a local socket in the user's
// runtime folder (0700), named after the window handle stored in winHStore.dat. The running
// instance accepts only the same user's connections and only the message 0x8091, which it hands
// to its window as a sent message before it answers; the second instance waits for that answer.
//
// GUI thread (the listener lives on it; the sender blocks it while it waits).
#include <QObject>
#include <string>

#include "platform/WindowMessages.h"

class QLocalServer;
class QLocalSocket;

// The socket's path for a window handle: <runtime folder>/Dorvane.Window.<handle>, the runtime
// folder being $XDG_RUNTIME_DIR, or the application-data folder when there is none.
std::string InstanceChannelPath(platform::WindowHandle handle);

class InstanceListener : public QObject {
    Q_OBJECT
public:
    // Listens for the window; a socket left at the path by an earlier window is replaced, since
    // winHStore.dat now names this one. False from Listening when the socket cannot be made.
    explicit InstanceListener(platform::WindowHandle window, QObject* parent = nullptr);
    ~InstanceListener() override;
    bool Listening() const;

private:
    void accept();
    void read(QLocalSocket* peer);

    platform::WindowHandle window_;
    QLocalServer* server_;
};

// Sends the message to the instance whose window has the handle and waits up to timeoutMs for
// its answer. False when no instance answered; the caller does not act on it.
bool SendToInstance(platform::WindowHandle window, std::uint32_t msg, int timeoutMs = 5000);
