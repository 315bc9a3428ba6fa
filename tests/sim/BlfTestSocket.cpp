/*
 * Implements the client's side of the simulated busy-lamp link for tests. The constructor binds a
 * UDP socket and reads back the port the system chose. SendTo and Receive each move one whole
 * datagram. CallRecordsIn walks the call records that follow a received packet's header.
 */
#include "tests/sim/BlfTestSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace dvsim::test {

TestSocket::TestSocket(const char* address) : fd_(socket(AF_INET, SOCK_DGRAM, 0))
{
    // The value-initialised port is zero, so bind lets the system pick one, and getsockname writes
    // the chosen port back into the same struct.
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = inet_addr(address);
    socklen_t length = sizeof bound;
    EXPECT_EQ(bind(fd_.Get(), reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
    EXPECT_EQ(getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    port_ = ntohs(bound.sin_port);
}

void TestSocket::SendTo(const std::string& address, std::uint16_t port, const Bytes& bytes) const
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr(address.c_str());
    to.sin_port = htons(port);
    ASSERT_EQ(sendto(fd_.Get(), bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
}

std::optional<Bytes> TestSocket::Receive() const
{
    pollfd p{fd_.Get(), POLLIN, 0};
    // Waits at most 10000 ms; a timeout (0) and a poll error (-1) both give no datagram.
    if (poll(&p, 1, 10000) <= 0)
        return std::nullopt;
    // The buffer is larger than any UDP payload, so a datagram is never cut short; it is then
    // shrunk to the received length.
    Bytes buffer(65536);
    const ssize_t got = recv(fd_.Get(), buffer.data(), buffer.size(), 0);
    if (got < 0)
        return std::nullopt;
    buffer.resize(static_cast<std::size_t>(got));
    return buffer;
}

std::vector<BlfCallState> CallRecordsIn(const Bytes& datagram)
{
    constexpr std::size_t kRecordHead = 8;
    std::vector<BlfCallState> records;
    // The packet type is the low four bits of byte 3.
    if (datagram.size() < kBlfHeaderSize || (datagram[3] & 0x0F) != static_cast<std::uint8_t>(BlfType::Calls))
        return records;
    for (std::size_t at = kBlfHeaderSize; at + kRecordHead <= datagram.size();) {
        // A record is an 8-byte head plus the TLV bytes counted by its byte 7: a record at offset
        // 20 whose byte 27 is 6 ends at 34.
        const std::size_t end = at + kRecordHead + datagram[at + 7];
        // A record that overruns the packet ends the reading; the records before it are still
        // returned.
        if (end > datagram.size())
            return records;
        BlfCallState record;
        record.callId = static_cast<std::uint32_t>(datagram[at] << 24 | datagram[at + 1] << 16 | datagram[at + 2] << 8 |
                                                   datagram[at + 3]);
        record.flag = (datagram[at + 4] & 0x80) != 0;
        record.state = datagram[at + 6] & 0x0F;
        // Each TLV is a type byte, a length byte and that many value bytes; a TLV passing the
        // record's end stops the loop, and the record's remaining bytes are skipped.
        for (std::size_t tlv = at + kRecordHead; tlv + 2 <= end && tlv + 2 + datagram[tlv + 1] <= end;
             tlv += 2 + datagram[tlv + 1]) {
            const auto value = datagram.begin() + static_cast<std::ptrdiff_t>(tlv + 2);
            record.tlvs.push_back({datagram[tlv], Bytes(value, value + datagram[tlv + 1])});
        }
        records.push_back(std::move(record));
        // Fewer than eight trailing bytes are ignored.
        at = end;
    }
    return records;
}

}  // namespace dvsim::test
