/*
 * Wraps IPv4 POSIX sockets in an owning Socket type and free helpers that configure, connect, send
 * and receive through its descriptor. Connect switches the socket to non-blocking, waits with
 * WaitForAny on writability and an optional abandon signal, then makes it blocking again. Stream
 * calls retry interrupted system calls and send with MSG_NOSIGNAL. Datagram reads never block and
 * report datagrams that did not fit the buffer.
 */
#include "platform/Socket.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace platform {

namespace {

// Turns a boolean socket option on; true when the system accepted it.
bool SetFlag(const Socket& socket, int level, int option)
{
    const int on = 1;
    return setsockopt(socket.Fd(), level, option, &on, sizeof on) == 0;
}

bool SetBlocking(int fd, bool blocking)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        return false;
    // Only O_NONBLOCK changes; the other status flags read above are kept.
    return fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// Waits for a non-blocking connect to finish: 0, or the error that ended it (ECANCELED when the
// abandon signal came first).
int FinishConnect(int fd, int timeoutMs, Waitable* abandon)
{
    SocketWaitable writable(fd, true);
    Waitable* objects[] = {&writable, abandon};
    // The socket comes first, so when it is writable and abandon is set at once, the finished
    // connect wins.
    const int waited = WaitForAny(std::span(objects, abandon != nullptr ? 2 : 1), timeoutMs);
    if (waited == kWaitTimeout)
        return ETIMEDOUT;
    if (waited == 1)
        return ECANCELED;
    // A failed wait may leave errno at 0 (an invalid descriptor shows as POLLNVAL, not as a poll
    // error), hence the EBADF fallback.
    if (waited != 0)
        return errno != 0 ? errno : EBADF;
    // The connect's own outcome; errno still says EINPROGRESS.
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the finished connect's result: 0 on success, or an error such as
    // ECONNREFUSED.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept
{
    // Without this check a self-move would close the descriptor it then keeps.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int Socket::Shutdown() const
{
    if (!IsValid()) {
        errno = EBADF;
        return -1;
    }
    return shutdown(fd_, SHUT_RDWR);
}

int Socket::Close()
{
    if (!IsValid())
        return 0;
    const int status = close(fd_);
    // Reset even when close failed, so neither a later Close nor the destructor closes a number
    // the system may have reused.
    fd_ = -1;
    return status;
}

sockaddr_in MakeAddress(std::uint32_t addressNetworkOrder, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = addressNetworkOrder;
    address.sin_port = htons(port);
    return address;
}

Socket OpenTcpSocket() { return Socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)); }

Socket OpenUdpSocket() { return Socket(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP)); }

bool SetNoDelay(const Socket& socket) { return SetFlag(socket, IPPROTO_TCP, TCP_NODELAY); }

bool SetBroadcast(const Socket& socket) { return SetFlag(socket, SOL_SOCKET, SO_BROADCAST); }

bool SetReuseAddress(const Socket& socket) { return SetFlag(socket, SOL_SOCKET, SO_REUSEADDR); }

