#include "pc_clients/dorvane/phonectl/PCPConnection.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <utility>

#include "pc_clients/common/utilities/NetUtils.h"
#include "pc_clients/common/utilities/WindowsThread.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPConnectionEventsIF.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

constexpr const char* kLogSource = "PCP";

// Connection numbers run 1, 2, ... and after the last one 1 again; 0 is never a connection.
PCPConnectionId followingId(PCPConnectionId id) { return id == 0xFFFFFFFFu ? 1 : id + 1; }

}  // namespace

PCPConnection::PCPConnection(PCPConnectionEventsIF& network, TrafficCheckTiming pingTiming,
                             std::size_t eventQueueCapacity, PCPConnectionLimits limits)
    : limits_(limits),
      network_(network),
      events_(std::make_unique<PCPEventExecutor>("pcp events", WindowsThread::kJoinWithoutLimit, eventQueueCapacity)),
      checker_(std::make_unique<TrafficChecker>(*this, std::move(pingTiming)))
{
}

PCPConnection::~PCPConnection()
{
    checker_->Stop();
    Shutdown(pcpValue(PCPShutdownSource::PcNormal), "normal shutdown");
    // Events still queued run now and may call back into this connection, which is closed but
    // whole; the ping supervision goes last for the same reason.
    events_.reset();
    checker_.reset();
}

bool PCPConnection::Connect(const std::string& address, std::uint16_t port, platform::Waitable* abandon)
{
    in_addr_t parsed = INADDR_NONE;
    {
        AutoLock lock(connectionLock_);
        if (socket_.IsValid() || connecting_) {
            return false;
        }
        // inet_addr, like the address parser the phone link always used, refuses 255.255.255.255
        // together with every text that is not an address.
        parsed = inet_addr(address.c_str());
        if (parsed == INADDR_NONE) {
            phoneAddress_ = kNoAddress;
            log_.Error(kLogSource, "PCP Conn: Invalid IP address(%s) for connection\n", address.c_str());
            return false;
        }
        phoneAddress_ = address;
        connecting_ = true;
    }

    // Without the lock: a shutdown or close meanwhile never waits for a phone that does not answer.
    platform::Socket socket = OpenConnected(parsed, port, abandon);

    AutoLock lock(connectionLock_);
    connecting_ = false;
    if (!socket.IsValid()) {
        phoneAddress_ = kNoAddress;
        return false;
    }
    socket_ = std::move(socket);
    connectionId_ = followingId(connectionId_);
    {
        AutoLock state(stateLock_);
        connected_ = true;
        openId_ = connectionId_;
        openFd_ = socket_.Fd();
        shutDown_ = false;
    }
    log_.Debug(kLogSource, "PCP Conn: connected with phone at IP address: %s\n", phoneAddress_.c_str());
    try {
        receiver_ = std::make_unique<WindowsThread>(this, "pcp receiver", WindowsThread::kJoinWithoutLimit);
    } catch (...) {
        log_.Error(kLogSource, "PCP Conn: unable to start the receiver thread\n");
        {
            AutoLock state(stateLock_);
            connected_ = false;
            openId_ = 0;
            openFd_ = -1;
        }
        socket_.Close();
        phoneAddress_ = kNoAddress;
        return false;
    }
    return true;
}

platform::Socket PCPConnection::OpenConnected(std::uint32_t address, std::uint16_t port, platform::Waitable* abandon)
{
    platform::Socket socket = platform::OpenTcpSocket();
    if (!socket.IsValid() || !platform::SetNoDelay(socket)) {
        const std::string error = wsaErrorText();
        log_.Error(kLogSource, "PCP Conn: Unable to set TCP_NODELAY option on socket -- error: %s\n", error.c_str());
        return {};
    }
    if (!platform::SetSendTimeout(socket, limits_.sendMs)) {
        const std::string error = wsaErrorText();
        log_.Error(kLogSource, "PCP Conn: Unable to set the send time limit on socket -- error: %s\n", error.c_str());
        return {};
    }
    if (!platform::Connect(socket, platform::MakeAddress(address, port), limits_.connectMs, abandon)) {
        const std::string error = wsaErrorText();
        log_.Error(kLogSource, "PCP Conn: socket connect() failed -- error: %s\n", error.c_str());
        return {};
    }
    return socket;
}

PCPConnectionId PCPConnection::NextConnectionId()
{
    AutoLock lock(connectionLock_);
    return followingId(connectionId_);
}

bool PCPConnection::Send(PCPConnectionId connection, const CommandBuffer& frame)
{
    AutoLock lock(connectionLock_);
    if (connection != connectionId_) {
        log_.Debug(kLogSource, "PCPConn::Send() dropped - connection[%u] has ended\n", connection);
        return false;
    }
    return Send(frame);
}

