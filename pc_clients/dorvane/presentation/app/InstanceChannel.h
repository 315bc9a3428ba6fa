#pragma once
// How a second instance reaches the running one's main window: a local socket in the user's
// runtime folder (0700), named after the window handle and a token of the run, both stored in
// winHStore.dat. Window handles repeat from run to run, so only the token keeps two instances side
// by side on paths of their own. The running instance accepts only the same user's connections and
// only the message 0x8091, which it hands to its window as a sent message before it answers; the
// second instance waits for that answer.
//
// GUI thread (the listener lives on it; the sender blocks it while it waits).
#include <QObject>
#include <string>

#include "platform/WindowMessages.h"

class QLocalServer;
class QLocalSocket;

// The socket's path for a window handle and run token: <runtime folder>/Dorvane.Window.<handle>,
// then "." and the token when there is one, the runtime folder being $XDG_RUNTIME_DIR, or the
// application-data folder when there is none.
std::string InstanceChannelPath(platform::WindowHandle handle, const std::string& token);
// A fresh token for this run: 16 random hexadecimal digits.
std::string NewInstanceToken();

class InstanceListener : public QObject {
    Q_OBJECT
public:
    // Listens for the window at the path of the handle and the token (NewInstanceToken). A socket
    // file left at that path by an ended run is replaced; one that still accepts connections is
    // never removed, and this listener then does not listen. False from Listening when the socket
    // cannot be made.
    InstanceListener(platform::WindowHandle window, std::string token, QObject* parent = nullptr);
    ~InstanceListener() override;
    bool Listening() const;
    // The token of the path, which winHStore.dat stores with the handle.
    const std::string& Token() const { return token_; }

private:
    void accept();
    void read(QLocalSocket* peer);

    platform::WindowHandle window_;
    std::string token_;
    QLocalServer* server_;
};

// Sends the message to the instance listening for the window handle and token, and waits up to
// timeoutMs for its answer. False when no instance answered; the caller does not act on it.
bool SendToInstance(platform::WindowHandle window, const std::string& token, std::uint32_t msg, int timeoutMs = 5000);
