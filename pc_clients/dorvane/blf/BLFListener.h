#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/ThreadExecuter.h"
#include "pc_clients/dorvane/blf/BLFAsyncSender.h"
#include "pc_clients/dorvane/blf/BLFPacketFormat.h"
#include "platform/Event.h"
#include "platform/Socket.h"

class BLFListenerCallback;
class WindowsThread;

// Owns the UDP socket of the busy-lamp field and the thread "BLFListener" that serves it: every
// datagram arriving on the port goes to the callback, and datagrams that other threads queue are
// sent from here. All socket operations run on the listener's thread; SendPktAsync and Stop may
// be called from any thread.
class BLFListener : public ThreadExecuter, public BLFAsyncSender {
public:
    static constexpr int kStartWaitMs = 10000;
    static constexpr int kJoinTimeoutMs = 11000;
    // Datagrams read in one go before the thread looks at its stop and send events again.
    static constexpr int kDrainBatch = 64;
    // Datagrams taken from the socket in one system call.
    static constexpr std::size_t kReceiveBatch = 16;
    // Room asked for on the socket: a server's full refresh of a large site comes as a burst of
    // hundreds of datagrams, more than the system's default room holds while the thread is busy
    // with the first of them; what does not fit would be lost. The system caps it at
    // net.core.rmem_max; a room granted below it is logged.
    static constexpr int kReceiveBufferBytes = 2 * 1024 * 1024;

    // Binds any local address on the port (0: the system chooses; see GetPort), with address
    // reuse unless noReuse. Throws AppError "BLFListener thread failed to start" when the
    // socket cannot be made or bound, or the thread does not come up.
    // receiveRoomBytes: the room asked for on the socket.
    BLFListener(std::uint16_t port, BLFListenerCallback* callback, bool noReuse,
                int receiveRoomBytes = kReceiveBufferBytes);
    ~BLFListener() override;
    BLFListener(const BLFListener&) = delete;
    BLFListener& operator=(const BLFListener&) = delete;

    // The bound port, host order.
    std::uint16_t GetPort() const { return port_; }

    // Sends one datagram at once. Listener's thread only (inside ProcessPacket).
    bool SendPktNow(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> data);
    bool SendPktAsync(std::uint32_t address, std::uint16_t port, std::vector<std::uint8_t> data) override;
    void Stop();

    void Process() override;

private:
    struct AsyncSendCmd {
        std::uint32_t address;
        std::uint16_t port;
        std::vector<std::uint8_t> data;
    };

    bool StartThread();
    bool openSocket();
    // Reads the socket until it is empty, a batch is done or a stop is asked for.
    void serviceSockEvent();
    // Takes the datagrams waiting, up to kReceiveBatch; 0 when none waited or the receive failed.
    int receiveBatch();
    // One received datagram to the callback.
    void serviceDatagram(const platform::ReceiveSlot& slot);
    void serviceAsyncSendEvent();

    platform::Event running_{true, false};
    // Set by the thread when it gives up before running, so that the start need not wait.
    platform::Event startFailed_{true, false};
    platform::Event stop_{true, false};
    // Set with stop_, and seen between the datagrams of a burst without a system call.
    std::atomic<bool> stopRequested_{false};
    // Written by the thread once bound (the chosen port for port 0).
    std::atomic<std::uint16_t> port_;
    std::unique_ptr<WindowsThread> thread_;
    BLFListenerCallback* callback_;
    bool noReuse_;
    int receiveRoomBytes_;
    platform::Socket socket_;
    CriticalSection lock_;
    platform::Event send_{true, false};
    std::deque<AsyncSendCmd> sendQueue_;
    // Listener's thread only.
    std::array<std::array<std::uint8_t, blf::kMaxDatagram>, kReceiveBatch> buffers_;
    std::array<platform::ReceiveSlot, kReceiveBatch> slots_;
};
