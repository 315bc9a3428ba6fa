#pragma once
// The simulated desk phone's calls once the PC is authenticated: it answers each command with the
// event its effect causes (a dial with a new outgoing call, an answer with the state active, a
// hold with the state on hold, an end with the call's end, a transfer with the state transferred
// of the call it names and then the end of every call it joined ...), and lets a test make the
// phone speak first: an incoming call, a caller-ID update, the voice-message counts, the phone's
// time, a call the far end hangs up, or an error termination with a reason.
//
// With an exchange (Route), the digits of a call being dialled, from the dial command or one
// speed dial at a time, go by the site's numbering: a beginning of a number waits in dialing, a
// complete one rings back and connects, the phone then showing the far party, and a wrong number
// meets congestion and ends with the server's refusal (SIP error). Without one, any digits
// connect at once.
//
// A PC that logs in while the phone has calls (ringing, in progress, held) learns them from the
// phone's existing-call sync, one event a call with its age by the phone's clock, which follows
// the welcome (SyncExisting).
//
// A dial, seize or line answer that names a call the phone has already is refused with a call
// error "invalid call id", as a real phone refuses it; the call it names goes on as it was.
//
// A test may also make the next command of a code fail with a call error, or go unanswered.
// Other parts of the phone (the recording) act on its calls through CallFor, SetState and the
// watcher.
//
// Threads: the behaviours run on the phone's connection threads; every other operation may be
// called from any thread. Attach is the authentication's welcome listener. The watcher is called
// on the thread that changed the call, outside the calls' lock.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/DialPlan.h"
#include "tools/sim/PhoneSession.h"
#include "tools/sim/SimClock.h"

namespace dvsim {

// Call states and reasons as the phone reports them.
namespace phonestate {
inline constexpr std::uint8_t kOnHold = 1;
inline constexpr std::uint8_t kActive = 2;
inline constexpr std::uint8_t kCapturingDigits = 3;
inline constexpr std::uint8_t kRingback = 4;
inline constexpr std::uint8_t kRinging = 5;
inline constexpr std::uint8_t kIgnored = 6;
inline constexpr std::uint8_t kCongestion = 8;
inline constexpr std::uint8_t kParked = 10;
inline constexpr std::uint8_t kTransferred = 11;
inline constexpr std::uint8_t kDialing = 12;
inline constexpr std::uint8_t kRecording = 14;
}  // namespace phonestate

namespace phonereason {
inline constexpr std::uint8_t kResourceError = 3;  // the system has nothing left to do it with
inline constexpr std::uint8_t kInvalidCallId = 4;
inline constexpr std::uint8_t kInvalidCallState = 5;
inline constexpr std::uint8_t kInvalidCallCommand = 6;
inline constexpr std::uint8_t kLocalHangup = 16;
inline constexpr std::uint8_t kRemoteHangup = 17;
inline constexpr std::uint8_t kSipError = 18;
}  // namespace phonereason

// The phone's refusal of a command for the call.
PhoneFrame CallErrorEvent(std::uint32_t callId, std::uint8_t reason);

class PhoneCalls {
public:
    // Told of a listed call's new state, or of nothing when the call left the phone (ended, parked
    // or transferred).
    using Watcher = std::function<void(std::uint32_t callId, std::optional<std::uint8_t> state)>;

    // One behaviour per connection, for PhoneSimulator::AddBehaviour, after the authentication's.
    PhoneBehaviourFactory Factory();
    // The connection that the phone's own events go to from now on. The calls the phone has now
    // are the ones that connection has not heard of.
    void Attach(PhoneSession& session);
    // The existing-call sync on the attached connection, once the PC has the welcome: every call
    // the phone had when the connection was attached and still has (the calls that came since
    // were reported on it as they came).
    void SyncExisting(PhoneSession& session);
    // The clock the calls' ages go by; the machine's by default.
    void UseClock(SimClock clock);

    // The phone's own events; false when no connection is attached or the send failed (then an
    // incoming call does not stay at the phone).
    bool IncomingCall(std::uint32_t callId, const std::string& appearance, const std::string& number,
                      const std::string& name);
    bool CallerIdUpdate(std::uint32_t callId, const std::string& appearance, const std::string& number,
                        const std::string& name);
    // False, with nothing sent, for a call the phone does not have (ended, parked, transferred).
    bool RemoteHangup(std::uint32_t callId);
    bool VoiceMessages(const std::string& appearance, std::uint32_t total, std::uint32_t newMessages);
    bool PhoneTime(std::uint32_t seconds);
    // The error termination with the reason; the phone then closes the connection.
    bool ErrorTerminate(std::uint8_t reason);

