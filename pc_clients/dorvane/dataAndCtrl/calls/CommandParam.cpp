/*
 * Base behaviour of a call command parameter: each object takes an id from one process-wide
 * counter and reports changes and its own destruction to its viewer, if it has one. Every command
 * here does nothing and returns false, every Can query answers false, and the blind-transfer dial
 * string is empty.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"

#include <limits>

namespace {

// Never destroyed: objects may be made and dropped while the process winds down.
CmdParamIdCounter& ProcessIdCounter()
{
    // A function-local static is set up once, even when first reached from several threads at the
    // same time.
    static auto* counter = new CmdParamIdCounter;
    return *counter;
}

}  // namespace

std::uint32_t CmdParamIdCounter::Next()
{
    // The lock gives concurrent callers distinct ids.
    std::lock_guard lock(mutex_);
    const std::uint32_t id = next_;
    // After handing out the largest uint32_t the counter restarts at kFirstId, so the addition
    // never overflows.
    next_ = id == std::numeric_limits<std::uint32_t>::max() ? kFirstId : id + 1;
    return id;
}

CommandParam::CommandParam() : id_(NextID()) {}

// Only the id is taken from other, so the copy and its source answer to the same id.
CommandParam::CommandParam(const CommandParam& other) : id_(other.id_) {}

CommandParam::~CommandParam()
{
    // This runs in the base destructor, after any derived part is gone, so the viewer sees only
    // the CommandParam part of the object.
    if (viewer_ != nullptr) {
        viewer_->CmdParamDestroyed(*this);
    }
}

std::uint32_t CommandParam::NextID() { return ProcessIdCounter().Next(); }

// Without a viewer a change is not reported anywhere.
void CommandParam::NotifyViewer()
{
    if (viewer_ != nullptr) {
        viewer_->CmdParamChanged(*this);
    }
}

// Each action returns false without doing anything.
bool CommandParam::Answer() { return false; }
bool CommandParam::End() { return false; }
bool CommandParam::Ignore() { return false; }
bool CommandParam::Hold() { return false; }
bool CommandParam::Resume() { return false; }
bool CommandParam::HoldOrResume() { return false; }
bool CommandParam::Transfer(CommandParam&) { return false; }
bool CommandParam::TransferToVoicemail(CommandParam&) { return false; }
std::string CommandParam::GetBlindXfrDialString() const { return {}; }
bool CommandParam::Intercom() { return false; }
bool CommandParam::Park() { return false; }
bool CommandParam::DialNumber(CommandParam&) { return false; }
bool CommandParam::GetDialNumber(std::string&) const { return false; }
bool CommandParam::CreateCall() { return false; }
bool CommandParam::SpeedDial(CommandParam&) { return false; }
bool CommandParam::PerformDefaultAction() { return false; }
bool CommandParam::Seize() { return false; }
bool CommandParam::RecordOn() { return false; }
bool CommandParam::RecordOff() { return false; }
bool CommandParam::RecordOnOff() { return false; }

// Each query answers false, matching the refused actions above.
bool CommandParam::CanAnswer() const { return false; }
bool CommandParam::CanEnd() const { return false; }
bool CommandParam::CanIgnore() const { return false; }
bool CommandParam::CanHold() const { return false; }
bool CommandParam::CanResume() const { return false; }
bool CommandParam::CanHoldOrResume() const { return false; }
bool CommandParam::CanTransfer() const { return false; }
bool CommandParam::CanTransferToVoicemail() const { return false; }
bool CommandParam::SupportsBlindXfr() const { return false; }
bool CommandParam::CanPark() const { return false; }
bool CommandParam::CanIntercom() const { return false; }
bool CommandParam::CanDialNumber() const { return false; }
bool CommandParam::CanCreateCall() const { return false; }
bool CommandParam::CanPerformDefaultAction() const { return false; }
bool CommandParam::CanSpeedDial() const { return false; }
bool CommandParam::CanSeize() const { return false; }
bool CommandParam::CanRecordOn() const { return false; }
bool CommandParam::CanRecordOff() const { return false; }
bool CommandParam::CanRecordOnOff() const { return false; }
