#pragma once
#include <cstdint>

// Code bytes of phone-control frames: commands go from the PC to the phone, events come back.
// Each list is the one place where a code, its enum name and its log text live.
// Free functions only; any thread may call them.

// Marker that the validity filters give for a byte outside their valid set.
inline constexpr std::uint8_t kPcpInvalidCode = 0xEE;

#define PCP_COMMAND_CODE_LIST(X)                            \
    X(0, AuthenticationResponse, "authentication response") \
    X(1, AnswerLine, "answer line")                         \
    X(2, SeizeLine, "seize line")                           \
    X(3, DialCall, "dial call")                             \
    X(4, IgnoreCall, "ignore call")                         \
    X(5, SpeedDialRequest, "speed dial request")            \
    X(6, EndCall, "end call")                               \
    X(7, GoOffHold, "go off hold")                          \
    X(8, AnswerCall, "answer call")                         \
    X(9, TransferCall, "transfer call")                     \
    X(10, HoldCall, "hold call")                            \
    X(11, ConferenceCall, "conference call")                \
    X(12, ParkCall, "park call")                            \
    X(13, LoginToQueue, "login to queue")                   \
    X(14, LogoutOfQueue, "logout of queue")                 \
    X(15, StartRecordCall, "start record call")             \
    X(16, StopRecordCall, "stop record call")               \
    X(62, Ping, "ping operation")                           \
    X(63, NoOperation, "no operation")                      \
    X(238, Invalid, "invalid command")                      \
    X(239, Unknown, "unknown command")

// The time event has no name of its own: a null text falls back to the unrecognised text.
#define PCP_EVENT_CODE_LIST(X)                                   \
    X(0x40, AuthenticationChallenge, "authentication challenge") \
    X(0x41, Welcome, "welcome configuration response")           \
    X(0x42, NewIncomingCall, "new incoming call")                \
    X(0x43, NewOutgoingCall, "new outgoing call")                \
    X(0x44, CallHasEnded, "call has ended")                      \
    X(0x45, CallerIdUpdate, "CLID information update")           \
    X(0x46, CallStateUpdate, "call state information update")    \
    X(0x47, CallSync, "existing call sync information")          \
    X(0x48, CallError, "call error event")                       \
    X(0x49, ErrorTermination, "error termination event")         \
    X(0x4A, MessagesNotification, "messages notification event") \
    X(0x4B, Time, nullptr)                                       \
    X(0x7E, PingResponse, "ping response")                       \
    X(0x7F, NoOperation, "no operation")                         \
    X(0xEE, Invalid, "invalid event")

#define PCP_CODE_ENUMERATOR(value, name, text) name = (value),
enum class PCPCommandCode : std::uint8_t { PCP_COMMAND_CODE_LIST(PCP_CODE_ENUMERATOR) };
enum class PCPEventCode : std::uint8_t { PCP_EVENT_CODE_LIST(PCP_CODE_ENUMERATOR) };
#undef PCP_CODE_ENUMERATOR

// The log text of a code byte; bytes without a text give "unrecognized command" / "unrecognized event".
const char* pcpCommandName(std::uint8_t code);
const char* pcpEventName(std::uint8_t code);

// Each filter returns the byte unchanged when it is in its valid set, else kPcpInvalidCode.
// The valid sets are wider than the named codes, so newer phones' codes pass and are dropped later.
std::uint8_t pcpCommandCodeValidate(std::uint8_t code);
std::uint8_t pcpEventCodeValidate(std::uint8_t code);

constexpr std::uint8_t pcpCode(PCPCommandCode code) { return static_cast<std::uint8_t>(code); }
constexpr std::uint8_t pcpCode(PCPEventCode code) { return static_cast<std::uint8_t>(code); }
