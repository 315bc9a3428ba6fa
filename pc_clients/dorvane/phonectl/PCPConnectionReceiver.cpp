// The receiver side of PCPConnection: the loop of "pcp receiver" and its steps.
#include <cerrno>
#include <string>

#include "pc_clients/common/utilities/NetUtils.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPConnection.h"
#include "pc_clients/dorvane/phonectl/PCPConnectionEventsIF.h"
#include "pc_clients/dorvane/phonectl/PCPEventMsg.h"
#include "pc_clients/dorvane/phonectl/PCPTagValues.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "platform/BootClock.h"

namespace {

constexpr const char* kLogSource = "PCP";

// Hands one received event to the network link on "pcp events".
class PCPHandleEventMsg : public PCPEventMsg {
public:
    // The base class is built before frame_ is moved into, so frame->Code() still reads a frame
    // that this constructor owns.
    PCPHandleEventMsg(PCPConnectionEventsIF& network, PCPConnectionId connection, std::unique_ptr<CommandBuffer> frame)
        : PCPEventMsg(frame->Code()), network_(network), connection_(connection), frame_(std::move(frame))
    {
    }
    // Execute hands over the frame, so it passes the frame only on its first run.
    void Execute() override { network_.HandleEvent(connection_, std::move(frame_)); }

private:
    PCPConnectionEventsIF& network_;
    const PCPConnectionId connection_;
    std::unique_ptr<CommandBuffer> frame_;
};

// Closes the connection after its receiver ended, on "pcp events": the close waits for the
// receiver, so the receiver cannot close by itself.
class PCPRcvShutdownMsg : public PCPEventMsg {
public:
    // id_ is the number of the connection whose receiver ended, so Close leaves any newer
    // connection open.
    PCPRcvShutdownMsg(PCPConnection& connection, PCPConnectionId id) : connection_(connection), id_(id) {}
    void Execute() override { connection_.Close(id_); }

private:
    PCPConnection& connection_;
    PCPConnectionId id_;
};

}  // namespace

// Each pass reads one frame: a fixed-size header into header_, then the body whose span the new
// frame's Body() gives. The loop ends when a read fails, the header check fails, or ProcessEvent
// returns false. After that, QueueReceiverShutdown decides whether "pcp events" must close the
// connection.
void PCPConnection::Process()
{
    for (;;) {
        if (!ReceiveAll(header_) || !CheckHeader()) {
            break;
        }
        // The frame starts as a copy of the header just checked; ReceiveAll below fills the rest.
        auto frame = std::make_unique<CommandBuffer>(header_.data(), header_.size());
        const bool whole = ReceiveAll(frame->Body());
        // The mark is set even on a short read, because the frame is still processed below.
        frame->SetReceiveMark(platform::BootClockSeconds());
        if (whole) {
            // A failed check only records a shutdown; the frame still goes through ProcessEvent.
            CheckFrame(*frame);
        }
        // A frame read short is still processed; its read recorded the shutdown, so the next
        // header read ends the loop.
        if (!ProcessEvent(std::move(frame))) {
            break;
        }
    }
    // Runs on every exit from the loop, whatever ended it.
    QueueReceiverShutdown();
}

// Reads until the span is full, narrowing it by each partial read; for example, a 12-byte header
// that arrives as 5 and then 7 bytes takes two passes. The first zero or negative result records a
// shutdown from the receiver side and returns false.
bool PCPConnection::ReceiveAll(std::span<std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const long received = platform::Receive(socket_, bytes);
        if (received > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(received));
            continue;
        }
        // Zero means the phone closed its end in order, which counts as a normal phone shutdown
        // with a success result.
        if (received == 0) {
            RecordShutdown(pcpValue(PCPShutdownSource::PhoneNormal), true, pcpValue(PCPCommandResult::Success),
                           "normal shutdown");
        } else {
            // errno is copied at once, before RecordShutdown or the text lookup can change it. A
            // reset by the peer is blamed on the phone; any other error is blamed on the PC.
            const int error = errno;
            const PCPShutdownSource source =
                error == ECONNRESET ? PCPShutdownSource::PhoneError : PCPShutdownSource::PcError;
            RecordShutdown(pcpValue(source), true, pcpValue(PCPCommandResult::InternalError),
                           "socket error: " + socketErrorText(error));
        }
        return false;
    }
    return true;
}

// pcpCheckHeader reports which part failed: a good size with a failed check means the cookies were
// wrong.
bool PCPConnection::CheckHeader()
{
    bool sizeOk = false;
    bool cookieOk = false;
    if (pcpCheckHeader(header_.data(), header_.size(), sizeOk, cookieOk)) {
        return true;
    }
    const std::string cause =
        sizeOk ? "bad cookies -- synchronization issue?" : "bad header size[" + std::to_string(header_.size()) + "]";
    RecordShutdown(pcpValue(PCPShutdownSource::PcError), true, pcpValue(PCPCommandResult::InternalError),
                   "Header Check: invalid cmd header -- " + cause);
    return false;
}

