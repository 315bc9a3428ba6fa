#pragma once
// The simulated desk phone's calls once the PC is authenticated: it answers each command with the
// event its effect causes (a dial with a new outgoing call, an answer with the state active, a
// hold with the state on hold, an end with the call's end ...), and lets a test make the phone
// speak first: an incoming call, a caller-ID update, the voice-message counts, the phone's time,
// a call the far end hangs up, or an error termination with a reason.
//
// A test may also make the next command of a code fail with a call error, or go unanswered.
//
// Threads: the behaviours run on the phone's connection threads; every other operation may be
// called from any thread. Attach is the authentication's welcome listener.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tools/sim/PhoneSession.h"

namespace dvsim {

// Call states and reasons as the phone reports them.
namespace phonestate {
inline constexpr std::uint8_t kOnHold = 1;
inline constexpr std::uint8_t kActive = 2;
inline constexpr std::uint8_t kRinging = 5;
inline constexpr std::uint8_t kIgnored = 6;
inline constexpr std::uint8_t kParked = 10;
inline constexpr std::uint8_t kTransferred = 11;
}  // namespace phonestate

namespace phonereason {
inline constexpr std::uint8_t kInvalidCallId = 4;
inline constexpr std::uint8_t kLocalHangup = 16;
inline constexpr std::uint8_t kRemoteHangup = 17;
}  // namespace phonereason

class PhoneCalls {
 public:
  // One behaviour per connection, for PhoneSimulator::AddBehaviour, after the authentication's.
  PhoneBehaviourFactory Factory();
  // The connection that the phone's own events go to from now on.
  void Attach(PhoneSession& session);

  // The phone's own events; false when no connection is attached or the send failed.
  bool IncomingCall(std::uint32_t callId, const std::string& appearance, const std::string& number,
                    const std::string& name);
  bool CallerIdUpdate(std::uint32_t callId, const std::string& appearance, const std::string& number,
                      const std::string& name);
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

 private:
  class Conduct;
  struct Call {
    std::string appearance;
    std::uint8_t state = 0;
  };
  // What the next command of a code meets instead of its normal answer.
  struct Trouble {
    bool ignore = false;
    std::uint8_t reason = 0;
  };

  void Command(PhoneSession& session, const PhoneFrame& frame);
  std::optional<Trouble> TakeTrouble(std::uint8_t commandCode);
  // A dial, line answer or seize: the new outgoing call.
  void Originate(PhoneSession& session, const PhoneFrame& frame, std::uint32_t callId);
  // The call the command names, or the newest call when it names none. Under the lock.
  std::optional<std::uint32_t> Target(const PhoneFrame& frame) const;
  // Sends the state event and keeps the state; a parked or transferred call leaves the phone.
  void ChangeState(PhoneSession& session, std::uint32_t callId, std::uint8_t state);
  void EndCall(PhoneSession& session, std::uint32_t callId, std::uint8_t reason);
  bool SendToAttached(const PhoneFrame& frame);

  mutable std::mutex mutex_;
  PhoneSession* attached_ = nullptr;
  std::map<std::uint32_t, Call> calls_;
  std::uint32_t newest_ = 0;
  std::map<std::uint8_t, Trouble> trouble_;
};

}  // namespace dvsim
