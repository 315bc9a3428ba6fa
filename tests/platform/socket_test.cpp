#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/Event.h"

using namespace platform;

namespace {

constexpr int kGenerousMs = 10000;
// The value is kept in network byte order, as sockaddr_in and the received sender addresses hold
// it.
const std::uint32_t kLoopback2 = htonl(0x7F000002);  // 127.0.0.2

// A TCP listener on 127.0.0.2 at a port the system chooses.
struct Listener {
    Socket socket = OpenTcpSocket();
    sockaddr_in address{};
    Listener()
    {
        // Port 0 lets the system pick; LocalAddress then reads the chosen port into address, which
        // clients connect to.
        EXPECT_TRUE(Bind(socket, MakeAddress(kLoopback2, 0)));
        EXPECT_EQ(listen(socket.Fd(), 4), 0);
        EXPECT_TRUE(LocalAddress(socket, address));
    }
    // Blocks until a client connects, and wraps the accepted descriptor in a Socket; accept gives
    // -1 on failure, which IsValid then rejects in the tests.
    Socket Accept() const { return Socket(accept(socket.Fd(), nullptr, nullptr)); }
};

// A UDP socket bound to 127.0.0.2 at a port the system chooses.
struct UdpEnd {
    Socket socket = OpenUdpSocket();
    sockaddr_in address{};
    UdpEnd()
    {
        EXPECT_TRUE(Bind(socket, MakeAddress(kLoopback2, 0)));
        EXPECT_TRUE(LocalAddress(socket, address));
        EXPECT_NE(address.sin_port, 0);
    }
    // True only when index 0, the socket, becomes readable within the limit rather than the wait
    // timing out.
    bool WaitReadable() const
    {
        SocketWaitable readable(socket.Fd());
        Waitable* objects[] = {&readable};
        return WaitForAny(objects, kGenerousMs) == 0;
    }
};

}  // namespace

TEST(SocketTest, SocketsReportVersion22) { EXPECT_EQ(kSocketsVersion, 0x0202); }

TEST(SocketTest, TcpSendAllAndReceiveCarryEveryByte)
{
    Listener listener;
    Socket client = OpenTcpSocket();
    ASSERT_TRUE(client.IsValid());
    ASSERT_TRUE(Connect(client, listener.address, kGenerousMs));
    EXPECT_TRUE(SetNoDelay(client));
    Socket server = listener.Accept();
    ASSERT_TRUE(server.IsValid());

    // Far more than the socket buffers hold, so the sender meets short writes.
    std::vector<std::uint8_t> sent(8 << 20);
    // iota wraps at 256, so the bytes run 0 to 255 over and over, and a lost or reordered chunk
    // changes the content.
    std::iota(sent.begin(), sent.end(), 0);
    std::thread sender([&] {
        EXPECT_TRUE(SendAll(client, sent));
        // Shutting down after the last byte makes the receiver's Receive return 0, which ends its
        // loop.
        client.Shutdown();
    });
    std::vector<std::uint8_t> received;
    std::vector<std::uint8_t> buffer(65536);
    // The loop keeps only positive counts and stops at 0, the end of the stream, or at a failure.
    for (long n; (n = Receive(server, buffer)) > 0;)
        received.insert(received.end(), buffer.begin(), buffer.begin() + n);
    sender.join();
    EXPECT_EQ(received, sent);
}

TEST(SocketTest, SendToAClosedPeerFailsWithoutSignal)
{
    Listener listener;
    Socket client = OpenTcpSocket();
    ASSERT_TRUE(Connect(client, listener.address, kGenerousMs));
    // The peer closes at once, but the first sends may still land in buffers, so up to 1000 chunks
    // are tried before a failure shows.
    listener.Accept().Close();
    const std::vector<std::uint8_t> chunk(65536, 1);
    bool failed = false;
    for (int i = 0; i < 1000 && !failed; ++i)
        failed = !SendAll(client, chunk);
    EXPECT_TRUE(failed);  // the process is still here: no SIGPIPE
}