// The causes are tested in a fixed order: header length, cookies, code, trailer size. The first
// one that failed names the shutdown, except for a bad code, which records nothing.
void PCPConnection::CheckFrame(const CommandBuffer& frame)
{
    bool headerSizeOk = false;
    bool cookiesOk = false;
    bool trailerSizeOk = false;
    bool codeOk = false;
    if (frame.IsValidFrame(headerSizeOk, cookiesOk, trailerSizeOk, codeOk)) {
        return;
    }
    std::string cause;
    if (!headerSizeOk) {
        cause = "invalid header length - was valid at header check?";
    } else if (!cookiesOk) {
        cause = "invalid payload cookies";
    } else if (!codeOk) {
        // An unknown code is the event dispatch's business; the link stays up.
        return;
    } else if (!trailerSizeOk) {
        cause = "bad payload size[" + std::to_string(pcpBodySize(frame.HeaderLength())) + "]";
    } else {
        cause = "unrecognized overall format";
    }
    RecordShutdown(pcpValue(PCPShutdownSource::PcError), true, pcpValue(PCPCommandResult::InternalError),
                   "Checking Received PCP Event: " + cause);
}

// Every frame counts as traffic for the ping supervision. An error termination or a failed ping
// response returns false and ends the receiver loop. No-ops, invalid codes and good ping responses
// stay here. Every other frame goes to "pcp events".
bool PCPConnection::ProcessEvent(std::unique_ptr<CommandBuffer> frame)
{
    const std::uint8_t code = pcpEventCodeValidate(frame->Code());
    // The stamp comes before the code checks, so no-ops and invalid events also show that the link
    // is alive.
    checker_->StampReceive();
    if (code == pcpCode(PCPEventCode::ErrorTermination)) {
        HandleErrorTermination(*frame);
        return false;
    }
    if (code == pcpCode(PCPEventCode::NoOperation)) {
        return true;
    }
    if (code == kPcpInvalidCode) {
        log_.Error(kLogSource, "PCP Conn: ignoring invalid event\n");
        return true;
    }
    bool handled = false;
    std::string problem;
    const bool good = checker_->CheckPingResponse(*frame, handled, problem);
    if (handled) {
        if (!good) {
            RecordShutdown(pcpValue(PCPShutdownSource::PcError), true, pcpValue(PCPCommandResult::InternalError),
                           problem);
        }
        return good;
    }
    // connectionId_ is read without the lock because it changes only while no receiver runs. The
    // queued event carries that number, so a handler can tell events of an old connection apart.
    PostFromReceiver(std::make_unique<PCPHandleEventMsg>(network_, connectionId_, std::move(frame)),
                     pcpEventName(code));
    return true;
}

// The reason comes from the frame only when exactly one tag was extracted; a frame with no tags,
// two tags or a failed extraction gives kPcpUnknownCode.
void PCPConnection::HandleErrorTermination(CommandBuffer& frame)
{
    bool extracted = false;
    frame.ExtractTags(extracted);
    // The phone names its reason in a single tag, whatever that tag's id.
    const std::uint8_t reason =
        extracted && frame.Tags().size() == 1 ? pcpCommandResultOf(frame.Tags()[0]->AsULong()) : kPcpUnknownCode;
    RecordShutdown(pcpValue(PCPShutdownSource::PhoneError), true, reason, "phone error shutdown");
}

// A close is queued only when the pending shutdown was recorded by the receiver. A record made on
// another thread leaves the close to that thread.
void PCPConnection::QueueReceiverShutdown()
{
    bool closeOnEvents = false;
    {
        // A snapshot of the record is taken under the state lock.
        AutoLock state(stateLock_);
        closeOnEvents = shutdown_.pending && shutdown_.receiverSide;
    }
    // Posting may wait for room in the queue, so it happens outside the state lock.
    if (closeOnEvents) {
        PostFromReceiver(std::make_unique<PCPRcvShutdownMsg>(*this, connectionId_), "close request");
    }
}

// PostUnless stops waiting for room once closing_ is set, so a close that is waiting for this
// receiver cannot deadlock against a full queue. The message is then dropped and only logged at
// debug level.
void PCPConnection::PostFromReceiver(std::unique_ptr<PCPEventMsg> message, const char* what)
{
    if (!events_->PostUnless(std::move(message), closing_)) {
        log_.Debug(kLogSource, "PCP Conn: %s dropped -- event queue full while the connection closes\n", what);
    }
}
