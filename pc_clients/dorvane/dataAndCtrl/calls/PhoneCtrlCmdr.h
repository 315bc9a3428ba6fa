#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrIF.h"
#include "platform/BootClock.h"

struct CmdrOneParamCommand;
struct CmdrTwoParamCommand;

// The one phone commander. At rest it holds at most one selected object; a command that needs
// one object runs (or is refused) in the call that gives it or completes the stack, and a command
// that needs two (transfer, transfer to voice mail, dial number, speed dial) waits for the second
// and then runs the lower object's operation with the top one as argument. After every change it
// works out the available-command mask from the selected object's predicates and reports it when
// it changed; while a transfer waits the mask is cancel transfer only.
//
// Threads: GUI thread only. AddCommand, AddCmdParam, OfferCmdParam and RemoveCmdParam hold the
// (re-entrant) lock for their whole run, reports and object operations included.
//
// Objects on the stack have the commander as their viewer, and only they: it attaches itself on
// push and detaches when the last entry of an object leaves, so a deleted object is always
// taken off the stack first and the commander never hears from an object it no longer holds.
class PhoneCtrlCmdr_impl : public PhoneCtrlCmdrIF, public CmdParamViewer {
public:
    // Boot-clock seconds; tests drive the offer rule with their own clock.
    using Clock = std::function<std::int64_t()>;
    // An offer replaces a directory selection only when that is older than this many seconds.
    static constexpr std::int64_t kOfferGraceSeconds = 3;

    // The singleton behind PhoneCtrlCmdr handles; throws AppError when no logger can be had.
    static PhoneCtrlCmdrIF* GetInstance();
    static void ReleaseInstance();

    explicit PhoneCtrlCmdr_impl(Clock clock = platform::BootClockSeconds);
    ~PhoneCtrlCmdr_impl() override;
    PhoneCtrlCmdr_impl(const PhoneCtrlCmdr_impl&) = delete;
    PhoneCtrlCmdr_impl& operator=(const PhoneCtrlCmdr_impl&) = delete;

    void SetCallback(PhoneCtrlCmdrCallback* callback) override;
    void ClearCallback() override;
    void AddCommand(std::uint32_t command) override;
    void AddCmdParam(CommandParam* param, std::int8_t ownerKind, std::uint32_t id) override;
    void OfferCmdParam(CommandParam* param, std::int8_t ownerKind, std::uint32_t id) override;
    void RemoveCmdParam(CommandParam* param, std::int8_t ownerKind, std::uint32_t id) override;
    std::uint32_t GetAvailableCommands() override { return mask_; }
    bool HoldsCmdParam(std::int8_t ownerKind, std::uint32_t id) override;
    bool HoldsCmdParam(const CommandParam& param, std::int8_t ownerKind, std::uint32_t id) override;

    void CmdParamChanged(CommandParam& param) override;
    void CmdParamDestroyed(CommandParam& param) override;

private:
    friend class PhoneCtrlCmdrCallback;

    struct CmdrParam {
        CommandParam* param;
        std::int8_t ownerKind;
        std::uint32_t id;
        std::int64_t addedMark;

        // Entries are told apart by owner kind and id, not by the object.
        bool Same(std::int8_t otherKind, std::uint32_t otherId) const
        {
            return ownerKind == otherKind && id == otherId;
        }
    };
    bool CommandPending() const { return command_ != kCmdrNoCommand; }
    bool TransferPending() const { return command_ == kCmdrTransfer || command_ == kCmdrTransferToVoicemail; }
    bool HoldsObject(const CommandParam* param) const;
    // The callback's destructor: forget it without a report.
    void ForgetCallback(PhoneCtrlCmdrCallback* callback);

    void tryToExecute();
    void tryOneParamCommand(const CmdrOneParamCommand& command);
    void tryTwoParamCommand(const CmdrTwoParamCommand& command);
    void deleteCommand();
    void deleteTopParam();
    void deleteParamAt(const std::deque<CmdrParam>::iterator& entry);
    void UpdateAvailableCommands();
    std::uint32_t MaskOf(const CommandParam& param) const;

    AppLogger log_;
    CriticalSection lock_;
    Clock clock_;
    std::uint32_t command_ = kCmdrNoCommand;
    // The back is the top: the newest entry.
    std::deque<CmdrParam> stack_;
    std::uint32_t mask_ = 0;
    PhoneCtrlCmdrCallback* callback_ = nullptr;
};

// Handle to the one commander: made for each use (a click, a selection), and held by the
// start-up code for the whole run. GUI thread.
class PhoneCtrlCmdr {
public:
    PhoneCtrlCmdr() : cmdr_(PhoneCtrlCmdr_impl::GetInstance()) {}
    ~PhoneCtrlCmdr() { PhoneCtrlCmdr_impl::ReleaseInstance(); }
    PhoneCtrlCmdr(const PhoneCtrlCmdr&) = delete;
    PhoneCtrlCmdr& operator=(const PhoneCtrlCmdr&) = delete;

    PhoneCtrlCmdrIF* operator->() const { return cmdr_; }

private:
    PhoneCtrlCmdrIF* cmdr_;
};
