/*
 * Keeps the simulated phone's calls in a map keyed by call id and acts on the PC's call commands
 * against it. Each command is checked against the call's state, and the results are sent back as
 * call events. It also raises events on the phone's own initiative (incoming calls, caller ID,
 * remote hangups, messages, time) toward the one attached session. mutex_ guards the calls, the
 * attached session, the armed troubles and the exchange. It is released before state changes go to
 * the session and before the watcher is told. The watcher has its own mutex. Tests can arm a
 * one-shot failure or silence per command code. An optional PhoneExchange judges dialled digits
 * and parking.
 */
#include "tools/sim/PhoneCalls.h"

#include <algorithm>
#include <vector>

#include "tools/sim/PhoneFrame.h"

namespace dvsim {
namespace {

// A flag tag is true only when it is present, non-empty and its first byte is non-zero.
bool Flag(const PhoneFrame& frame, std::uint8_t id)
{
    const PhoneTag* tag = frame.Find(id);
    return tag != nullptr && !tag->data.empty() && tag->data[0] != 0;
}

PhoneFrame StateEvent(std::uint32_t callId, const std::string& appearance, std::uint8_t state)
{
    return {phoneevent::kCallState,
            {TextTag(phonetag::kAppearance, appearance), NumberTag(phonetag::kCallId, callId),
             NumberTag(phonetag::kCallState, state)}};
}

PhoneFrame EndEvent(std::uint32_t callId, std::uint8_t reason)
{
    return {phoneevent::kCallEnded, {NumberTag(phonetag::kCallId, callId), NumberTag(phonetag::kReason, reason)}};
}

PhoneFrame CallerIdEvent(std::uint32_t callId, const std::string& appearance, const std::string& number,
                         const std::string& name)
{
    return {phoneevent::kCallerIdUpdate,
            {TextTag(phonetag::kAppearance, appearance), NumberTag(phonetag::kCallId, callId),
             TextTag(phonetag::kNumber, number), TextTag(phonetag::kCallerIdName, name)}};
}

// The state a call command puts its call in.
std::optional<std::uint8_t> StateAfter(std::uint8_t commandCode)
{
    switch (commandCode) {
    case phonecmd::kAnswerCall:
    case phonecmd::kOffHold:
    case phonecmd::kConferenceCall:
        return phonestate::kActive;
    case phonecmd::kIgnoreCall:
        return phonestate::kIgnored;
    case phonecmd::kHoldCall:
        return phonestate::kOnHold;
    case phonecmd::kParkCall:
        return phonestate::kParked;
    default:
        return std::nullopt;
    }
}

// Whether a call command may act on a call in the state, as a desk phone allows it.
bool AllowedIn(std::uint8_t commandCode, std::uint8_t state)
{
    const bool talking = state == phonestate::kActive || state == phonestate::kRecording;
    switch (commandCode) {
    case phonecmd::kAnswerCall:
        return state == phonestate::kRinging || state == phonestate::kIgnored;
    case phonecmd::kIgnoreCall:
        return state == phonestate::kRinging;
    case phonecmd::kHoldCall:
        return talking;
    case phonecmd::kOffHold:
        return state == phonestate::kOnHold;
    case phonecmd::kConferenceCall:
    case phonecmd::kParkCall:
        return talking || state == phonestate::kOnHold;
    case phonecmd::kSpeedDial:
        return state == phonestate::kCapturingDigits || state == phonestate::kDialing;
    default:
        return true;
    }
}

}  // namespace

PhoneFrame CallErrorEvent(std::uint32_t callId, std::uint8_t reason)
{
    return {phoneevent::kCallError, {NumberTag(phonetag::kCallId, callId), NumberTag(phonetag::kReason, reason)}};
}

class PhoneCalls::Conduct : public PhoneBehaviour {
public:
    explicit Conduct(PhoneCalls& calls) : calls_(calls) {}

    // Ping and no-operation pass through to later behaviours. Every other frame is taken as a call
    // command and consumed.
    bool OnFrame(PhoneSession& session, const PhoneFrame& frame) override
    {
        if (frame.code == phonecmd::kPing || frame.code == phonecmd::kNoOperation)
            return false;
        calls_.Command(session, frame);
        return true;
    }