bool SetSendTimeout(const Socket& socket, int timeoutMs)
{
    timeval limit{};
    // 2500 ms gives tv_sec 2 and tv_usec 500000.
    limit.tv_sec = timeoutMs / 1000;
    limit.tv_usec = static_cast<suseconds_t>(timeoutMs % 1000) * 1000;
    return setsockopt(socket.Fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

int SetReceiveBuffer(const Socket& socket, int bytes)
{
    // 0 stands for failure here, as it never is a granted size.
    if (setsockopt(socket.Fd(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0)
        return 0;
    int granted = 0;
    socklen_t size = sizeof granted;
    return getsockopt(socket.Fd(), SOL_SOCKET, SO_RCVBUF, &granted, &size) == 0 ? granted : 0;
}

bool Bind(const Socket& socket, const sockaddr_in& address)
{
    return bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool LocalAddress(const Socket& socket, sockaddr_in& out)
{
    socklen_t length = sizeof out;
    // A length other than sizeof out means the socket is not bound to an IPv4 address.
    return getsockname(socket.Fd(), reinterpret_cast<sockaddr*>(&out), &length) == 0 && length == sizeof out;
}

bool Connect(const Socket& socket, const sockaddr_in& address, int timeoutMs, Waitable* abandon)
{
    // Connecting without blocking makes an interrupted or bounded wait simple; the socket is
    // blocking again afterwards.
    const int fd = socket.Fd();
    if (!SetBlocking(fd, false))
        return false;
    int error = 0;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // After EINTR the connect goes on in the background, so it is awaited like EINPROGRESS;
        // any other error ends the call at once.
        error = errno == EINPROGRESS || errno == EINTR ? FinishConnect(fd, timeoutMs, abandon) : errno;
    }
    // Failing to make the socket blocking again counts only when the connect itself worked;
    // otherwise the connect's error is reported.
    if (!SetBlocking(fd, true) && error == 0)
        return false;
    // errno is set on success too, to 0.
    errno = error;
    return error == 0;
}

bool SendAll(const Socket& socket, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a gone peer into EPIPE instead of SIGPIPE.
        const ssize_t sent = send(socket.Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A short write leaves the rest: 1000 bytes with 600 sent goes on with the last 400.
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}

long Receive(const Socket& socket, std::span<std::uint8_t> buffer)
{
    for (;;) {
        const ssize_t received = recv(socket.Fd(), buffer.data(), buffer.size(), 0);
        if (received >= 0)
            return static_cast<long>(received);
        if (errno != EINTR)
            return -1;
    }
}

ReceiveStatus ReceiveFrom(const Socket& socket, std::span<std::uint8_t> buffer, Datagram& out)
{
    for (;;) {
        // Reset on each try, since recvfrom overwrites it with the sender's address length.
        socklen_t length = sizeof out.from;
        // MSG_TRUNC makes the call give the datagram's real length, so an oversize one shows.
        const ssize_t received = recvfrom(socket.Fd(), buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                                          reinterpret_cast<sockaddr*>(&out.from), &length);
        if (received >= 0) {
            const auto real = static_cast<std::size_t>(received);
            // With a 512-byte buffer and a 700-byte datagram, received is 700, so truncated is set
            // and length is 512.
            out.truncated = real > buffer.size();
            out.length = out.truncated ? buffer.size() : real;
            return ReceiveStatus::kDatagram;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? ReceiveStatus::kNothing : ReceiveStatus::kFailed;
    }
}

int ReceiveBatch(const Socket& socket, std::span<ReceiveSlot> slots)
{
    // Slots past kMaxReceiveBatch are left untouched.
    const std::size_t count = std::min(slots.size(), kMaxReceiveBatch);
    std::array<mmsghdr, kMaxReceiveBatch> messages{};
    std::array<iovec, kMaxReceiveBatch> pieces{};
    for (std::size_t k = 0; k < count; ++k) {
        pieces[k] = {slots[k].buffer.data(), slots[k].buffer.size()};
        messages[k].msg_hdr.msg_iov = &pieces[k];
        messages[k].msg_hdr.msg_iovlen = 1;
        messages[k].msg_hdr.msg_name = &slots[k].datagram.from;
        messages[k].msg_hdr.msg_namelen = sizeof slots[k].datagram.from;
    }
    for (;;) {
        const int received =
            recvmmsg(socket.Fd(), messages.data(), static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
        for (int k = 0; k < received; ++k) {
            Datagram& datagram = slots[static_cast<std::size_t>(k)].datagram;
            // recvmmsg is called without MSG_TRUNC, so msg_len is the bytes stored and truncation
            // shows only in msg_flags.
            datagram.length = messages[static_cast<std::size_t>(k)].msg_len;
            datagram.truncated = (messages[static_cast<std::size_t>(k)].msg_hdr.msg_flags & MSG_TRUNC) != 0;
        }
        return received;
    }
}

bool SendTo(const Socket& socket, std::span<const std::uint8_t> bytes, const sockaddr_in& to)
{
    for (;;) {
        const ssize_t sent = sendto(socket.Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent >= 0)
            return static_cast<std::size_t>(sent) == bytes.size();
        if (errno != EINTR)
            return false;
    }
}

}  // namespace platform
