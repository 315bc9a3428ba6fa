#include "pc_clients/dorvane/blf/BLFListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFListenerCallback.h"
#include "tests/blf/BlfUdpPeer.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"

using namespace blftest;
using namespace std::chrono_literals;

namespace {

struct Received {
    std::vector<std::uint8_t> bytes;
    std::uint32_t source;
};

// Records every datagram the listener hands over; optionally acts on it on the listener thread.
class RecordingCallback : public BLFListenerCallback {
public:
    bool ProcessPacket(std::uint8_t* data, std::int32_t length, std::uint32_t source) override
    {
        if (onPacket)
            onPacket(data, length, source);
        {
            std::lock_guard lock(mutex_);
            received_.push_back({std::vector<std::uint8_t>(data, data + length), source});
        }
        changed_.notify_all();
        return true;
    }

    // Waits up to 10 s for the count; returns what arrived by then.
    std::vector<Received> WaitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return received_.size() >= count; });
        return received_;
    }

    std::function<void(std::uint8_t*, std::int32_t, std::uint32_t)> onPacket;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Received> received_;
};

class BLFListenerTest : public ::testing::Test {
protected:
    ScopedDataHome home;
    RecordingCallback callback;
};

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t first)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<std::uint8_t>(first + k);
    return bytes;
}

TEST_F(BLFListenerTest, HandsEachDatagramWithItsSourceToTheCallback)
{
    BLFListener listener(0, &callback, false);
    ASSERT_NE(listener.GetPort(), 0);
    UdpPeer peer("127.0.0.23");
    ASSERT_TRUE(peer.IsBound());
    ASSERT_TRUE(peer.SendTo("127.0.0.24", listener.GetPort(), {1, 2, 3}));
    ASSERT_TRUE(peer.SendTo("127.0.0.24", listener.GetPort(), {4}));
    const auto got = callback.WaitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(got[1].bytes, (std::vector<std::uint8_t>{4}));
    EXPECT_EQ(got[0].source, peer.Address());
}

TEST_F(BLFListenerTest, DeliversFifteenHundredBytesWholeAndDropsLongerDatagrams)
{
    BLFListener listener(0, &callback, false);
    UdpPeer peer("127.0.0.23");
    ASSERT_TRUE(peer.SendTo("127.0.0.24", listener.GetPort(), Filled(1501, 9)));
    ASSERT_TRUE(peer.SendTo("127.0.0.24", listener.GetPort(), Filled(1500, 7)));
    ASSERT_TRUE(peer.SendTo("127.0.0.24", listener.GetPort(), {0xEE}));
    const auto got = callback.WaitFor(2);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].bytes, Filled(1500, 7)) << "the oversize datagram must not be delivered cut short";
    EXPECT_EQ(got[1].bytes, (std::vector<std::uint8_t>{0xEE}));
    EXPECT_NE(LogFileText(home.DataDir()).find("datagram longer than 1500 bytes dropped"), std::string::npos);
}

TEST_F(BLFListenerTest, SendsQueuedDatagramsInOrder)
{
    BLFListener listener(0, &callback, false);
    UdpPeer peer("127.0.0.25");
    for (std::uint8_t k = 0; k < 5; ++k)
        ASSERT_TRUE(listener.SendPktAsync(peer.Address(), peer.Port(), {k, k}));
    for (std::uint8_t k = 0; k < 5; ++k) {
        const auto got = peer.Receive();
        ASSERT_TRUE(got) << "datagram " << int(k);
        EXPECT_EQ(*got, (std::vector<std::uint8_t>{k, k}));
    }
}