    // Detaches only when this session is the attached one, so a stale connection closing cannot
    // detach a newer one.
    void OnDisconnect(PhoneSession& session) override
    {
        std::lock_guard lock(calls_.mutex_);
        if (calls_.attached_ == &session)
            calls_.attached_ = nullptr;
    }

private:
    PhoneCalls& calls_;
};

PhoneBehaviourFactory PhoneCalls::Factory()
{
    return [this] { return std::make_unique<Conduct>(*this); };
}

// Marks every call that exists now as unsynced. SyncExisting then reports them to this session.
void PhoneCalls::Attach(PhoneSession& session)
{
    std::lock_guard lock(mutex_);
    attached_ = &session;
    unsynced_.clear();
    for (const auto& [id, call] : calls_)
        unsynced_.push_back(id);
}

// Does nothing unless the session is still the attached one. Each call's age is the clock's now
// minus its start, or 0 if the clock reads earlier than the start. A call that ended in between is
// skipped.
void PhoneCalls::SyncExisting(PhoneSession& session)
{
    std::lock_guard lock(mutex_);
    if (attached_ != &session)
        return;
    const std::uint32_t now = clock_();
    for (const std::uint32_t id : unsynced_) {
        const auto found = calls_.find(id);
        if (found == calls_.end())
            continue;
        const Call& call = found->second;
        session.Send({phoneevent::kCallSync,
                      {TextTag(phonetag::kAppearance, call.appearance), NumberTag(phonetag::kCallId, id),
                       TextTag(phonetag::kNumber, call.number), TextTag(phonetag::kCallerIdName, call.name),
                       FlagTag(phonetag::kPhysicalPfk, call.physicalPfk), FlagTag(phonetag::kIntercom, call.intercom),
                       TextTag(phonetag::kDialledNumber, call.digits), NumberTag(phonetag::kCallState, call.state),
                       NumberTag(phonetag::kCallAge, now >= call.start ? now - call.start : 0)}});
    }
    unsynced_.clear();
}

void PhoneCalls::UseClock(SimClock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void PhoneCalls::Identify(std::uint32_t callId, const std::string& number, const std::string& name)
{
    std::lock_guard lock(mutex_);
    const auto found = calls_.find(callId);
    if (found != calls_.end()) {
        found->second.number = number;
        found->second.name = name;
    }
}

// Arms a one-shot error for the next command with this code. Arming the same code again replaces
// the earlier trouble.
void PhoneCalls::FailNext(std::uint8_t commandCode, std::uint8_t reason)
{
    std::lock_guard lock(mutex_);
    trouble_[commandCode] = Trouble{false, reason};
}

// Arms a one-shot silence: the next command with this code gets no reply at all.
void PhoneCalls::IgnoreNext(std::uint8_t commandCode)
{
    std::lock_guard lock(mutex_);
    trouble_[commandCode] = Trouble{true, 0};
}

// Removes the trouble as it returns it, so each armed trouble affects exactly one command.
std::optional<PhoneCalls::Trouble> PhoneCalls::TakeTrouble(std::uint8_t commandCode)
{
    std::lock_guard lock(mutex_);
    const auto found = trouble_.find(commandCode);
    if (found == trouble_.end())
        return std::nullopt;
    const Trouble trouble = found->second;
    trouble_.erase(found);
    return trouble;
}

std::optional<std::uint8_t> PhoneCalls::StateOf(std::uint32_t callId) const
{
    std::lock_guard lock(mutex_);
    const auto found = calls_.find(callId);
    if (found == calls_.end())
        return std::nullopt;
    return found->second.state;
}

bool PhoneCalls::HasCallOn(const std::string& appearance) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const auto& entry) { return entry.second.appearance == appearance; });
}

void PhoneCalls::Route(PhoneExchange* exchange)
{
    std::lock_guard lock(mutex_);
    exchange_ = exchange;
}

void PhoneCalls::Watch(Watcher watcher)
{
    std::lock_guard lock(watchMutex_);
    watcher_ = std::move(watcher);
}

// Holds watchMutex_ while the watcher runs, so the watcher must not call Watch.
void PhoneCalls::Tell(std::uint32_t callId, std::optional<std::uint8_t> state) const
{
    std::lock_guard lock(watchMutex_);
    if (watcher_)
        watcher_(callId, state);
}

// A conference names its call under the conference call id tag. When the frame names no call, the
// most recent new call is used, and newest_ of 0 means none.
std::optional<std::uint32_t> PhoneCalls::CallFor(const PhoneFrame& frame) const
{
    std::lock_guard lock(mutex_);
    const std::uint8_t id = frame.code == phonecmd::kConferenceCall ? phonetag::kConferenceCallId : phonetag::kCallId;
    if (const std::optional<std::uint32_t> named = frame.Number(id))
        return named;
    if (newest_ != 0)
        return newest_;
    return std::nullopt;
}

