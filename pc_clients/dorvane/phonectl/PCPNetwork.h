#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "pc_clients/dorvane/phonectl/AuthTimer.h"
#include "pc_clients/dorvane/phonectl/Authenticator.h"
#include "pc_clients/dorvane/phonectl/CommandRecord.h"
#include "pc_clients/dorvane/phonectl/PCPConnectionEventsIF.h"
#include "pc_clients/dorvane/phonectl/TrafficChecker.h"
#include "platform/Waitable.h"

class CommandBuffer;
class PCPCallIdsSeenIF;
class PCPCmdEventHandler;
class PCPConnection;
class PhoneControlCallback;

// The time limits of the phone link. The defaults are the product's; tests shorten them or hand
// in clocks they drive themselves.
struct PCPNetworkOptions {
    TrafficCheckTiming pingTiming;
    int commandResultWaitMs = kCommandResultWaitMs;
    AuthTimerFactory authTimers = realAuthTimers();
    long authTimeoutMs = Authenticator::kAuthTimeoutMs;
};

// Ties the phone link together: the TCP connection, the command/event handler and the
// authenticator. It connects and disconnects, refuses commands until the phone is
// authenticated, offers each received event first to the authenticator and then to the handler,
// and tells the authenticator when a connection ends.
//
// Events carry the number of the connection they came on; one of an earlier connection than the
// latest authentication's is dropped (logged), and the close after a failed event reaches only
// the event's own connection.
//
// Threads: Connect, Disconnect, Send, SendWithoutWait, SetCallback and ReportLocalHangup on the
// GUI thread; HandleEvent on "pcp events"; OnShutdown on the thread that closes the connection,
// under its lock. The connect lock lets one connect run at a time, so the connection number the
// authentication is started with is the one the connect gives; it comes before the connection's
// and the authenticator's locks and is never taken under them.
class PCPNetwork : public PCPConnectionEventsIF {
public:
    // The call-id watcher, when given, hears of every call id the phone's events name
    // (PCPCmdEventHandler); it must outlive the link.
    explicit PCPNetwork(PCPNetworkOptions options = {}, PCPCallIdsSeenIF* callIdsSeen = nullptr);
    ~PCPNetwork() override;
    PCPNetwork(const PCPNetwork&) = delete;
    PCPNetwork& operator=(const PCPNetwork&) = delete;

    void SetCallback(PhoneControlCallback* target);
    // Ends any open connection, starts the authentication and makes the TCP connection, which the
    // caller's abandon signal ends early; false (and the authentication result 1) when that fails.
    bool Connect(const std::string& address, int port, const std::uint8_t* credential, std::size_t count,
                 bool constantChoice, std::span<const std::uint8_t> expectedMac = {},
                 platform::Waitable* abandon = nullptr);
    // A normal PC-side shutdown; nothing when no connection is open.
    void Disconnect();
    // The command's result: 1 before the phone is authenticated (nothing is written), else the
    // handler's result after its wait.
    std::uint8_t Send(const CommandBuffer& frame);
    // For a command that nothing can answer: 1 before authentication, else 0 once the frame is
    // written and 244 when it was not.
    std::uint8_t SendWithoutWait(const CommandBuffer& frame);
    bool ReportLocalHangup(std::uint32_t callId);
    bool IsAuthenticated();

    void HandleEvent(PCPConnectionId connection, std::unique_ptr<CommandBuffer> frame) override;
    void OnShutdown(std::uint8_t source, std::uint8_t reason) override;

private:
    // The authenticator's way to the connection; cut before the connection goes, so a response
    // still queued on "auth channel" then goes nowhere.
    class ConnectionLink : public AuthLinkIF {
    public:
        explicit ConnectionLink(PCPConnection& connection) : connection_(&connection) {}
        bool SendFrame(PCPConnectionId connection, const CommandBuffer& frame) override;
        void StartTrafficCheck(PCPConnectionId connection) override;
        void Cut();

    private:
        std::mutex mutex_;
        PCPConnection* connection_;
    };

    bool Authenticated(const CommandBuffer& frame);

    std::unique_ptr<PCPConnection> connection_;
    std::unique_ptr<PCPCmdEventHandler> handler_;
    std::unique_ptr<ConnectionLink> link_;
    std::unique_ptr<Authenticator> authenticator_;
    std::mutex connectLock_;
};