bool PCPConnection::Send(const CommandBuffer& frame)
{
    AutoLock lock(connectionLock_);
    if (!frame.IsValidFrame()) {
        log_.Error(kLogSource, "PCPConn::Send() failed - invalidcommand buffer - cmd: %s\n",
                   pcpCommandName(pcpCommandCodeValidate(frame.Code())));
        return false;
    }
    if (!socket_.IsValid()) {
        log_.Error(kLogSource, "PCPConn::Send() failed - not connected\n");
        return false;
    }
    bool mustClose = false;
    const bool written = SendAll(frame, mustClose);
    if (written) {
        checker_->StampSend();
    }
    if (mustClose) {
        CloseLocked();
    }
    return written;
}

bool PCPConnection::SendAll(const CommandBuffer& frame, bool& mustClose)
{
    {
        AutoLock state(stateLock_);
        if (!connected_) {
            return false;
        }
    }
    if (platform::SendAll(socket_, frame.Frame())) {
        return true;
    }
    const std::string error = wsaErrorText();
    RecordShutdown(pcpValue(PCPShutdownSource::PcError), false, pcpValue(PCPCommandResult::InternalError),
                   "socket send() error: " + error);
    mustClose = true;
    return false;
}

void PCPConnection::Shutdown(std::uint8_t source, const std::string& details)
{
    PCPConnectionId open = 0;
    {
        AutoLock state(stateLock_);
        open = openId_;
    }
    if (open != 0) {
        Shutdown(open, source, details);
    }
}

void PCPConnection::Shutdown(PCPConnectionId connection, std::uint8_t source, const std::string& details)
{
    {
        AutoLock state(stateLock_);
        if (connection == 0 || connection != openId_) {
            return;
        }
        // Recorded before the socket goes down, so that the failures this causes in a blocked
        // write or in the receiver never count as the reason.
        RecordShutdown(source, false, pcpValue(PCPCommandResult::Success), details);
        ShutDownSocketEarly();
    }
    AutoLock lock(connectionLock_);
    if (connection == connectionId_) {
        CloseLocked();
    }
}

void PCPConnection::StartTrafficCheck(PCPConnectionId connection)
{
    AutoLock lock(connectionLock_);
    if (socket_.IsValid() && connection == connectionId_) {
        checker_->Start(connectionId_);
    }
}

void PCPConnection::Close(PCPConnectionId connection)
{
    {
        AutoLock state(stateLock_);
        if (connection != 0 && connection == openId_) {
            ShutDownSocketEarly();
        }
    }
    AutoLock lock(connectionLock_);
    if (connection == connectionId_) {
        CloseLocked();
    }
}

void PCPConnection::RecordShutdown(std::uint8_t source, bool receiverSide, std::uint8_t reason,
                                   const std::string& details)
{
    AutoLock state(stateLock_);
    connected_ = false;
    if (!shutdown_.pending) {
        shutdown_ = ShutdownReason{true, receiverSide, details, source, reason};
    }
}

void PCPConnection::ShutDownSocketEarly()
{
    if (openFd_ < 0 || shutDown_) {
        return;
    }
    shutDown_ = true;
    shutdownStatus_ = ::shutdown(openFd_, SHUT_RDWR);
}

void PCPConnection::CloseLocked()
{
    if (!socket_.IsValid()) {
        return;
    }
    checker_->Stop();
    int shutdownStatus = 0;
    {
        AutoLock state(stateLock_);
        ShutDownSocketEarly();
        shutdownStatus = shutdownStatus_;
    }
    // The shut-down socket ends the receiver's read. "pcp events" may be the thread closing here,
    // or may wait for the connection lock held here, so a receiver waiting for room on its queue
    // is told to give up; otherwise this wait would never end.
    closing_ = true;
    events_->WakePosters();
    receiver_.reset();
    closing_ = false;
    ShutdownReason ended;
    {
        // Together, so that an early shutdown either finds this connection open and records
        // its reason before it is taken here, or finds it closed.
        AutoLock state(stateLock_);
        connected_ = false;
        ended = std::exchange(shutdown_, ShutdownReason{});
        openId_ = 0;
        openFd_ = -1;
    }
    // The descriptor is released only after the receiver has ended and no early shutdown can
    // reach it any more, so that neither ever meets a number the system has handed out again.
    const int closeStatus = socket_.Close();
    const std::string address = std::exchange(phoneAddress_, kNoAddress);

    if (shutdownStatus != 0 || closeStatus != 0) {
        log_.Error(kLogSource, "PCP Conn: unable to shutdown socket -- shutdown status[%d] -- close status[%d]\n",
                   shutdownStatus, closeStatus);
    } else {
        log_.Debug(kLogSource, "PCP Conn: disconnected from phone[%s] -- source[%s] -- reason[%s] -- details[%s]\n",
                   address.c_str(), shutdownSourceName(ended.source), commandResultName(ended.reason),
                   ended.details.c_str());
    }
    network_.OnShutdown(ended.source, ended.reason);
}
