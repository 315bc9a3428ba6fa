/*
 * Implements the handler's command path and its report delivery. SendCommand registers a record
 * under the frame's correlation id and writes the frame under the command lock, then waits without
 * the lock, so CompleteCommand on the event thread can find and complete the record meanwhile.
 * Reports go through Report to an executor that belongs to the current target; SetCallback
 * replaces it in order: end message, drain, change of target, new executor.
 */
#include "pc_clients/dorvane/phonectl/PCPCmdEventHandler.h"

#include "pc_clients/common/utilities/WindowsThread.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPConnection.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

// The bound on reports queued for one target; what happens at the bound is up to PCPEventExecutor.
constexpr std::size_t kCallbackQueueCapacity = 1024;

}  // namespace

PCPCmdEventHandler::PCPCmdEventHandler(PCPConnection& connection, int resultWaitMs, PCPCallIdsSeenIF* callIdsSeen)
    : connection_(connection), resultWaitMs_(resultWaitMs), callIdsSeen_(callIdsSeen)
{
}

PCPCmdEventHandler::~PCPCmdEventHandler()
{
    {
        // The executor goes first, under its own lock, so queued reports finish before the pending
        // map is cleared; the two locks are never held together here.
        AutoLock lock(callbackLock_);
        callbacks_.reset();
    }
    AutoLock lock(commandLock_);
    pending_.clear();
}

void PCPCmdEventHandler::SetCallback(PhoneControlCallback* target)
{
    AutoLock lock(callbackLock_);
    if (callbacks_) {
        // Dereferencing target_ is valid here because an executor exists only while a target is
        // set.
        callbacks_->Post(std::make_unique<PCPEndCallbacksMsg>(*target_));
        // Runs everything queued for the old target, its CallbacksComplete last, and ends.
        callbacks_.reset();
    }
    target_ = target;
    if (target_ != nullptr) {
        // A new executor for each target, so the new target's reports can only start after the old
        // executor has been destroyed and joined.
        callbacks_ = std::make_unique<PCPEventExecutor>("pcpCallbacks", WindowsThread::kJoinWithoutLimit,
                                                        kCallbackQueueCapacity);
    }
}

std::uint8_t PCPCmdEventHandler::SendCommand(const CommandBuffer& frame)
{
    const std::uint32_t id = frame.CorrelationId();
    bool waits = false;
    // A code byte outside the valid set becomes kPcpInvalidCode before the kind of record is
    // chosen.
    const std::unique_ptr<CommandRecord> record =
        CmdRecordGenerator::MakeRecord(pcpCommandCodeValidate(frame.Code()), id, waits);
    bool written = false;
    {
        AutoLock lock(commandLock_);
        // Registered before the write, so an answer that arrives at once still finds the record. A
        // duplicate id overwrites the entry, but the other record still belongs to its own sender.
        pending_[id] = record.get();
        written = connection_.Send(frame);
    }
    const std::uint8_t result =
        written ? record->WaitForResult(resultWaitMs_) : pcpValue(PCPCommandResult::NoConnection);
    AutoLock lock(commandLock_);
    // Only this sender's own entry: another command under the same id may have replaced it.
    const auto entry = pending_.find(id);
    if (entry != pending_.end() && entry->second == record.get()) {
        pending_.erase(entry);
    }
    return result;
}

void PCPCmdEventHandler::CompleteCommand(std::uint32_t correlationId, std::uint8_t eventCode, bool parametersValid,
                                         std::uint8_t reason, std::uint8_t callState)
{
    AutoLock lock(commandLock_);
    const auto entry = pending_.find(correlationId);
    if (entry != pending_.end()) {
        // Completed under the command lock, so the sender cannot erase its entry and destroy the
        // record between the find and Complete.
        entry->second->Complete(eventCode, parametersValid, reason, callState);
    }
}

void PCPCmdEventHandler::ReportLocalHangup(std::uint32_t callId)
{
    // Only a report: the LocalHangup reason tells the target that the PC ended the call, and
    // nothing goes to the phone.
    Report<PCPCallEndedCBMsg>(callId, pcpValue(PCPCommandResult::LocalHangup));
}

void PCPCmdEventHandler::AnnounceShutdown(std::uint8_t source) { Report<PCPShutdownCBMsg>(source); }

void PCPCmdEventHandler::AnnounceAuthResults(const char* phoneAddress, std::uint8_t result)
{
    // The text is copied here, so the caller's pointer need not outlive the call.
    Report<PCPAuthResultsCBMsg>(std::string(phoneAddress != nullptr ? phoneAddress : ""), result);
}