TEST(SocketTest, ShutdownWakesABlockedReceiver)
{
    Listener listener;
    Socket client = OpenTcpSocket();
    ASSERT_TRUE(Connect(client, listener.address, kGenerousMs));
    Socket server = listener.Accept();
    long result = -2;
    std::thread receiver([&] {
        std::uint8_t byte;
        result = Receive(client, std::span(&byte, 1));
    });
    // The receiver may block before or after this call; either way the Shutdown ends the receive
    // with 0, as at the end of a stream.
    client.Shutdown();
    receiver.join();
    EXPECT_EQ(result, 0);
}

TEST(SocketTest, FailedConnectLeavesItsCauseInErrno)
{
    // Nothing listens on a port that is only bound.
    Socket unused = OpenTcpSocket();
    ASSERT_TRUE(Bind(unused, MakeAddress(kLoopback2, 0)));
    sockaddr_in nobodyListens{};
    ASSERT_TRUE(LocalAddress(unused, nobodyListens));
    // A listener whose backlog is taken drops further connection requests unanswered.
    Listener busy;
    // Shrinks the backlog so that the one connection made next fills it, and later connection
    // requests go unanswered.
    ASSERT_EQ(listen(busy.socket.Fd(), 0), 0);
    Socket waiting = OpenTcpSocket();
    ASSERT_TRUE(Connect(waiting, busy.address, kGenerousMs));

    // Set before the connect: an abandon that comes first still ends the wait.
    Event abandoned(true, true);
    // Each case makes Connect return false with its own errno: ECONNREFUSED from the port that is
    // only bound, ETIMEDOUT once the 200 ms limit passes, and ECANCELED from the abandon event.
    const struct {
        const char* what;
        sockaddr_in to;
        int timeoutMs;
        Waitable* abandon;
        int error;
    } cases[] = {
        {"refused", nobodyListens, kGenerousMs, nullptr, ECONNREFUSED},
        {"unanswered", busy.address, 200, nullptr, ETIMEDOUT},
        {"abandoned", busy.address, kGenerousMs, &abandoned, ECANCELED},
    };
    for (const auto& c : cases) {
        Socket client = OpenTcpSocket();
        // Cleared first so that the value checked is the one Connect left.
        errno = 0;
        EXPECT_FALSE(Connect(client, c.to, c.timeoutMs, c.abandon)) << c.what;
        EXPECT_EQ(errno, c.error) << c.what;
    }
}