TEST_F(BLFListenerTest, CallbackMaySendAndChangeTheBufferOnTheListenerThread)
{
    UdpPeer peer("127.0.0.26");
    std::atomic<BLFListener*> self = nullptr;
    callback.onPacket = [&](std::uint8_t* data, std::int32_t length, std::uint32_t source) {
        data[0] ^= 0xFF;
        self.load()->SendPktNow(source, peer.Port(), std::span<const std::uint8_t>(data, length));
    };
    BLFListener listener(0, &callback, false);
    self = &listener;
    ASSERT_TRUE(peer.SendTo("127.0.0.27", listener.GetPort(), {0x0F, 0x55}));
    const auto echoed = peer.Receive();
    ASSERT_TRUE(echoed);
    EXPECT_EQ(*echoed, (std::vector<std::uint8_t>{0xF0, 0x55}));
}

// Holds the listener thread in the callback on the first datagram until released, so that the
// datagrams sent meanwhile are all waiting on the socket when it goes on.
class FirstDatagramGate {
public:
    void HoldHere()
    {
        std::unique_lock lock(mutex_);
        if (held_)
            return;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    bool WaitUntilHeld()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return held_; });
    }
    void Release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

std::vector<std::uint8_t> Numbered(int k) { return {static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)}; }

// The first holds the thread; the rest, more than one drain batch, queue up behind it.
constexpr int kQueued = BLFListener::kDrainBatch + 36;

// Sends datagram 0, waits until the callback holds the thread on it, queues the other kQueued
// behind it and lets the thread go.
void FloodBehindTheFirst(FirstDatagramGate& gate, UdpPeer& peer, const char* to, std::uint16_t port)
{
    ASSERT_TRUE(peer.SendTo(to, port, Numbered(0)));
    ASSERT_TRUE(gate.WaitUntilHeld());
    for (int k = 1; k <= kQueued; ++k)
        ASSERT_TRUE(peer.SendTo(to, port, Numbered(k)));
    gate.Release();
}

TEST_F(BLFListenerTest, DatagramsQueuedWhileTheThreadIsBusyAreAllDeliveredInOrder)
{
    FirstDatagramGate gate;
    callback.onPacket = [&](std::uint8_t*, std::int32_t, std::uint32_t) { gate.HoldHere(); };
    BLFListener listener(0, &callback, false);
    UdpPeer peer("127.0.0.28");
    ASSERT_NO_FATAL_FAILURE(FloodBehindTheFirst(gate, peer, "127.0.0.29", listener.GetPort()));

    const auto got = callback.WaitFor(kQueued + 1);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kQueued + 1));
    for (int k = 0; k <= kQueued; ++k)
        EXPECT_EQ(got[k].bytes, Numbered(k)) << k;
}

TEST_F(BLFListenerTest, AFullRefreshOfALargeSiteArrivingWhileTheThreadIsBusyIsReceivedWhole)
{
    // A server's refresh of 20,000 nodes: some 163 datagrams of up to 1,500 bytes, back to back.
    constexpr int kRefresh = 170;
    FirstDatagramGate gate;
    callback.onPacket = [&](std::uint8_t*, std::int32_t, std::uint32_t) { gate.HoldHere(); };
    BLFListener listener(0, &callback, false);
    UdpPeer peer("127.0.0.32");
    ASSERT_TRUE(peer.SendTo("127.0.0.33", listener.GetPort(), Numbered(0)));
    ASSERT_TRUE(gate.WaitUntilHeld());
    for (int k = 1; k <= kRefresh; ++k) {
        std::vector<std::uint8_t> full = Filled(blf::kMaxDatagram, 0);
        const std::vector<std::uint8_t> number = Numbered(k);
        std::copy(number.begin(), number.end(), full.begin());
        ASSERT_TRUE(peer.SendTo("127.0.0.33", listener.GetPort(), full));
    }
    gate.Release();

    const auto got = callback.WaitFor(kRefresh + 1);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kRefresh + 1)) << "datagrams the socket had no room for are lost";
    for (int k = 1; k <= kRefresh; ++k)
        EXPECT_EQ(got[k].bytes[1], static_cast<std::uint8_t>(k)) << k;
}

