#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/Event.h"

// How long a sender waits for the event that answers its command.
inline constexpr int kCommandResultWaitMs = 15000;

// One sent command waiting for the call event that its effect causes: which event completes it,
// what result that event gives, and the signal the sender waits on. Phone-control frames carry
// no replies, so this is the only way a command learns its outcome.
//
// Threads: made, waited on and destroyed by the sending thread; Complete on "pcp events" under
// the command/event handler's command lock, which also guards the table that holds the record.
class CommandRecord {
public:
    CommandRecord(std::uint8_t commandCode, std::uint32_t correlationId);
    virtual ~CommandRecord() = default;
    CommandRecord(const CommandRecord&) = delete;
    CommandRecord& operator=(const CommandRecord&) = delete;

    // Whether the event completes this record.
    virtual bool Matches(std::uint8_t eventCode, std::uint8_t callState) const = 0;
    // The result that a matching event gives.
    virtual std::uint8_t Result(std::uint8_t eventCode, std::uint8_t reason, std::uint8_t callState) const = 0;
    // Whether the sender waits at all.
    virtual bool NeedsWait() const { return true; }

    // 0 at once for a command that waits for nothing; otherwise the result of the first matching
    // event, or 241 (pc-side timeout) when none came within the wait.
    std::uint8_t WaitForResult(int timeoutMs = kCommandResultWaitMs);
    // Offers one event; true when it matched. The first matching event sets the result; a later
    // one before the sender woke changes nothing. An event whose parameters were not valid gives
    // 2 (internal error).
    bool Complete(std::uint8_t eventCode, bool parametersValid, std::uint8_t reason, std::uint8_t callState);

    std::uint8_t CommandCode() const { return commandCode_; }
    std::uint32_t CorrelationId() const { return correlationId_; }

private:
    const std::uint8_t commandCode_;
    const std::uint32_t correlationId_;
    std::atomic<bool> completed_{false};
    std::atomic<std::uint8_t> result_{0xFF};
    platform::Event done_{false, false};  // saturating: a second release is harmless
};

// Completed by a call error 'H' (its reason) or by one awaited event (0).
class CallCmdRecord : public CommandRecord {
public:
    CallCmdRecord(std::uint8_t commandCode, std::uint32_t correlationId, std::uint8_t awaitedEvent);
    bool Matches(std::uint8_t eventCode, std::uint8_t callState) const override;
    std::uint8_t Result(std::uint8_t eventCode, std::uint8_t reason, std::uint8_t callState) const override;

private:
    const std::uint8_t awaitedEvent_;
};

// Completed by a call-state event with the awaited state (0), or by a call end 'D' or a call
// error 'H' (their reason). Unless the end is the command's own effect (park, ignore), an end
// whose reason is 0 gives 17 (remote-side hangup): the command did not happen.
class CallStateRecord : public CommandRecord {
public:
    CallStateRecord(std::uint8_t commandCode, std::uint32_t correlationId, std::uint8_t awaitedState,
                    bool endIsTheEffect);
    bool Matches(std::uint8_t eventCode, std::uint8_t callState) const override;
    std::uint8_t Result(std::uint8_t eventCode, std::uint8_t reason, std::uint8_t callState) const override;

private:
    const std::uint8_t awaitedState_;
    const bool endIsTheEffect_;
};

// A command that waits for nothing: its result is 0 once its frame is written.
class NoWaitRecord : public CommandRecord {
public:
    using CommandRecord::CommandRecord;
    bool Matches(std::uint8_t, std::uint8_t) const override { return true; }
    std::uint8_t Result(std::uint8_t, std::uint8_t, std::uint8_t) const override { return 0; }
    bool NeedsWait() const override { return false; }
};

// Chooses the record for a command code. Stateless; any thread.
class CmdRecordGenerator {
public:
    // A new record for the filtered command code; waits tells whether its sender will wait.
    static std::unique_ptr<CommandRecord> MakeRecord(std::uint8_t commandCode, std::uint32_t correlationId,
                                                     bool& waits);
};
