/*
 * Selection-driven command runner: the panes push the objects the user selects onto a stack, and
 * one pending command waits until the stack has the count it needs. Every change to either goes
 * through tryToExecute, which looks the command up in two tables, runs it on one object or on the
 * lower object with the top one as its argument, and then clears it. It then recomputes the mask
 * of valid commands from the predicate table and sends it to the single callback only when it
 * changed. While an object is on the stack, the commander is its viewer. The callback and
 * commander hold links to each other, and whichever side goes away clears them. The public entry
 * points that change the stack take lock_.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "pc_clients/common/utilities/SharedInstance.h"

// A command that runs on the only selected object.
struct CmdrOneParamCommand {
    // The command code that command_ is matched against.
    std::uint32_t bit;
    const char* runBy;        // names the command in its log lines
    const char* failureWord;  // the operation, as the failure line names it
    const char* commandWord;  // the command, as the wrong-count line names it
    // Called on the one selected object; a false result is only logged, and the command is dropped
    // all the same.
    bool (CommandParam::*operation)();
    bool removesEntry;  // the object leaves the stack after the operation
};

// A command that runs the lower object's operation with the top object as its argument.
struct CmdrTwoParamCommand {
    std::uint32_t bit;
    const char* runBy;
    const char* failureWord;
    const char* commandWord;
    // Called on the lower object, with the top object as its argument.
    bool (CommandParam::*operation)(CommandParam&);
    bool removesLower;  // the lower object leaves the stack too
};

namespace {

constexpr const char* kLogSource = "Cmdr";

// A command whose flag is true here (Intercom, Seize, CreateCall) deselects its object after
// running, but only if that object is still on top.
constexpr CmdrOneParamCommand kOneParamCommands[] = {
    {kCmdrAnswer, "tryAnswer", "Answer", "Answer", &CommandParam::Answer, false},
    {kCmdrEnd, "tryEnd", "End", "End", &CommandParam::End, false},
    {kCmdrHold, "tryHold", "Hold", "Hold", &CommandParam::Hold, false},
    {kCmdrResume, "tryResume", "Resume", "Resume", &CommandParam::Resume, false},
    {kCmdrHoldOrResume, "tryHoldOrResume", "HoldOrResume", "HoldOrResume", &CommandParam::HoldOrResume, false},
    {kCmdrPark, "tryPark", "Park", "Park", &CommandParam::Park, false},
    {kCmdrIntercom, "tryDSS", "Intercom", "DSS", &CommandParam::Intercom, true},
    {kCmdrDefaultAction, "tryDefault", "PeformDefaultAction", "Default", &CommandParam::PerformDefaultAction, false},
    {kCmdrSeize, "trySeize", "Seize", "Seize", &CommandParam::Seize, true},
    {kCmdrCreateCall, "tryCreateCall", "CreateCall", "CreateCall", &CommandParam::CreateCall, true},
    {kCmdrStartRecordCall, "tryStartRecordCall", "RecordOn", "RecordOn", &CommandParam::RecordOn, false},
    {kCmdrStopRecordCall, "tryStopRecordCall", "RecordOff", "RecordOff", &CommandParam::RecordOff, false},
    {kCmdrStartOrStopRecordCall, "tryStartOrStopRecordCall", "RecordOnOff", "RecordOnOff", &CommandParam::RecordOnOff,
     false},
};

// The top object always leaves before the operation runs; only DialNumber also removes the lower
// object.
constexpr CmdrTwoParamCommand kTwoParamCommands[] = {
    {kCmdrTransfer, "tryXfr", "Transfer", "Xfr", &CommandParam::Transfer, false},
    {kCmdrTransferToVoicemail, "tryXfrToVmail", "TransferToVoicemail", "XfrToVmail", &CommandParam::TransferToVoicemail,
     false},
    {kCmdrDialNumber, "tryDialNumber", "DialNumber", "DialNumber", &CommandParam::DialNumber, true},
    {kCmdrSpeedDial, "trySpeedDial", "SpeedDial", "SpeedDial", &CommandParam::SpeedDial, false},
};

// The predicates behind the mask, in the order they are asked.
struct PredicateBit {
    bool (CommandParam::*predicate)() const;
    std::uint32_t bit;
};

// Each predicate that answers true adds its bit, so the mask is the OR of all true predicates.
constexpr PredicateBit kMaskPredicates[] = {
    {&CommandParam::CanAnswer, kCmdrAnswer},
    {&CommandParam::CanEnd, kCmdrEnd},
    {&CommandParam::CanHoldOrResume, kCmdrHoldOrResume},
    {&CommandParam::CanHold, kCmdrHold},
    {&CommandParam::CanResume, kCmdrResume},
    {&CommandParam::CanPark, kCmdrPark},
    {&CommandParam::CanTransfer, kCmdrTransfer},
    {&CommandParam::CanTransferToVoicemail, kCmdrTransferToVoicemail},
    {&CommandParam::CanIntercom, kCmdrIntercom},
    {&CommandParam::CanDialNumber, kCmdrDialNumber},
    {&CommandParam::CanSpeedDial, kCmdrSpeedDial},
    {&CommandParam::CanSeize, kCmdrSeize},
    {&CommandParam::CanCreateCall, kCmdrCreateCall},
    {&CommandParam::CanRecordOnOff, kCmdrStartOrStopRecordCall},
    {&CommandParam::CanRecordOn, kCmdrStartRecordCall},
    {&CommandParam::CanRecordOff, kCmdrStopRecordCall},
};

// Linear search for the first entry carrying this bit; null when the table has none.
template <typename Command, std::size_t N>
const Command* FindCommand(const Command (&table)[N], std::uint32_t bit)
{
    const auto found =
        std::find_if(std::begin(table), std::end(table), [bit](const Command& c) { return c.bit == bit; });
    return found == std::end(table) ? nullptr : found;
}

// The panes whose selection a newly offered call may replace once it has stood a while.
bool IsDirectoryOwner(std::int8_t ownerKind)
{
    // Call panes and dial selections fall to false, so a newly offered call never displaces them.
    switch (ownerKind) {
    case kOwnerExtensions:
    case kOwnerAutoAtts:
    case kOwnerParkingOrbits:
    case kOwnerCallQueues:
    case kOwnerCallMonitors:
    case kOwnerFavourites:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Makes the commander drop its pointer before this target is gone; the commander's destructor
// clears reporter_ first, so this never reaches a deleted commander.
PhoneCtrlCmdrCallback::~PhoneCtrlCmdrCallback()
{
    if (reporter_ != nullptr) {
        reporter_->ForgetCallback(this);
    }
}

// The factory given to SharedInstance makes a new PhoneCtrlCmdr_impl.
PhoneCtrlCmdrIF* PhoneCtrlCmdr_impl::GetInstance()
{
    return SharedInstance<PhoneCtrlCmdr_impl>::Acquire([] { return std::make_unique<PhoneCtrlCmdr_impl>(); });
}

void PhoneCtrlCmdr_impl::ReleaseInstance() { SharedInstance<PhoneCtrlCmdr_impl>::Release(); }

// clock_ stamps each stack entry's addedMark, which OfferCmdParam compares against.
PhoneCtrlCmdr_impl::PhoneCtrlCmdr_impl(Clock clock) : clock_(std::move(clock)) {}

// Stops every selected object reporting to this commander and cuts the callback's back link, so
// that neither calls into it after it is destroyed.
PhoneCtrlCmdr_impl::~PhoneCtrlCmdr_impl()
{
    for (const CmdrParam& entry : stack_) {
        entry.param->SetViewer(nullptr);
    }
    if (callback_ != nullptr) {
        callback_->reporter_ = nullptr;
    }
}

// Null is ignored, so ClearCallback is the way to detach. A replaced target loses its link, and a
// target bound to another commander is taken from that commander first.
void PhoneCtrlCmdr_impl::SetCallback(PhoneCtrlCmdrCallback* callback)
{
    if (callback == nullptr) {
        return;
    }
    if (callback_ != nullptr && callback_ != callback) {
        callback_->reporter_ = nullptr;
    }
    // A target hears from one commander only.
    if (callback->reporter_ != nullptr && callback->reporter_ != this) {
        callback->reporter_->ForgetCallback(callback);
    }
    callback_ = callback;
    callback_->reporter_ = this;
    // Sent at once, so the new target starts with the current mask instead of waiting for the next
    // change.
    callback_->UpdatedValidCmds(mask_);
}

// The target's link is cleared before the pointer, so it no longer calls ForgetCallback on this
// commander.
void PhoneCtrlCmdr_impl::ClearCallback()
{
    if (callback_ != nullptr) {
        callback_->reporter_ = nullptr;
    }
    callback_ = nullptr;
}

// The target's link is always cut; the commander's pointer is cleared only when it held this
// target.
void PhoneCtrlCmdr_impl::ForgetCallback(PhoneCtrlCmdrCallback* callback)
{
    if (callback_ == callback) {
        callback_ = nullptr;
    }
    callback->reporter_ = nullptr;
}

// A cancel never becomes the pending command: it only removes a pending transfer. Any other
// command replaces the pending one through deleteCommand, so a replaced transfer is still reported
// as deleted. It then runs at once if the stack already fits.
void PhoneCtrlCmdr_impl::AddCommand(std::uint32_t command)
{
    AutoLock lock(lock_);
    if (command == kCmdrCancelTransfer) {
        log_.Debug(kLogSource, "PhoneCtrlCmdr_impl::AddCommand(): Processing cancel xfr command\n");
        if (TransferPending()) {
            deleteCommand();
        }
    } else {
        if (CommandPending()) {
            deleteCommand();
        }
        command_ = command;
        log_.Debug(kLogSource, "PhoneCtrlCmdr_impl::AddCommand(): Added %s command\n",
                   PhoneCtrlCmdrCommandName(command));
    }
    tryToExecute();
}

// A null object is logged and ignored. Reselecting the top object adds nothing. With no pending
// command, the new object replaces the top: [A] plus B gives [B]. With a transfer pending, [A]
// plus B gives [A, B] and the transfer runs.
void PhoneCtrlCmdr_impl::AddCmdParam(CommandParam* param, std::int8_t ownerKind, std::uint32_t id)
{
    if (param == nullptr) {
        log_.Error(kLogSource, "PhoneCtrlCmdr_impl::AddCmdParam(): no command param (owner=%d id=%u)\n", ownerKind, id);
        return;
    }
    AutoLock lock(lock_);
    if (!stack_.empty() && stack_.back().Same(ownerKind, id)) {
        log_.Debug(kLogSource, "PhoneCtrlCmdr_impl::AddCmdParam(): Added command param is aleady on paramStack\n");
        return;
    }
    // Without a pending command the new object replaces the selection.
    if (!CommandPending() && !stack_.empty()) {
        deleteTopParam();
    }
    // From here the object reports its changes and its destruction to this commander.
    param->SetViewer(this);
    stack_.push_back(CmdrParam{param, ownerKind, id, clock_()});
    log_.Debug(kLogSource, "PhoneCtrlCmdr_impl::AddCmdParam(): Added command param owner=%d id=%u\n", ownerKind, id);
    // An object that can be dialled hands its number to the callback for display.
    if (callback_ != nullptr && param->CanDialNumber()) {
        std::string number;
        if (param->GetDialNumber(number)) {
            callback_->UpdatedDialNumber(number);
        }
    }
    tryToExecute();
}

// Takes the offered object only when nothing is selected, or when the top is a directory selection
// older than the grace period. With top addedMark 100 and grace G, an offer at 100+G+1 is taken
// but one at 100+G is not, because the comparison is strict. Unlike AddCmdParam, a taken offer is
// also reported to the callback.
void PhoneCtrlCmdr_impl::OfferCmdParam(CommandParam* param, std::int8_t ownerKind, std::uint32_t id)
{
    AutoLock lock(lock_);
    bool taken = false;
    if (stack_.empty()) {
        taken = true;
    } else {
        // A directory selection that has stood a while gives way; a call or a dial selection never does.
        const CmdrParam& top = stack_.back();
        taken = IsDirectoryOwner(top.ownerKind) && clock_() - kOfferGraceSeconds > top.addedMark;
    }
    if (!taken) {
        return;
    }
    // AddCmdParam takes lock_ again on this thread; with no command pending, it replaces the
    // directory selection.
    AddCmdParam(param, ownerKind, id);
    if (callback_ != nullptr) {
        callback_->CmdrAddCmdParam(ownerKind, id);
    }
}

// Acts only when this object is the sole entry; it then also drops the pending command.
// tryToExecute still runs to refresh the mask.
void PhoneCtrlCmdr_impl::RemoveCmdParam(CommandParam*, std::int8_t ownerKind, std::uint32_t id)
{
    AutoLock lock(lock_);
    if (stack_.size() == 1 && stack_.back().Same(ownerKind, id)) {
        deleteTopParam();
        deleteCommand();
    }
    tryToExecute();
}

// Takes no lock. Only a sole selected object can change the mask, since the mask is computed for a
// single selection only.
void PhoneCtrlCmdr_impl::CmdParamChanged(CommandParam& param)
{
    if (stack_.size() == 1 && stack_.back().param == &param) {
        UpdateAvailableCommands();
    }
}

// Removes every entry holding the object, even under different owners or ids. The pending command
// is dropped only if the stack ends up empty.
void PhoneCtrlCmdr_impl::CmdParamDestroyed(CommandParam& param)
{
    AutoLock lock(lock_);
    const auto holds = [&param](const CmdrParam& entry) { return entry.param == &param; };
    auto entry = std::find_if(stack_.begin(), stack_.end(), holds);
    if (entry == stack_.end()) {
        return;
    }
    log_.Warn(kLogSource,
              "PhoneCtrlCmdr_impl::CmdParamDestroyed(): command param owner=%d id=%u deleted while selected\n",
              entry->ownerKind, entry->id);
    // Taken off as a deselection would take it off, so nothing ever runs on it again.
    for (; entry != stack_.end(); entry = std::find_if(stack_.begin(), stack_.end(), holds)) {
        deleteParamAt(entry);
    }
    if (stack_.empty()) {
        deleteCommand();
    }
    UpdateAvailableCommands();
}

// Matches by owner kind and id, whatever object the entry holds.
bool PhoneCtrlCmdr_impl::HoldsCmdParam(std::int8_t ownerKind, std::uint32_t id)
{
    AutoLock lock(lock_);
    return std::any_of(stack_.begin(), stack_.end(), [&](const CmdrParam& entry) { return entry.Same(ownerKind, id); });
}

// Matches only when the object and its owner kind and id all agree.
bool PhoneCtrlCmdr_impl::HoldsCmdParam(const CommandParam& param, std::int8_t ownerKind, std::uint32_t id)
{
    AutoLock lock(lock_);
    return std::any_of(stack_.begin(), stack_.end(),
                       [&](const CmdrParam& entry) { return entry.param == &param && entry.Same(ownerKind, id); });
}

// Takes no lock; it is called from methods that already hold lock_.
bool PhoneCtrlCmdr_impl::HoldsObject(const CommandParam* param) const
{
    return std::any_of(stack_.begin(), stack_.end(), [param](const CmdrParam& entry) { return entry.param == param; });
}

// The one-object table is searched first. An unknown code is copied for the log before
// deleteCommand resets command_. The mask is refreshed whether or not anything ran.
void PhoneCtrlCmdr_impl::tryToExecute()
{
    if (CommandPending()) {
        if (const CmdrOneParamCommand* one = FindCommand(kOneParamCommands, command_)) {
            tryOneParamCommand(*one);
        } else if (const CmdrTwoParamCommand* two = FindCommand(kTwoParamCommands, command_)) {
            tryTwoParamCommand(*two);
        } else {
            const std::uint32_t unrecognized = command_;
            deleteCommand();
            log_.Error(kLogSource, "PhoneCtrlCmdr_impl::tryToExecute(): Unrecognized command=%u\n", unrecognized);
        }
    }
    UpdateAvailableCommands();
}

// Any count but one drops the command with an error. The entry is copied, so the check after the
// operation can still recognise it and remove it only if it is still on top.
void PhoneCtrlCmdr_impl::tryOneParamCommand(const CmdrOneParamCommand& command)
{
    if (stack_.size() != 1) {
        log_.Error(kLogSource, "PhoneCtrlCmdr_impl::%s(): Unexpected num params (%d) for %s command\n", command.runBy,
                   static_cast<int>(stack_.size()), command.commandWord);
        deleteCommand();
        return;
    }
    const CmdrParam entry = stack_.back();
    if (!(entry.param->*command.operation)()) {
        log_.Debug(kLogSource, "PhoneCtrlCmdr_impl::%s(): %s() failed\n", command.runBy, command.failureWord);
    }
    if (command.removesEntry && !stack_.empty() && stack_.back().Same(entry.ownerKind, entry.id)) {
        deleteTopParam();
    }
    deleteCommand();
}

// With [A, B], B is popped and then A's operation gets B. Any count other than two leaves the
// command pending, waiting for more objects.
void PhoneCtrlCmdr_impl::tryTwoParamCommand(const CmdrTwoParamCommand& command)
{
    // Given with nothing selected, the command's first object would be whatever comes next, and
    // the object after it would run the operation: refuse it instead.
    if (stack_.empty()) {
        log_.Error(kLogSource, "PhoneCtrlCmdr_impl::%s(): Unexpected num params (0) for %s command\n", command.runBy,
                   command.commandWord);
        deleteCommand();
        return;
    }
    if (stack_.size() != 2) {
        return;  // waits for its second object
    }
    const CmdrParam top = stack_.back();
    deleteTopParam();
    const CmdrParam lower = stack_.back();
    if (!(lower.param->*command.operation)(*top.param)) {
        log_.Debug(kLogSource, "PhoneCtrlCmdr_impl::%s(): %s() failed\n", command.runBy, command.failureWord);
    }
    if (command.removesLower && !stack_.empty() && stack_.back().Same(lower.ownerKind, lower.id)) {
        deleteTopParam();
    }
    deleteCommand();
}

// TransferPending is read before command_ is reset, and the callback hears of a deletion only when
// a transfer was the command deleted.
void PhoneCtrlCmdr_impl::deleteCommand()
{
    log_.Debug(kLogSource, "PhoneCtrlCmdr_impl::deleteCommand(): Deleted %s command\n",
               PhoneCtrlCmdrCommandName(command_));
    const bool wasTransfer = TransferPending();
    command_ = kCmdrNoCommand;
    if (wasTransfer && callback_ != nullptr) {
        callback_->CmdrDeletedXfrCmd();
    }
}

// Needs a non-empty stack; each caller checks the size first.
void PhoneCtrlCmdr_impl::deleteTopParam() { deleteParamAt(std::prev(stack_.end())); }

// Copies the entry before erasing it. The object stops reporting only when no other entry still
// holds it. Every removal is reported to the callback, together with a cleared dial number.
void PhoneCtrlCmdr_impl::deleteParamAt(const std::deque<CmdrParam>::iterator& entry)
{
    const CmdrParam removed = *entry;
    stack_.erase(entry);
    if (!HoldsObject(removed.param)) {
        removed.param->SetViewer(nullptr);
    }
    if (callback_ != nullptr) {
        callback_->CmdrRmCmdParam(removed.ownerKind, removed.id);
        callback_->ClearedDialNumber();
    }
    log_.Debug(kLogSource, "PhoneCtrlCmdr_impl::deleteTopParam(): Deleted command param owner=%d id=%u\n",
               removed.ownerKind, removed.id);
}

// A pending transfer allows only Cancel; a single selection gets its own mask; any other stack
// gives 0, so [A, B] with no transfer pending gives 0. The callback hears only of real changes.
void PhoneCtrlCmdr_impl::UpdateAvailableCommands()
{
    std::uint32_t mask = 0;
    if (TransferPending()) {
        mask = kCmdrCancelTransfer;
    } else if (stack_.size() == 1) {
        mask = MaskOf(*stack_.back().param);
    }
    if (mask == mask_) {
        return;
    }
    mask_ = mask;
    if (callback_ != nullptr) {
        callback_->UpdatedValidCmds(mask_);
    }
}

std::uint32_t PhoneCtrlCmdr_impl::MaskOf(const CommandParam& param) const
{
    std::uint32_t mask = 0;
    for (const PredicateBit& entry : kMaskPredicates) {
        if ((param.*entry.predicate)()) {
            mask |= entry.bit;
        }
    }
    return mask;
}