// An armed trouble is taken before anything else, so even a malformed command uses it up. Without
// a target the call id 0 is used, which normally fails as an invalid call id.
void PhoneCalls::Command(PhoneSession& session, const PhoneFrame& frame)
{
    const std::optional<Trouble> trouble = TakeTrouble(frame.code);
    const std::optional<std::uint32_t> target = CallFor(frame);
    if (trouble) {
        if (!trouble->ignore)
            session.Send(CallErrorEvent(target.value_or(0), trouble->reason));
        return;
    }
    if (frame.code == phonecmd::kAnswerLine || frame.code == phonecmd::kSeizeLine ||
        frame.code == phonecmd::kDialCall) {
        Originate(session, frame, target.value_or(0));
    } else if (frame.code == phonecmd::kEndCall) {
        EndCall(session, target.value_or(0), phonereason::kLocalHangup);
    } else if (frame.code == phonecmd::kTransferCall) {
        Transfer(session, frame, target.value_or(0));
    } else if (frame.code == phonecmd::kSpeedDial) {
        SpeedDial(session, target.value_or(0), frame.Text(phonetag::kNumber).value_or(""));
    } else if (const std::optional<std::uint8_t> state = StateAfter(frame.code)) {
        // The state check comes before the system check, so a park of a call in a wrong state is
        // never offered to the exchange.
        if (!RefusedInItsState(session, frame.code, target.value_or(0)) &&
            !RefusedBySystem(session, frame.code, target.value_or(0))) {
            SetState(session, target.value_or(0), *state);
        }
    }
    // Queue log-ins change no call state; recording is PhoneRecording's part, when the
    // phone has one.
}

// Fails with an invalid call id when the id is already in use. Otherwise it records the call,
// announces it and moves it on: DialCall starts dialing, SeizeLine starts capturing digits, and
// AnswerLine goes straight to active.
void PhoneCalls::Originate(PhoneSession& session, const PhoneFrame& frame, std::uint32_t callId)
{
    const std::string appearance = frame.Text(phonetag::kAppearance).value_or("");
    {
        std::unique_lock lock(mutex_);
        // A new call under the id of one the phone has would take that call's place.
        if (calls_.contains(callId)) {
            lock.unlock();
            session.Send(CallErrorEvent(callId, phonereason::kInvalidCallId));
            return;
        }
        // Fields follow Call's order: appearance, state, digits, seized line, start, number, name,
        // physical PFK, intercom.
        calls_[callId] = Call{appearance,
                              0,
                              "",
                              frame.code == phonecmd::kSeizeLine,
                              clock_(),
                              "",
                              frame.Text(phonetag::kCallerIdName).value_or(""),
                              Flag(frame, phonetag::kPhysicalPfk),
                              Flag(frame, phonetag::kIntercom)};
        newest_ = callId;
    }
    session.Send({phoneevent::kNewOutgoingCall,
                  {TextTag(phonetag::kAppearance, appearance), NumberTag(phonetag::kCallId, callId),
                   TextTag(phonetag::kCallerIdName, frame.Text(phonetag::kCallerIdName).value_or("")),
                   FlagTag(phonetag::kPhysicalPfk, Flag(frame, phonetag::kPhysicalPfk)),
                   FlagTag(phonetag::kIntercom, Flag(frame, phonetag::kIntercom)),
                   TextTag(phonetag::kDialledNumber, frame.Text(phonetag::kNumber).value_or(""))}});
    if (frame.code == phonecmd::kDialCall) {
        // Off hook the phone gives dial tone and takes the number's digits, those of the command
        // first.
        if (SetState(session, callId, phonestate::kDialing)) {
            const std::string number = frame.Text(phonetag::kNumber).value_or("");
            if (!number.empty())
                Dial(session, callId, number);
        }
    } else if (frame.code == phonecmd::kSeizeLine) {
        SetState(session, callId, phonestate::kCapturingDigits);
    } else {
        SetState(session, callId, phonestate::kActive);
    }
}

// A call still capturing digits moves to dialing first, so the digits are judged as dialled.
void PhoneCalls::SpeedDial(PhoneSession& session, std::uint32_t callId, const std::string& digits)
{
    if (RefusedInItsState(session, phonecmd::kSpeedDial, callId))
        return;
    if (StateOf(callId) == phonestate::kCapturingDigits && !SetState(session, callId, phonestate::kDialing))
        return;
    Dial(session, callId, digits);
}