TEST(SocketTest, AnAbandonFromAnotherThreadEndsAnUnansweredConnect)
{
    Listener busy;
    ASSERT_EQ(listen(busy.socket.Fd(), 0), 0);
    Socket waiting = OpenTcpSocket();
    ASSERT_TRUE(Connect(waiting, busy.address, kGenerousMs));

    // A manual-reset event that starts unset; the thread may set it before the connect or during
    // it, and either way the connect ends with ECANCELED.
    Event abandon(true, false);
    std::thread abandoning([&] { abandon.Set(); });
    Socket client = OpenTcpSocket();
    errno = 0;
    // Without the abandon this would wait out its limit and fail with ETIMEDOUT.
    EXPECT_FALSE(Connect(client, busy.address, kGenerousMs, &abandon));
    EXPECT_EQ(errno, ECANCELED);
    abandoning.join();
    // The socket is blocking again, as after any connect.
    EXPECT_EQ(fcntl(client.Fd(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(SocketTest, ShutdownAndCloseReportTheirStatus)
{
    Socket unconnected = OpenTcpSocket();
    // A socket that never connected cannot be shut down: -1 with ENOTCONN.
    EXPECT_EQ(unconnected.Shutdown(), -1);
    EXPECT_EQ(errno, ENOTCONN);

    Listener listener;
    Socket client = OpenTcpSocket();
    ASSERT_TRUE(Connect(client, listener.address, kGenerousMs));
    EXPECT_EQ(client.Shutdown(), 0);
    EXPECT_EQ(client.Close(), 0);
    // After Close the descriptor is released, so Shutdown fails with EBADF, while a second Close
    // still returns 0.
    EXPECT_EQ(client.Shutdown(), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(client.Close(), 0);  // nothing left to release
}

TEST(SocketTest, DatagramsAreFlaggedWhenTruncated)
{
    UdpEnd receiver;
    UdpEnd sender;
    struct Case {
        std::size_t sent;
        std::size_t stored;
        bool truncated;
    };
    // Each case runs against a 1500-byte buffer. Exactly 1500 bytes fit. A 1501-byte datagram
    // stores 1500 and is flagged truncated. An empty datagram arrives with length 0 and no flag.
    for (const Case& c : {Case{1500, 1500, false}, Case{1501, 1500, true}, Case{0, 0, false}}) {
        const std::vector<std::uint8_t> datagram(c.sent, 0x5A);
        ASSERT_TRUE(SendTo(sender.socket, datagram, receiver.address));
        ASSERT_TRUE(receiver.WaitReadable());
        std::vector<std::uint8_t> buffer(1500);
        Datagram got;
        ASSERT_EQ(ReceiveFrom(receiver.socket, buffer, got), ReceiveStatus::kDatagram);
        EXPECT_EQ(got.length, c.stored) << c.sent;
        EXPECT_EQ(got.truncated, c.truncated) << c.sent;
        EXPECT_EQ(got.from.sin_port, sender.address.sin_port);
        EXPECT_EQ(got.from.sin_addr.s_addr, kLoopback2);
    }
    std::vector<std::uint8_t> buffer(16);
    Datagram none;
    // With no datagram queued, ReceiveFrom reports kNothing rather than a datagram.
    EXPECT_EQ(ReceiveFrom(receiver.socket, buffer, none), ReceiveStatus::kNothing);
}

// A burst comes in one call, each datagram in its own slot with its length, its sender and
// whether it was cut short; what does not fit the slots stays for the next call.
TEST(SocketTest, ABatchTakesTheWaitingDatagramsInOneCall)
{
    UdpEnd receiver;
    UdpEnd sender;
    // Four datagrams meet three 1500-byte slots. The first three fill the slots, the 1501-byte one
    // cut to 1500, and the 300-byte one waits for the second call.
    const std::size_t sizes[] = {10, 1501, 0, 300};
    for (std::size_t size : sizes) {
        const std::vector<std::uint8_t> datagram(size, static_cast<std::uint8_t>(size));
        ASSERT_TRUE(SendTo(sender.socket, datagram, receiver.address));
    }
    ASSERT_TRUE(receiver.WaitReadable());
    std::vector<std::vector<std::uint8_t>> buffers(3, std::vector<std::uint8_t>(1500));
    std::vector<ReceiveSlot> slots(3);
    for (std::size_t k = 0; k < slots.size(); ++k)
        slots[k].buffer = buffers[k];
    ASSERT_EQ(ReceiveBatch(receiver.socket, slots), 3);
    const std::size_t stored[] = {10, 1500, 0};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(slots[k].datagram.length, stored[k]) << k;
        EXPECT_EQ(slots[k].datagram.truncated, sizes[k] > 1500) << k;
        EXPECT_EQ(slots[k].datagram.from.sin_port, sender.address.sin_port) << k;
        EXPECT_EQ(slots[k].datagram.from.sin_addr.s_addr, kLoopback2) << k;
    }
    // Each datagram's bytes hold its own size, so the tenth byte in the first slot is 10.
    EXPECT_EQ(buffers[0][9], 10);
    ASSERT_EQ(ReceiveBatch(receiver.socket, slots), 1);
    EXPECT_EQ(slots[0].datagram.length, 300u);
    EXPECT_EQ(ReceiveBatch(receiver.socket, slots), 0) << "nothing waits";
    Socket closed = OpenUdpSocket();
    closed.Close();
    // A closed socket gives -1, unlike the 0 of an empty queue.
    EXPECT_EQ(ReceiveBatch(closed, slots), -1);
}

TEST(SocketTest, UdpOptionsAndMovedOwnership)
{
    Socket udp = OpenUdpSocket();
    EXPECT_TRUE(SetBroadcast(udp));
    EXPECT_TRUE(SetReuseAddress(udp));
    const int fd = udp.Fd();
    // Moving hands the descriptor over: the source turns invalid and the destination holds the
    // same number.
    Socket moved(std::move(udp));
    EXPECT_FALSE(udp.IsValid());
    EXPECT_EQ(moved.Fd(), fd);
    moved.Close();
    EXPECT_FALSE(moved.IsValid());
}
