#include "pc_clients/dorvane/blf/BLFListener.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/WindowsThread.h"
#include "pc_clients/dorvane/blf/BLFListenerCallback.h"
#include "pc_clients/dorvane/blf/BLFPacketFormat.h"

namespace {

constexpr const char* kLogSource = "Blf";
constexpr auto kPauseAfterWaitError = std::chrono::milliseconds(5000);

}  // namespace

BLFListener::BLFListener(std::uint16_t port, BLFListenerCallback* callback, bool noReuse, int receiveRoomBytes)
    : port_(port), callback_(callback), noReuse_(noReuse), receiveRoomBytes_(receiveRoomBytes)
{
    for (std::size_t k = 0; k < kReceiveBatch; ++k)
        slots_[k].buffer = buffers_[k];
    if (!StartThread())
        THROW_APP_ERROR("BLFListener thread failed to start");
}

BLFListener::~BLFListener()
{
    Stop();
    thread_.reset();
}

bool BLFListener::StartThread()
{
    thread_ = std::make_unique<WindowsThread>(this, "BLFListener", kJoinTimeoutMs);
    platform::Waitable* started[] = {&running_, &startFailed_};
    const int result = platform::WaitForAny(started, kStartWaitMs);
    if (result == 0)
        return true;

    const int waitError = errno;
    AppLogger log;
    if (result == platform::kWaitFailed)
        log.Error(kLogSource, "BLFListener::StartThread(): WaitForSingleObject() failure (error=%d)\n", waitError);
    else if (result == platform::kWaitTimeout)
        log.Error(kLogSource, "BLFListener::StartThread(): WaitForSingleObject() timed out\n");
    else if (result != 1)
        log.Error(kLogSource, "BLFListener::StartThread(): WaitForSingleObject() unexpected return value\n");
    // The thread may still be running: stop it before the listener goes away.
    Stop();
    thread_.reset();
    return false;
}

void BLFListener::Stop()
{
    stopRequested_ = true;
    stop_.Set();
}

bool BLFListener::openSocket()
{
    AppLogger log;
    // Each failure is logged with errno before anything else can change it.
    socket_ = platform::OpenUdpSocket();
    if (!socket_.IsValid()) {
        log.Error(kLogSource, "BLFListener::Process(): socket() failure (error=%d)\n", errno);
        return false;
    }
    if (!platform::SetBroadcast(socket_))
        log.Error(kLogSource, "BLFListener::Process(): setsockopt(SO_BROADCAST) failure (error=%d)\n", errno);
    if (!noReuse_ && !platform::SetReuseAddress(socket_))
        log.Error(kLogSource, "BLFListener::Process(): setsockopt(SO_REUSEADDR) failure (error=%d)\n", errno);
    const int reported = platform::SetReceiveBuffer(socket_, receiveRoomBytes_);
    // Linux reports twice the room granted for data, the second half for its own bookkeeping:
    // halved, it is in the unit the request was made in.
    const int room = reported / 2;
    if (reported == 0) {
        log.Error(kLogSource, "BLFListener::Process(): setsockopt(SO_RCVBUF) failure (error=%d)\n", errno);
    } else if (room < receiveRoomBytes_) {
        // The system cuts the request to its cap without a word; a very large site's refresh
        // then loses datagrams, and only the log can tell the administrator why.
        log.Error(kLogSource,
                  "BLFListener::Process(): receive room of %d bytes granted, %d asked: a full refresh of a "
                  "very large site may lose datagrams; raise net.core.rmem_max\n",
                  room, receiveRoomBytes_);
    }
    sockaddr_in bound = platform::MakeAddress(INADDR_ANY, port_);
    if (!platform::Bind(socket_, bound) || !platform::LocalAddress(socket_, bound)) {
        log.Error(kLogSource, "BLFListener::Process(): bind() failure (error=%d)\n", errno);
        socket_.Close();
        return false;
    }
    port_ = ntohs(bound.sin_port);
    return true;
}

void BLFListener::Process()
{
    if (!openSocket()) {
        startFailed_.Set();
        return;
    }
    platform::SocketWaitable readable(socket_.Fd());
    running_.Set();

    platform::Waitable* events[] = {&stop_, &readable, &send_};
    for (;;) {
        const int which = platform::WaitForAny(events, platform::kInfinite);
        if (which == 0) {
            stop_.Reset();
            break;
        }
        if (which == 1) {
            serviceSockEvent();
        } else if (which == 2) {
            serviceAsyncSendEvent();
        } else {
            AppLogger().Error(kLogSource, "BLFListener::Process(): WSAWaitForMultipleEvents() error\n");
            std::this_thread::sleep_for(kPauseAfterWaitError);
        }
    }
    socket_.Close();
    running_.Reset();
}

void BLFListener::serviceSockEvent()
{
    // One wait per burst rather than per datagram, and one receive call per batch of it. The
    // drain bound lets queued sends through during a flood; the stop is looked at before every
    // datagram.
    if (!socket_.IsValid())
        return;
    for (int served = 0; served < kDrainBatch && !stopRequested_;) {
        const int received = receiveBatch();
        for (int k = 0; k < received && !stopRequested_; ++k)
            serviceDatagram(slots_[static_cast<std::size_t>(k)]);
        // Fewer than asked for: the socket is empty.
        if (received < static_cast<int>(kReceiveBatch))
            return;
        served += received;
    }
}

int BLFListener::receiveBatch()
{
    const int received = platform::ReceiveBatch(socket_, slots_);
    if (received >= 0)
        return received;
    const int error = errno;
    AppLogger log;
    log.Error(kLogSource, "BLFListener::getPacket(): recvfrom() failure (error=%d)\n", error);
    log.Error(kLogSource, "BLFListener::serviceSockEvent(): getPacket() failure\n");
    return 0;
}

void BLFListener::serviceDatagram(const platform::ReceiveSlot& slot)
{
    // A datagram longer than the buffer would be parsed cut short: drop it instead.
    if (slot.datagram.truncated) {
        AppLogger().Error(kLogSource, "BLFListener::getPacket(): datagram longer than %zu bytes dropped\n",
                          blf::kMaxDatagram);
        return;
    }
    callback_->ProcessPacket(slot.buffer.data(), static_cast<std::int32_t>(slot.datagram.length),
                             slot.datagram.from.sin_addr.s_addr);
}

bool BLFListener::SendPktNow(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> data)
{
    if (platform::SendTo(socket_, data, platform::MakeAddress(address, port)))
        return true;
    const int error = errno;
    AppLogger().Error(kLogSource, "BLFListener::SendPktNow(): sendto() failure (error=%d)\n", error);
    return false;
}

bool BLFListener::SendPktAsync(std::uint32_t address, std::uint16_t port, std::vector<std::uint8_t> data)
{
    AutoLock lock(lock_);
    sendQueue_.push_back({address, port, std::move(data)});
    send_.Set();
    return true;
}

void BLFListener::serviceAsyncSendEvent()
{
    AutoLock lock(lock_);
    // Reset under the lock: everything queued before this point is sent in this pass, and a
    // later signal always finds a datagram waiting.
    send_.Reset();
    if (sendQueue_.empty()) {
        AppLogger().Error(kLogSource, "BLFListener::serviceAsyncSendEvent(): async send queue is empty\n");
        return;
    }
    while (!sendQueue_.empty()) {
        const AsyncSendCmd cmd = std::move(sendQueue_.front());
        sendQueue_.pop_front();
        if (!SendPktNow(cmd.address, cmd.port, cmd.data))
            AppLogger().Error(kLogSource, "BLFListener::serviceAsyncSendEvent(): SendPktNow() failed\n");
    }
}