TEST_F(BLFListenerTest, AStopDuringAFloodIsSeenBeforeTheNextDatagram)
{
    FirstDatagramGate gate;
    std::atomic<BLFListener*> self = nullptr;
    callback.onPacket = [&](std::uint8_t* data, std::int32_t, std::uint32_t) {
        gate.HoldHere();
        if (data[1] == 9)
            self.load()->Stop();
    };
    {
        BLFListener listener(0, &callback, false);
        self = &listener;
        UdpPeer peer("127.0.0.30");
        ASSERT_NO_FATAL_FAILURE(FloodBehindTheFirst(gate, peer, "127.0.0.31", listener.GetPort()));
        // Without a look at the stop between datagrams the drain would run on past the tenth,
        // whatever the destructor's own stop does meanwhile.
        callback.WaitFor(10);
    }
    EXPECT_EQ(callback.WaitFor(0).size(), 10u) << "the stop asked for on the tenth ends the drain there";
}

// The system's cap on a socket's receive room (net.core.rmem_max); 0 when it cannot be read.
int SystemReceiveRoomCap()
{
    std::ifstream file("/proc/sys/net/core/rmem_max");
    int cap = 0;
    file >> cap;
    return cap;
}

// The system cuts a larger request to its cap without a word: the room granted is logged, in the
// unit the request was made in (Linux reports twice that, the second half for its own
// bookkeeping), since a very large site then loses part of every refresh; room as asked logs
// nothing.
TEST_F(BLFListenerTest, ReceiveRoomBelowTheRequestIsLoggedWithTheRoomGranted)
{
    const int cap = SystemReceiveRoomCap();
    ASSERT_GT(cap, 0);
    if (cap > std::numeric_limits<int>::max() / 4)
        GTEST_SKIP() << "no request above this system's cap fits an int";
    const std::string logged = "BLFListener::Process(): receive room of ";
    auto roomLines = [&] {
        std::vector<std::string> lines = LoggedMessages(home.DataDir(), "Blf", "Error");
        std::erase_if(lines, [&](const std::string& line) { return line.rfind(logged, 0) != 0; });
        return lines;
    };
    const struct {
        const char* what;
        int asked;
        bool cut;
    } cases[] = {
        {"well below the cap", 4096, false},
        {"the cap itself", cap, false},
        {"the cap between half the request and the whole", cap + cap / 2, true},
        {"far above the cap", cap * 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = roomLines().size();
        {
            BLFListener listener(0, &callback, false, c.asked);
        }
        const std::vector<std::string> lines = roomLines();
        const std::vector<std::string> added(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
        if (!c.cut) {
            EXPECT_TRUE(added.empty()) << added.front();
            continue;
        }
        ASSERT_EQ(added.size(), 1u);
        const std::string expected =
            logged + std::to_string(cap) + " bytes granted, " + std::to_string(c.asked) + " asked";
        EXPECT_EQ(added[0].rfind(expected, 0), 0u) << added[0];
    }
}

TEST_F(BLFListenerTest, WithoutReuseATakenPortFailsTheStart)
{
    // A port held by a socket that allows reuse: a second socket with reuse may share it, one
    // without may not.
    platform::Socket holder = platform::OpenUdpSocket();
    ASSERT_TRUE(platform::SetReuseAddress(holder));
    sockaddr_in bound = platform::MakeAddress(INADDR_ANY, 0);
    ASSERT_TRUE(platform::Bind(holder, bound) && platform::LocalAddress(holder, bound));
    const std::uint16_t port = ntohs(bound.sin_port);

    BLFListener sharing(port, &callback, false);
    EXPECT_EQ(sharing.GetPort(), port);
    try {
        BLFListener refused(port, &callback, true);
        ADD_FAILURE() << "the start should fail";
    } catch (const AppError& e) {
        EXPECT_EQ(e.GetMessage(), "BLFListener thread failed to start");
    }
    EXPECT_NE(LogFileText(home.DataDir()).find("BLFListener::Process(): bind() failure"), std::string::npos);
}

}  // namespace
