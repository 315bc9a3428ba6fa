/*
 * Joins the phone link's parts. Commands from the GUI pass an authentication check, then go either
 * to the handler, which waits for a result, or straight to the connection. Events from "pcp
 * events" go first to the authenticator and then to the handler, and a failed event shuts down
 * only its own connection. The authenticator reaches the connection only through a locked link,
 * which the destructor cuts before the connection is deleted. Connect runs under its own lock so
 * that each authentication is tied to the connection number taken just before its connect.
 */
#include "pc_clients/dorvane/phonectl/PCPNetwork.h"

#include <utility>

#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPCmdEventHandler.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPConnection.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCallback.h"

namespace {

constexpr const char* kLogSource = "PCP";
// Highest TCP port; Connect refuses anything outside 1..65535 before narrowing the port to 16
// bits.
constexpr int kLastPort = 0xFFFF;

}  // namespace

bool PCPNetwork::ConnectionLink::SendFrame(PCPConnectionId connection, const CommandBuffer& frame)
{
    // Uses the same mutex as Cut, so a send that holds the lock finishes before Cut returns, and
    // one after Cut finds null and fails.
    std::lock_guard lock(mutex_);
    return connection_ != nullptr && connection_->Send(connection, frame);
}

void PCPNetwork::ConnectionLink::StartTrafficCheck(PCPConnectionId connection)
{
    std::lock_guard lock(mutex_);
    if (connection_ != nullptr) {
        connection_->StartTrafficCheck(connection);
    }
}

void PCPNetwork::ConnectionLink::Cut()
{
    std::lock_guard lock(mutex_);
    connection_ = nullptr;
}

// Members are built in declaration order, and that order is needed: the handler and the link need
// the connection, and the authenticator needs both the link and the handler.
PCPNetwork::PCPNetwork(PCPNetworkOptions options, PCPCallIdsSeenIF* callIdsSeen)
    : connection_(std::make_unique<PCPConnection>(*this, std::move(options.pingTiming))),
      handler_(std::make_unique<PCPCmdEventHandler>(*connection_, options.commandResultWaitMs, callIdsSeen)),
      link_(std::make_unique<ConnectionLink>(*connection_)),
      authenticator_(
          std::make_unique<Authenticator>(*link_, *handler_, std::move(options.authTimers), options.authTimeoutMs))
{
}

PCPNetwork::~PCPNetwork()
{
    // The connection closes and drains "pcp events" first; its end still reaches the
    // authenticator and the handler, which go after it. An event still queued there may shut its
    // connection down, so the pointer stays set until the connection is gone (reset would clear
    // it first).
    link_->Cut();
    delete connection_.get();
    // The connection was already deleted above, so release only drops the pointer; reset here
    // would delete it a second time.
    static_cast<void>(connection_.release());
    handler_.reset();
    authenticator_.reset();
}

void PCPNetwork::SetCallback(PhoneControlCallback* target) { handler_->SetCallback(target); }

bool PCPNetwork::Connect(const std::string& address, int port, const std::uint8_t* credential, std::size_t count,
                         bool constantChoice, std::span<const std::uint8_t> expectedMac, platform::Waitable* abandon)
{
    std::lock_guard lock(connectLock_);
    // Any earlier connection is shut down before the new authentication begins.
    Disconnect();
    // Started with the number the next connection will get; HandleEvent drops events whose number
    // this authentication does not serve.
    authenticator_->Start(connection_->NextConnectionId(), address, credential, count, constantChoice, expectedMac);
    bool connected = false;
    // A port such as 0 or 70000 is only logged and then counts as a failed connect.
    if (port > 0 && port <= kLastPort) {
        connected = connection_->Connect(address, static_cast<std::uint16_t>(port), abandon);
    } else {
        LogSafely([&](AppLogger& log) { log.Error(kLogSource, "PCP Conn: Invalid port(%d) for connection\n", port); });
    }
    if (!connected) {
        // Every failed connect, whether from a bad port, an abandon or a refused TCP connect, ends
        // the started authentication with UnableToConnect.
        authenticator_->Abort(pcpValue(PCPAuthResult::UnableToConnect));
    }
    return connected;
}

void PCPNetwork::Disconnect() { connection_->Shutdown(pcpValue(PCPShutdownSource::PcNormal), "normal shutdown"); }

bool PCPNetwork::Authenticated(const CommandBuffer& frame)
{
    if (IsAuthenticated()) {
        return true;
    }
    LogSafely([&](AppLogger& log) {
        // The code is validated only so that the log line can name it.
        log.Debug(kLogSource, "PCPNetwork::Send(%s) unauthenticated - ignoring\n",
                  pcpCommandName(pcpCommandCodeValidate(frame.Code())));
    });
    return false;
}

std::uint8_t PCPNetwork::Send(const CommandBuffer& frame)
{
    if (!Authenticated(frame)) {
        return pcpValue(PCPCommandResult::NotAuthenticated);
    }
    return handler_->SendCommand(frame);
}

std::uint8_t PCPNetwork::SendWithoutWait(const CommandBuffer& frame)
{
    if (!Authenticated(frame)) {
        return pcpValue(PCPCommandResult::NotAuthenticated);
    }
    // No handler wait: the result says only whether the frame was written.
    return connection_->Send(frame) ? pcpValue(PCPCommandResult::Success) : pcpValue(PCPCommandResult::NoConnection);
}

bool PCPNetwork::ReportLocalHangup(std::uint32_t callId)
{
    handler_->ReportLocalHangup(callId);
    // Always reports success; the handler gives back no result.
    return true;
}

bool PCPNetwork::IsAuthenticated() { return authenticator_->State() == AuthState::Authenticated; }

void PCPNetwork::HandleEvent(PCPConnectionId connection, std::unique_ptr<CommandBuffer> frame)
{
    // A null frame is dropped without a log line.
    if (!frame) {
        return;
    }
    const std::uint8_t code = pcpEventCodeValidate(frame->Code());
    // Still queued from a connection that has ended since: it must not reach the authentication
    // or the calls of the connection that followed.
    if (!authenticator_->ServesConnection(connection)) {
        LogSafely([&](AppLogger& log) {
            log.Debug(kLogSource, "PCPNetwork::HandleEvent(%s) of ended connection[%u] - ignoring\n",
                      pcpEventName(code), connection);
        });
        return;
    }
    std::string error;
    bool handled = false;
    // The authenticator sees each event first; only when it leaves handled false does the handler
    // get the frame, and the handler's result then replaces the authenticator's.
    bool result = authenticator_->HandleMessage(connection, *frame, handled, error);
    if (!handled) {
        result = handler_->ProcessEvent(std::move(frame), handled, error);
    }
    if (!handled) {
        LogSafely([&](AppLogger& log) { log.Error(kLogSource, "No event handler for %s\n", pcpEventName(code)); });
    }
    // A false result from whichever part handled the event, or the handler's result when neither
    // did, closes the connection with the error text that part filled in.
    if (!result) {
        // Only the event's own connection: a connect that came meanwhile has already ended it.
        connection_->Shutdown(connection, pcpValue(PCPShutdownSource::PcError), error);
    }
}

void PCPNetwork::OnShutdown(std::uint8_t source, std::uint8_t reason)
{
    // Relays the end of a connection to the authenticator, on the closing thread under the
    // connection's lock.
    authenticator_->ConnectionEnded(source, reason);
}
