#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/dorvane/phonectl/CmdExecutor.h"
#include "pc_clients/dorvane/phonectl/CommandRecord.h"
#include "pc_clients/dorvane/phonectl/PCPAnnouncementsIF.h"
#include "pc_clients/dorvane/phonectl/PCPCallIdsSeenIF.h"
#include "pc_clients/dorvane/phonectl/PCPCallbackMsgs.h"

class CommandBuffer;
class PCPConnection;
class PhoneControlCallback;

// Sends call commands and waits for the events that answer them, turns the phone's call events
// into reports, and delivers the reports to the one registered PhoneControlCallback on a thread
// of its own, "pcpCallbacks", in the order they were made. Every call id an event names goes to
// the call-id watcher, when there is one, before the event is handled.
//
// Threads: SendCommand, SetCallback and ReportLocalHangup on the GUI thread; ProcessEvent and
// CompleteCommand on "pcp events"; the announcements on "pcp events", "auth channel" or the GUI
// thread. The command lock guards the pending commands and is not held while a sender waits;
// the callback lock guards the target and its executor. A report running on "pcpCallbacks" must
// not call back into this handler: SetCallback waits for that thread under the callback lock.
class PCPCmdEventHandler : public PCPAnnouncementsIF {
public:
    // The watcher, when given, must outlive the handler.
    explicit PCPCmdEventHandler(PCPConnection& connection, int resultWaitMs = kCommandResultWaitMs,
                                PCPCallIdsSeenIF* callIdsSeen = nullptr);
    ~PCPCmdEventHandler() override;
    PCPCmdEventHandler(const PCPCmdEventHandler&) = delete;
    PCPCmdEventHandler& operator=(const PCPCmdEventHandler&) = delete;

    // Replaces the target: the old one gets CallbacksComplete after every report queued for it,
    // and no report for the new one runs before that. Null clears the target; reports are then
    // dropped.
    void SetCallback(PhoneControlCallback* target);
    // Writes the command and waits for its answer; the result byte (0, the event's reason, 2 for
    // an answer with bad parameters, 241 without an answer, 244 when the write failed).
    std::uint8_t SendCommand(const CommandBuffer& frame);
    // Handles one event and takes the frame. handled is false for a code without a handler here.
    // Returns false only when handling failed, which none of the call events do.
    bool ProcessEvent(std::unique_ptr<CommandBuffer> frame, bool& handled, std::string& error);
    // Reports the end of a call that the PC ended by itself; nothing is sent to the phone.
    void ReportLocalHangup(std::uint32_t callId);

    void AnnounceShutdown(std::uint8_t source) override;
    void AnnounceAuthResults(const char* phoneAddress, std::uint8_t result) override;

    // Offers an event to the command waiting under that correlation id (the call id), if any.
    void CompleteCommand(std::uint32_t correlationId, std::uint8_t eventCode, bool parametersValid, std::uint8_t reason,
                         std::uint8_t callState);

private:
    struct EventHandler;
    static const EventHandler* FindEventHandler(std::uint8_t eventCode);
    // Hands the watcher the id of each call-id tag of the event.
    void TellCallIdsSeen(const CommandBuffer& frame);

    // The nine call-event handlers (PCPEventHandlers.cpp). Each reads its tags, offers the event
    // to a waiting command where it answers one, and reports it when it is valid.
    void HandleNewInboundCall(const CommandBuffer& frame);
    void HandleNewOutboundCall(const CommandBuffer& frame);
    void HandleCallSyncInfo(const CommandBuffer& frame);
    void HandleCallStateUpdate(const CommandBuffer& frame);
    void HandleCallHasEnded(const CommandBuffer& frame);
    void HandleCallError(const CommandBuffer& frame);
    void HandleCallerIdUpdate(const CommandBuffer& frame);
    void HandleVoiceMessagesUpdate(const CommandBuffer& frame);
    void HandleTime(const CommandBuffer& frame);
    void HandleNewCall(const CommandBuffer& frame, const char* handlerName, std::uint8_t direction);

    // Queues one report for the current target; dropped when there is none. The target and the
    // executor are taken together, so no report reaches a target after its CallbacksComplete.
    template <typename Msg, typename... Args>
    void Report(Args&&... args)
    {
        AutoLock lock(callbackLock_);
        if (callbacks_) {
            callbacks_->Post(std::make_unique<Msg>(*target_, std::forward<Args>(args)...));
        }
    }

    PhoneControlCallback* target_ = nullptr;
    std::unique_ptr<PCPEventExecutor> callbacks_;  // exists exactly while a target is set
    CriticalSection callbackLock_;
    std::map<std::uint32_t, CommandRecord*> pending_;  // the records belong to their senders
    CriticalSection commandLock_;
    PCPConnection& connection_;
    const int resultWaitMs_;
    PCPCallIdsSeenIF* const callIdsSeen_;
    AppLogger log_;
};