    // The next command of that code is answered with a call error with the reason ...
    void FailNext(std::uint8_t commandCode, std::uint8_t reason);
    // ... or not at all.
    void IgnoreNext(std::uint8_t commandCode);

    // The state the phone holds for the call; nothing once it ended or when it never existed.
    std::optional<std::uint8_t> StateOf(std::uint32_t callId) const;
    // Whether one of the phone's calls is on the appearance.
    bool HasCallOn(const std::string& appearance) const;

    // The call a command acts on: the one it names, or the newest call when it names none.
    std::optional<std::uint32_t> CallFor(const PhoneFrame& command) const;
    // Puts a listed call in the state and reports it on the session; a parked or transferred call
    // leaves the phone. For a call the phone does not have it sends a call error instead and
    // returns false.
    bool SetState(PhoneSession& session, std::uint32_t callId, std::uint8_t state);
    // The exchange that judges dialled digits from now on; null (the start) lets any digits
    // connect. It must outlive its use by the phone's connections.
    void Route(PhoneExchange* exchange);

    // The one watcher of the calls' changes; an empty function removes it. The watcher must not
    // change calls itself.
    void Watch(Watcher watcher);

private:
    class Conduct;
    struct Call {
        std::string appearance;
        std::uint8_t state = 0;
        std::string digits;       // dialled so far
        bool seizedLine = false;  // an outside line the phone seized: its digits go out as they are
        std::uint32_t start = 0;  // by the phone's clock
        std::string number;       // the other party, as the phone last showed it
        std::string name;
        bool physicalPfk = true;
        bool intercom = false;
    };
    // What the next command of a code meets instead of its normal answer.
    struct Trouble {
        bool ignore = false;
        std::uint8_t reason = 0;
    };

    void Command(PhoneSession& session, const PhoneFrame& frame);
    std::optional<Trouble> TakeTrouble(std::uint8_t commandCode);
    // A dial, line answer or seize: the new outgoing call, then the states it passes through as the
    // phone makes it (a dial: dialing, and then what its number brings; a seized line: capturing
    // digits; an answered line: active), unless it names a call the phone has.
    void Originate(PhoneSession& session, const PhoneFrame& frame, std::uint32_t callId);
    // Digits for a call the user is dialling; a seized line starts dialling with the first.
    void SpeedDial(PhoneSession& session, std::uint32_t callId, const std::string& digits);
    // The digits join those the call collected, and the exchange judges them all.
    void Dial(PhoneSession& session, std::uint32_t callId, const std::string& digits);
    // A complete number: ringback, active, then the far party when the phone can show it.
    void Connect(PhoneSession& session, std::uint32_t callId, PhoneExchange* exchange, const DialledParty* party);
    std::string AppearanceOf(std::uint32_t callId) const;
    // The other party the phone shows for the call from now on.
    void Identify(std::uint32_t callId, const std::string& number, const std::string& name);
    // A command for a call in a state it cannot act on is refused with a call error "invalid call
    // state"; true when refused.
    bool RefusedInItsState(PhoneSession& session, std::uint8_t commandCode, std::uint32_t callId);
    // A park the system refuses (every orbit taken) is refused with a call error with the
    // system's reason, the call staying as it was; true when refused.
    bool RefusedBySystem(PhoneSession& session, std::uint8_t commandCode, std::uint32_t callId);
    // The call and, for an attended transfer, the call it joins leave the phone: the named call is
    // reported transferred (one state event for the whole transfer), then each call ended, the
    // named one first. A call the phone does not have refuses the whole transfer.
    void Transfer(PhoneSession& session, const PhoneFrame& frame, std::uint32_t callId);
    void EndCall(PhoneSession& session, std::uint32_t callId, std::uint8_t reason);
    bool SendToAttached(const PhoneFrame& frame);
    void Tell(std::uint32_t callId, std::optional<std::uint8_t> state) const;

    // Held while the watcher runs, so that once Watch returns the old watcher is never called again.
    mutable std::mutex watchMutex_;
    Watcher watcher_;
    mutable std::mutex mutex_;
    PhoneSession* attached_ = nullptr;
    PhoneExchange* exchange_ = nullptr;
    std::map<std::uint32_t, Call> calls_;
    std::vector<std::uint32_t> unsynced_;  // calls the attached connection has not heard of
    SimClock clock_ = SystemSeconds;
    std::uint32_t newest_ = 0;
    std::map<std::uint8_t, Trouble> trouble_;
};

}  // namespace dvsim
