#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Waitable.h"

namespace platform {

// Stand-in for the start of Windows Sockets: POSIX sockets need no start-up, and the version they
// report is 2.2 (low byte major, high byte minor).
inline constexpr std::uint16_t kSocketsVersion = 0x0202;

// Owns one socket descriptor and closes it at destruction. Move-only. Shutdown may be called from
// another thread while one thread is blocked in Receive on the socket (it wakes that thread);
// Close only from the owning thread once no other thread uses the socket.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() { Close(); }
    Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int Fd() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    // Ends both directions; the descriptor stays open until Close. 0, or -1 with errno set
    // (EBADF when there is no descriptor).
    int Shutdown() const;
    // Releases the descriptor, which is gone afterwards even when the system reports an error:
    // 0, or -1 with errno set. Nothing to release is 0.
    int Close();

private:
    int fd_ = -1;
};

// An IPv4 socket address from an address in network byte order and a port in host order.
sockaddr_in MakeAddress(std::uint32_t addressNetworkOrder, std::uint16_t port);

// New sockets (invalid when the system refuses one). Both are blocking and close on exec.
Socket OpenTcpSocket();
Socket OpenUdpSocket();

bool SetNoDelay(const Socket& socket);
bool SetBroadcast(const Socket& socket);
bool SetReuseAddress(const Socket& socket);
// A blocking write that cannot go on for timeoutMs gives up (EAGAIN), so a peer that stops
// reading cannot hold the writer for good.
bool SetSendTimeout(const Socket& socket, int timeoutMs);
// Asks for room for bytes of datagrams waiting to be read; the system caps it at its own limit
// (net.core.rmem_max). The room the system reports, 0 when it refused: Linux reports twice the
// room granted for data, the rest being its own bookkeeping.
int SetReceiveBuffer(const Socket& socket, int bytes);
bool Bind(const Socket& socket, const sockaddr_in& address);
// The address the socket is bound to; gives the port the system chose for port 0.
bool LocalAddress(const Socket& socket, sockaddr_in& out);

// Connects a TCP socket, waiting up to timeoutMs (kInfinite: as long as the system allows) or
// until the abandon signal, when one is given, is set. A failure leaves its cause in errno
// (ETIMEDOUT when the wait ran out, ECANCELED when the connect was abandoned).
bool Connect(const Socket& socket, const sockaddr_in& address, int timeoutMs = kInfinite, Waitable* abandon = nullptr);

// Sends every byte, going on after short writes and interrupted calls. A peer that has gone
// gives false, never SIGPIPE.
bool SendAll(const Socket& socket, std::span<const std::uint8_t> bytes);

// Blocking read of up to buffer.size() bytes: the count, 0 when the peer closed, -1 on error
// (a Shutdown from another thread reads as 0).
long Receive(const Socket& socket, std::span<std::uint8_t> buffer);

// One datagram taken from a UDP socket without blocking.
struct Datagram {
    std::size_t length = 0;  // bytes stored in the buffer
    bool truncated = false;  // the datagram was longer than the buffer; the rest is lost
    sockaddr_in from{};
};
enum class ReceiveStatus { kDatagram, kNothing, kFailed };
// kNothing when no datagram waits (wait for the socket first, with SocketWaitable).
ReceiveStatus ReceiveFrom(const Socket& socket, std::span<std::uint8_t> buffer, Datagram& out);

// Room for one datagram of a batch, and what was received into it.
struct ReceiveSlot {
    std::span<std::uint8_t> buffer;
    Datagram datagram;
};
// The most datagrams one ReceiveBatch takes.
inline constexpr std::size_t kMaxReceiveBatch = 64;
// Takes the datagrams waiting, up to one per slot (at most kMaxReceiveBatch), in one system call
// and without blocking: a burst costs one call rather than one per datagram. The number taken,
// 0 when none waits, -1 on failure (errno tells why).
int ReceiveBatch(const Socket& socket, std::span<ReceiveSlot> slots);

// Sends one datagram whole; false when the system sent less or refused it.
bool SendTo(const Socket& socket, std::span<const std::uint8_t> bytes, const sockaddr_in& to);

}  // namespace platform
