/*
 * Finds the address and netmask this host uses toward a remote IPv4 address, does subnet
 * arithmetic on such values, and turns errno values into the log's socket error texts.
 * GetSrcIPAddrAndNetmask chains the routing query of getLocalAddrFor, made through a connected UDP
 * socket, with the interface scan of getInterfaceNetmask.
 */
#include "pc_clients/common/utilities/NetUtils.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/NetInterfaces.h"

namespace {

// Closes the descriptor on every way out.
class ScopedFd {
public:
    // Takes ownership of the descriptor; a negative one, as a failed socket call returns, is never
    // closed.
    explicit ScopedFd(int fd) : fd_(fd) {}
    ~ScopedFd()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

struct SocketErrorText {
    int error;
    const char* text;
};

// The socket errors the program reports, with the texts its log has always used.
constexpr SocketErrorText kSocketErrorTexts[] = {
    {0, "no error"},
    {EINTR, "blocking call cancelled"},
    // A connect abandoned by its caller is such a cancelled blocking call.
    {ECANCELED, "blocking call cancelled"},
    {EACCES, "access error"},
    {EFAULT, "send-receive buffer memory corruption"},
    {EINVAL, "listening socket used"},
    {EMFILE, "no sockets available"},
    {EWOULDBLOCK, "call would block(non-blocking with SO_LINGER non-zero)"},
    {EINPROGRESS, "blocking call in progress"},
    {EALREADY, "connect in progress"},
    {ENOTSOCK, "not a socket"},
    {EMSGSIZE, "message too large"},
    {EPROTOTYPE, "incorrect protocol"},
    {EPROTONOSUPPORT, "protocol not supported"},
    {ESOCKTNOSUPPORT, "socket type unsupported with address family"},
    {EOPNOTSUPP, "out of band not supported"},
    {EAFNOSUPPORT, "address family not supported"},
    {EADDRINUSE, "socket address in use"},
    {EADDRNOTAVAIL, "invalid address"},
    {ENETDOWN, "network subsystem failed"},
    {ENETUNREACH, "network not reachable"},
    {ENETRESET, "net failed during keep-alive"},
    {ECONNABORTED, "connection aborted"},
    {ECONNRESET, "connection reset by remote"},
    {ENOBUFS, "no buffer space"},
    {EISCONN, "socket already connected"},
    {ENOTCONN, "socket not connected"},
    {ESHUTDOWN, "socket previously shutdown"},
    // Sending on a socket shut down for sending gives EPIPE here.
    {EPIPE, "socket previously shutdown"},
    {ETIMEDOUT, "connection timeout"},
    {ECONNREFUSED, "connection refused"},
    {EHOSTUNREACH, "host can not be reached"},
};

}  // namespace

bool getLocalAddrFor(std::uint32_t remoteAddress, std::uint32_t& localAddress)
{
    // SOCK_CLOEXEC keeps the descriptor out of programs started by exec while it is open.
    const ScopedFd sock(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (sock.get() < 0) {
        return false;
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    // Port 0 suffices: connecting a UDP socket only fixes the route and the source address, and
    // sends nothing.
    remote.sin_port = 0;
    remote.sin_addr.s_addr = remoteAddress;
    if (connect(sock.get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
        return false;
    }
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(sock.get(), reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return false;
    }
    localAddress = local.sin_addr.s_addr;
    return true;
}

bool getInterfaceNetmask(std::uint32_t localAddress, std::uint32_t& netmask)
{
    std::vector<platform::InterfaceAddress> interfaces;
    if (!platform::ListIPv4Interfaces(interfaces)) {
        return false;
    }
    bool found = false;
    for (const platform::InterfaceAddress& entry : interfaces) {
        if (entry.address == localAddress) {
            netmask = entry.netmask;
            found = true;
        }
    }
    return found;
}

bool GetSrcIPAddrAndNetmask(std::uint32_t remoteAddress, std::uint32_t& localAddress, std::uint32_t& netmask)
{
    // The short-circuit skips the netmask lookup when no local address was found, and netmask is
    // then left unchanged.
    return getLocalAddrFor(remoteAddress, localAddress) && getInterfaceNetmask(localAddress, netmask);
}

std::uint32_t broadcastAddress(std::uint32_t address, std::uint32_t netmask) { return (address & netmask) | ~netmask; }

bool sameSubnet(std::uint32_t a, std::uint32_t b, std::uint32_t netmask) { return (a & netmask) == (b & netmask); }

std::string socketErrorText(int error)
{
    // Linear search; should two errno names share a value on a platform, the first entry wins.
    for (const SocketErrorText& entry : kSocketErrorTexts) {
        if (entry.error == error) {
            return entry.text;
        }
    }
    return "unrecognized error";
}

// Reads errno at once, so it must be called before any other call that could change it.
std::string wsaErrorText() { return socketErrorText(errno); }
