#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/ThreadExecuter.h"
#include "pc_clients/dorvane/phonectl/CmdExecutor.h"
#include "pc_clients/dorvane/phonectl/PCPFrame.h"
#include "pc_clients/dorvane/phonectl/TrafficCheckOperations.h"
#include "pc_clients/dorvane/phonectl/TrafficChecker.h"
#include "platform/Socket.h"

class CommandBuffer;
class PCPConnectionEventsIF;
class WindowsThread;

// How long the connection waits for the phone. A phone that does not answer, or that stops
// reading so that a frame cannot be written, ends the attempt instead of freezing its caller.
struct PCPConnectionLimits {
    int connectMs = 10000;  // the TCP connect
    int sendMs = 15000;     // a write that makes no progress for this long fails
};

// The TCP connection from the PC to the user's desk phone. It connects on the caller's thread,
// writes command frames whole, and runs the receiver thread "pcp receiver", which reads event
// frames, handles the few that concern the link itself (error termination, no-operation, ping
// response) and hands every other one to the network link on "pcp events". It keeps the first
// reason for which each connection ended, closes in an orderly way and reports the end.
//
// One object serves every connection of the process; connections are numbered from 1 in the
// order they were made. Each event carries its connection's number, and a close, shutdown, send
// or ping supervision aimed at an earlier number leaves a newer connection alone.
//
// Threads: Connect, Send, Shutdown and StartTrafficCheck from any thread (the GUI thread, "auth
// channel", "pcp events", "traffic timer"); Process on "pcp receiver" only. Lock order: the
// connection lock, then the state lock or the ping supervision's lock. The receiver never takes
// the connection lock, so a close may wait for the receiver while it holds that lock; and while
// a close waits, a receiver's post that waits for room on a full "pcp events" queue gives up, so
// the close never waits on an event thread that may itself be waiting for the connection lock.
// The TCP connect waits without the connection lock. A write holds that lock, so a shutdown or
// close first shuts the socket down under the state lock, which ends a blocked write at once, and
// only then takes the connection lock.
class PCPConnection : public TrafficCheckOperations, public ThreadExecuter {
public:
    // The phone address shown while closed.
    static constexpr const char* kNoAddress = "xxx.xxx.xxx.xxx";
    // Events the receiver may queue on "pcp events" before it waits.
    static constexpr std::size_t kEventQueueCapacity = 2000;

    explicit PCPConnection(PCPConnectionEventsIF& network, TrafficCheckTiming pingTiming = {},
                           std::size_t eventQueueCapacity = kEventQueueCapacity, PCPConnectionLimits limits = {});
    ~PCPConnection() override;
    PCPConnection(const PCPConnection&) = delete;
    PCPConnection& operator=(const PCPConnection&) = delete;

    // Blocking TCP connect to a dotted IPv4 address, bounded by the connect limit and ended early
    // when the caller's abandon signal is set; false (logged) when it fails or is abandoned, or a
    // connection is already open or being made.
    bool Connect(const std::string& address, std::uint16_t port, platform::Waitable* abandon = nullptr);
    // The number that the next successful Connect gives its connection.
    PCPConnectionId NextConnectionId();
    // Writes one frame whole. False when the frame is not valid, nothing is open, a shutdown is
    // already recorded (silently) or the write failed or ran out of time, which closes the
    // connection.
    bool Send(const CommandBuffer& frame);
    // Send, on the numbered connection only: false when another one (or none) is open.
    bool Send(PCPConnectionId connection, const CommandBuffer& frame) override;
    // Records the source with reason 0 and the details, then closes; nothing when closed.
    void Shutdown(std::uint8_t source, const std::string& details);
    void Shutdown(PCPConnectionId connection, std::uint8_t source, const std::string& details) override;
    // Starts the ping supervision of the numbered connection (once the phone has welcomed the
    // PC); nothing when that connection is not the open one.
    void StartTrafficCheck(PCPConnectionId connection);
    // Closes the given connection when it is the open one and reports its end to the network.
    void Close(PCPConnectionId connection);

    // The receiver loop.
    void Process() override;

private:
    struct ShutdownReason {
        bool pending = false;       // recorded and not yet reported by a close
        bool receiverSide = false;  // recorded by the receiver, which leaves the close to "pcp events"
        std::string details;
        std::uint8_t source = 0;
        std::uint8_t reason = 0;
    };

    // Only the first record of a connection counts; every record stops further sends.
    void RecordShutdown(std::uint8_t source, bool receiverSide, std::uint8_t reason, const std::string& details);
    // Under the connection lock.
    void CloseLocked();
    // Under the state lock: shuts the open connection's socket down once, which ends a write
    // blocked in it; the descriptor stays open until the close.
    void ShutDownSocketEarly();
    // The TCP socket connected to the phone, or an invalid one (logged).
    platform::Socket OpenConnected(std::uint32_t address, std::uint16_t port, platform::Waitable* abandon);
    bool SendAll(const CommandBuffer& frame, bool& mustClose);

    // The receiver's steps (PCPConnectionReceiver.cpp).
    bool ReceiveAll(std::span<std::uint8_t> bytes);
    bool CheckHeader();
    void CheckFrame(const CommandBuffer& frame);
    bool ProcessEvent(std::unique_ptr<CommandBuffer> frame);
    void HandleErrorTermination(CommandBuffer& frame);
    void QueueReceiverShutdown();
    // Queues on "pcp events"; gives up (logged) when the queue stays full while a close waits.
    void PostFromReceiver(std::unique_ptr<PCPEventMsg> message, const char* what);

    // Guarded by the connection lock; the receiver reads the socket and the number, which
    // change only while no receiver runs.
    platform::Socket socket_;
    std::unique_ptr<WindowsThread> receiver_;
    std::string phoneAddress_ = kNoAddress;
    PCPConnectionId connectionId_ = 0;
    bool connecting_ = false;  // a Connect waits for the phone without the lock
    CriticalSection connectionLock_;

    // Guarded by the state lock.
    bool connected_ = false;
    ShutdownReason shutdown_;
    PCPConnectionId openId_ = 0;  // the open connection's number and descriptor, 0 and -1 while closed
    int openFd_ = -1;
    bool shutDown_ = false;  // the open socket is shut down already, with this status
    int shutdownStatus_ = 0;
    CriticalSection stateLock_;

    const PCPConnectionLimits limits_;
    AppLogger log_;
    PCPConnectionEventsIF& network_;
    std::unique_ptr<PCPEventExecutor> events_;
    // Set while a close waits for the receiver.
    std::atomic<bool> closing_{false};
    std::unique_ptr<TrafficChecker> checker_;
    std::array<std::uint8_t, kPcpHeaderSize> header_{};  // the receiver's
};
