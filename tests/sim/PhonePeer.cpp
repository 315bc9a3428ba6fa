/*
 * Drives a TCP connection to a simulated desk phone from the test's side. The constructor binds to
 * the given local address with a port the system picks, then connects. Send writes one encoded
 * frame. Next reads one frame: first the header, then the body and trailer whose size the header
 * gives. Next and ReadExact share one deadline, so the timeout covers the whole frame rather than
 * each read. When binding or connecting fails, socket_ stays empty and Connected reports false.
 */
#include "tests/sim/PhonePeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

namespace dvsim::test {
namespace {

// Builds an IPv4 socket address with the port in network byte order; port 0 lets bind pick a free
// one.
sockaddr_in Address(const std::string& text, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, text.c_str(), &address.sin_addr);
    return address;
}

}  // namespace

PhonePeer::PhonePeer(const std::string& localAddress, const std::string& phoneAddress, std::uint16_t phonePort)
{
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in local = Address(localAddress, 0);
    const sockaddr_in phone = Address(phoneAddress, phonePort);
    // The socket moves into socket_ only after both bind and connect succeed; otherwise the local
    // UniqueFd closes it when the constructor ends.
    if (socket.Valid() && ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
        ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&phone), sizeof phone) == 0) {
        socket_ = std::move(socket);
    }
}

bool PhonePeer::Send(const PhoneFrame& frame)
{
    const std::vector<std::uint8_t> bytes = EncodePhoneFrame(frame);
    // Counts as sent only when one send call took the whole frame. MSG_NOSIGNAL turns a closed
    // peer into an error return instead of a signal that would end the test process.
    return ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::optional<PhoneFrame> PhonePeer::Next(std::chrono::milliseconds timeout)
{
    // One deadline serves both reads, so a header followed by a stalled body still gives up by the
    // timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::uint8_t> bytes(kPhoneHeaderSize);
    if (!ReadExact(bytes.data(), bytes.size(), deadline))
        return std::nullopt;
    const std::optional<std::uint16_t> length = DecodePhoneHeader(bytes);
    if (!length)
        return std::nullopt;
    // The buffer grows to header plus body plus trailer and keeps the header bytes already read,
    // because DecodePhoneFrame takes the whole frame.
    bytes.resize(kPhoneHeaderSize + *length + kPhoneTrailerSize);
    if (!ReadExact(bytes.data() + kPhoneHeaderSize, bytes.size() - kPhoneHeaderSize, deadline))
        return std::nullopt;
    return DecodePhoneFrame(bytes).frame;
}

bool PhonePeer::ReadExact(std::uint8_t* out, std::size_t count, std::chrono::steady_clock::time_point deadline)
{
    while (count > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{socket_.Get(), POLLIN, 0};
        // Once the deadline has passed, the remaining time clamps to zero, so poll only checks for
        // data already waiting and a timeout returns false.
        const int ready = ::poll(&wait, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t received = ::recv(socket_.Get(), out, count, 0);
        if (received < 0 && errno == EINTR)
            continue;
        // Zero from recv means the phone closed the connection, which fails the read just like an
        // error does.
        if (received <= 0)
            return false;
        out += received;
        count -= static_cast<std::size_t>(received);
    }
    return true;
}

}  // namespace dvsim::test