// Digits add to those already collected, and the exchange judges the whole string. Without an
// exchange any digits connect at once. Any verdict other than complete or wrong leaves the call
// dialing for more digits.
void PhoneCalls::Dial(PhoneSession& session, std::uint32_t callId, const std::string& digits)
{
    std::unique_lock lock(mutex_);
    const auto found = calls_.find(callId);
    if (found == calls_.end()) {
        lock.unlock();
        session.Send(CallErrorEvent(callId, phonereason::kInvalidCallId));
        return;
    }
    found->second.digits += digits;
    const std::string collected = found->second.digits;
    const bool seizedLine = found->second.seizedLine;
    // Copied under the lock so that Route may change the exchange while this call talks to the old
    // one.
    PhoneExchange* const exchange = exchange_;
    lock.unlock();
    if (exchange == nullptr) {
        Connect(session, callId, nullptr, nullptr);
        return;
    }
    const DialMatch match = exchange->Match(collected, seizedLine);
    if (match.verdict == DialVerdict::kComplete) {
        Connect(session, callId, exchange, &match.party);
    } else if (match.verdict == DialVerdict::kWrong) {
        // As the server refuses a number it cannot route: the phone plays congestion and the call
        // ends with the refusal.
        if (SetState(session, callId, phonestate::kCongestion))
            EndCall(session, callId, phonereason::kSipError);
    }
}

// Moves the call through ringback to active and tells the exchange at each step. It stops if the
// call vanished in between. party is dereferenced only when an exchange is given, and Dial passes
// both or neither.
void PhoneCalls::Connect(PhoneSession& session, std::uint32_t callId, PhoneExchange* exchange,
                         const DialledParty* party)
{
    for (const std::uint8_t state : {phonestate::kRingback, phonestate::kActive}) {
        if (!SetState(session, callId, state))
            return;
        if (exchange != nullptr)
            exchange->Reached(callId, AppearanceOf(callId), *party, state);
    }
    // The reached party's caller ID follows the active state and is stored on the call as well.
    if (party != nullptr && !party->number.empty()) {
        Identify(callId, party->number, party->name);
        session.Send(CallerIdEvent(callId, AppearanceOf(callId), party->number, party->name));
    }
}

std::string PhoneCalls::AppearanceOf(std::uint32_t callId) const
{
    std::lock_guard lock(mutex_);
    const auto found = calls_.find(callId);
    return found != calls_.end() ? found->second.appearance : std::string();
}

// A call that is missing passes this check. The step that follows then sends the invalid call id
// error.
bool PhoneCalls::RefusedInItsState(PhoneSession& session, std::uint8_t commandCode, std::uint32_t callId)
{
    const std::optional<std::uint8_t> state = StateOf(callId);
    // A call the phone does not have is refused by the step itself, as an invalid call id.
    if (!state || AllowedIn(commandCode, *state))
        return false;
    session.Send(CallErrorEvent(callId, phonereason::kInvalidCallState));
    return true;
}

// Only a park of a call the phone has goes to the exchange. A reason the exchange returns is sent
// as the call error and stops the park.
bool PhoneCalls::RefusedBySystem(PhoneSession& session, std::uint8_t commandCode, std::uint32_t callId)
{
    PhoneExchange* exchange = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (commandCode != phonecmd::kParkCall || !calls_.contains(callId))
            return false;
        exchange = exchange_;
    }
    const std::optional<std::uint8_t> refusal = exchange != nullptr ? exchange->Park(callId) : std::nullopt;
    if (!refusal)
        return false;
    session.Send(CallErrorEvent(callId, *refusal));
    return true;
}

// Both calls must exist before anything is sent. Without a transfer call id tag, only the named
// call is checked and ended.
void PhoneCalls::Transfer(PhoneSession& session, const PhoneFrame& frame, std::uint32_t callId)
{
    const std::optional<std::uint32_t> joined = frame.Number(phonetag::kTransferCallId);
    {
        std::unique_lock lock(mutex_);
        for (const std::uint32_t id : {callId, joined.value_or(callId)}) {
            if (!calls_.contains(id)) {
                lock.unlock();
                session.Send(CallErrorEvent(id, phonereason::kInvalidCallId));
                return;
            }
        }
    }
    // The phone leaves the parties talking to each other: it reports the one transfer, on the call
    // the command names, and then the end of each of its calls, that one first.
    if (!SetState(session, callId, phonestate::kTransferred))
        return;
    // Sent directly because SetState already removed a transferred call, so EndCall would report
    // an invalid call id.
    session.Send(EndEvent(callId, phonereason::kLocalHangup));
    if (joined)
        EndCall(session, *joined, phonereason::kLocalHangup);
}

