/*
 * Carries the bring-to-front request from a second instance to the running one over a local socket
 * whose path is built from the window handle and the run token. On the running side,
 * InstanceListener checks that no live instance still serves the path, replaces a stale socket
 * file and listens. accept checks each peer's user id, and read takes a 4-byte little-endian
 * message. Only TMainForm::kMsgBringToFront is passed to the window, and then one kHandled byte is
 * sent back. SendToInstance is the other end: it writes the message with the same encoding and
 * waits for that byte.
 */
#include "pc_clients/dorvane/presentation/app/InstanceChannel.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <utility>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "platform/XdgFolders.h"

namespace {

constexpr const char* kLogSource = "Main";
// The one-byte answer; SendToInstance counts a request as handled only when it reads exactly this
// byte.
constexpr char kHandled = 1;
constexpr int kProbeMs = 200;

// Little-endian, so 0x12345678 is sent as the bytes 78 56 34 12; decode reverses this.
QByteArray encode(std::uint32_t value)
{
    const std::array<char, 4> bytes = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                                       static_cast<char>((value >> 16) & 0xFF),
                                       static_cast<char>((value >> 24) & 0xFF)};
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Needs at least 4 bytes; read calls it only after checking bytesAvailable and reading 4.
std::uint32_t decode(const QByteArray& bytes)
{
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// The connecting process's user, which must be ours: the socket's folder already keeps others
// out, and this keeps out anything that got a descriptor some other way.
bool fromSameUser(const QLocalSocket& peer)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // When the credentials cannot be read, the peer is treated as another user.
    if (getsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

// A socket at the path still served by a process: a local connect is answered at once, a file
// left by an ended run refuses at once.
bool acceptsConnections(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool served = probe.waitForConnected(kProbeMs);
    // Drops the probe connection at once so that the probe is never mistaken for a real request.
    probe.abort();
    return served;
}

}  // namespace

std::string InstanceChannelPath(platform::WindowHandle handle, const std::string& token)
{
    std::string folder;
    // Only the fallback folder is created here.
    if (!platform::RuntimeDir(folder)) {
        AppDataDir::Get().GetPath(folder);
        makeDirPath(folder);
    }
    std::string path = folder + "/Dorvane.Window." + std::to_string(handle);
    // For example, handle 12345 with token "ab" gives <folder>/Dorvane.Window.12345.ab.
    return token.empty() ? path : path + "." + token;
}

std::string NewInstanceToken()
{
    std::random_device source;
    // Two 32-bit draws fill 64 bits, and %016 pads them to exactly 16 digits, which text[17] holds
    // along with the terminator.
    const std::uint64_t value = static_cast<std::uint64_t>(source()) << 32 | source();
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

InstanceListener::InstanceListener(platform::WindowHandle window, std::string token, QObject* parent)
    : QObject(parent), window_(window), token_(std::move(token)), server_(new QLocalServer(this))
{
    const QString path = QString::fromStdString(InstanceChannelPath(window, token_));
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // This check runs before removeServer so that a live instance's socket file is never deleted.
    if (acceptsConnections(path)) {
        AppLogger().Error(kLogSource, "InstanceListener: another instance already listens at %s\n",
                          path.toUtf8().constData());
        return;
    }
    // Without removing a stale file, listen would fail because the path is taken.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        AppLogger().Error(kLogSource, "InstanceListener: unable to listen at %s (%s)\n", path.toUtf8().constData(),
                          server_->errorString().toUtf8().constData());
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &InstanceListener::accept);
}

InstanceListener::~InstanceListener()
{
    // Only a listening server owns its path; closing removes the socket file.
    if (server_->isListening())
        server_->close();
}

bool InstanceListener::Listening() const { return server_->isListening(); }

void InstanceListener::accept()
{
    // A single newConnection signal may stand for several pending peers, so the loop drains them
    // all.
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        // Connected before the user check, so refused peers are freed too once they disconnect.
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!fromSameUser(*peer)) {
            AppLogger().Warn(kLogSource, "InstanceListener: refused a connection from another user\n");
            peer->abort();
            continue;
        }
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { read(peer); });
        // Bytes that arrived before readyRead was connected raise no new signal, so they are read
        // here.
        if (peer->bytesAvailable() > 0)
            read(peer);
    }
}

void InstanceListener::read(QLocalSocket* peer)
{
    // A partial message stays buffered until the next readyRead.
    if (peer->bytesAvailable() < 4)
        return;
    const std::uint32_t msg = decode(peer->read(4));
    // Any other message aborts the connection, and the sender then sees no answer and returns
    // false.
    if (msg != TMainForm::kMsgBringToFront) {
        AppLogger().Warn(kLogSource, "InstanceListener: ignored message 0x%04x from another instance\n", msg);
        peer->abort();
        return;
    }
    // The message is sent before the answer, so the sender's wait ends only after the window has
    // handled it.
    platform::SendMessage(window_, msg, 0, 0);
    peer->write(&kHandled, 1);
    peer->flush();
    peer->disconnectFromServer();
}

// Each of the three waits may take up to timeoutMs on its own.
bool SendToInstance(platform::WindowHandle window, const std::string& token, std::uint32_t msg, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(InstanceChannelPath(window, token)));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encode(msg));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    return socket.waitForReadyRead(timeoutMs) && socket.read(1) == QByteArray(1, kHandled);
}