// Returns false after sending an invalid call id error when the call is missing. Parked and
// transferred calls leave the map, and the watcher is told with no state for them. The event still
// carries the final state.
bool PhoneCalls::SetState(PhoneSession& session, std::uint32_t callId, std::uint8_t state)
{
    std::unique_lock lock(mutex_);
    const auto found = calls_.find(callId);
    if (found == calls_.end()) {
        lock.unlock();
        session.Send(CallErrorEvent(callId, phonereason::kInvalidCallId));
        return false;
    }
    const std::string appearance = found->second.appearance;
    found->second.state = state;
    const bool leaves = state == phonestate::kParked || state == phonestate::kTransferred;
    if (leaves)
        calls_.erase(found);
    lock.unlock();
    // The phone's other parts (a running recording) follow before the PC hears of the change.
    Tell(callId, leaves ? std::nullopt : std::optional<std::uint8_t>(state));
    session.Send(StateEvent(callId, appearance, state));
    return true;
}

// Removing the call and telling the watcher happen before the end event reaches the PC.
void PhoneCalls::EndCall(PhoneSession& session, std::uint32_t callId, std::uint8_t reason)
{
    std::unique_lock lock(mutex_);
    if (calls_.erase(callId) == 0) {
        lock.unlock();
        session.Send(CallErrorEvent(callId, phonereason::kInvalidCallId));
        return;
    }
    lock.unlock();
    Tell(callId, std::nullopt);
    session.Send(EndEvent(callId, reason));
}

// Sending while holding mutex_ keeps OnDisconnect from clearing the pointer mid-send. It returns
// false with no session attached or when the send fails.
bool PhoneCalls::SendToAttached(const PhoneFrame& frame)
{
    std::lock_guard lock(mutex_);
    return attached_ != nullptr && attached_->Send(frame);
}

// The call is recorded only after the PC has been sent the event, as ringing on a physical key and
// not an intercom.
bool PhoneCalls::IncomingCall(std::uint32_t callId, const std::string& appearance, const std::string& number,
                              const std::string& name)
{
    std::lock_guard lock(mutex_);
    // A call no PC heard of would stay on its appearance for good: nobody could answer or end it.
    if (attached_ == nullptr ||
        !attached_->Send({phoneevent::kNewIncomingCall,
                          {TextTag(phonetag::kAppearance, appearance), NumberTag(phonetag::kCallId, callId),
                           TextTag(phonetag::kNumber, number), TextTag(phonetag::kCallerIdName, name),
                           FlagTag(phonetag::kPhysicalPfk, true), FlagTag(phonetag::kIntercom, false)}})) {
        return false;
    }
    calls_[callId] = Call{appearance, phonestate::kRinging, "", false, clock_(), number, name, true, false};
    newest_ = callId;
    return true;
}

bool PhoneCalls::CallerIdUpdate(std::uint32_t callId, const std::string& appearance, const std::string& number,
                                const std::string& name)
{
    Identify(callId, number, name);
    return SendToAttached(CallerIdEvent(callId, appearance, number, name));
}

// Returns false when the phone has no such call. Otherwise the call is gone even if the end event
// cannot be sent.
bool PhoneCalls::RemoteHangup(std::uint32_t callId)
{
    {
        std::lock_guard lock(mutex_);
        if (calls_.erase(callId) == 0)
            return false;
    }
    Tell(callId, std::nullopt);
    return SendToAttached(EndEvent(callId, phonereason::kRemoteHangup));
}

bool PhoneCalls::VoiceMessages(const std::string& appearance, std::uint32_t total, std::uint32_t newMessages)
{
    return SendToAttached({phoneevent::kMessages,
                           {TextTag(phonetag::kAppearance, appearance), NumberTag(phonetag::kTotalMessages, total),
                            NumberTag(phonetag::kNewMessages, newMessages)}});
}

bool PhoneCalls::PhoneTime(std::uint32_t seconds)
{
    return SendToAttached({phoneevent::kTime, {NumberTag(phonetag::kPhoneTime, seconds)}});
}

// Closes the attached session even when the send fails. The return value reports only whether the
// frame was sent.
bool PhoneCalls::ErrorTerminate(std::uint8_t reason)
{
    std::lock_guard lock(mutex_);
    if (attached_ == nullptr)
        return false;
    const bool sent = attached_->Send({phoneevent::kErrorTermination, {NumberTag(phonetag::kReason, reason)}});
    attached_->Close();
    return sent;
}

}  // namespace dvsim
