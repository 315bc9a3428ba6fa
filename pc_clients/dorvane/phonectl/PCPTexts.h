#pragma once
#include <cstdint>

// Codes that the phone link reports, with the texts that logs and windows show for them.
// Each list is the one place where a code, its enum name and its text live.
// Free functions only; any thread may call them.

// Command results and end reasons, one byte.
#define PCP_COMMAND_RESULT_LIST(X)                                     \
    X(0, Success, "success")                                           \
    X(1, NotAuthenticated, "not authenticated")                        \
    X(2, InternalError, "internal error")                              \
    X(3, ResourceError, "resource error")                              \
    X(4, InvalidCallId, "invalid call ID")                             \
    X(5, InvalidCallState, "invalid call state for command")           \
    X(6, InvalidCallCommand, "invalid call command")                   \
    X(7, NoPermission, "no permission for command")                    \
    X(8, TooManyConnections, "maximum PCP connections exceeded")       \
    X(16, LocalHangup, "local-side hangup")                            \
    X(17, RemoteHangup, "remote-side hangup")                          \
    X(18, SipError, "SIP error")                                       \
    X(19, CallEndedInternalError, "call ended - internal error")       \
    X(20, NotImplemented, "valid command - not implemented")           \
    X(241, PcTimeout, "pc-side timeout")                               \
    X(242, InsufficientParameters, "insufficient parameters for call") \
    X(243, ConfigurationError, "configuration error")                  \
    X(244, NoConnection, "no connection with phone")                   \
    X(254, UnrecognizedResponse, "unrecognized response")              \
    X(255, UnknownError, "unknown but defined error")

#define PCP_CALL_STATE_LIST(X)                \
    X(0, Created, "created")                  \
    X(1, OnHold, "on hold")                   \
    X(2, Active, "active")                    \
    X(3, CapturingDigits, "capturing digits") \
    X(4, Ringback, "ringback")                \
    X(5, Ringing, "ringing")                  \
    X(6, Ignored, "ignored")                  \
    X(7, Busy, "busy")                        \
    X(8, Congestion, "congestion")            \
    X(9, Zombie, "zombie")                    \
    X(10, Parked, "parked")                   \
    X(11, Transferred, "transferred")         \
    X(12, Dialing, "dialing")                 \
    X(13, Connecting, "connecting")           \
    X(14, Recording, "recording")

#define PCP_CALL_DIRECTION_LIST(X) \
    X(0, Inbound, "inbound")       \
    X(1, Outbound, "outbound")

#define PCP_SHUTDOWN_SOURCE_LIST(X)                 \
    X(0, PcNormal, "pc-side normal shutdown")       \
    X(1, PcError, "pc-side error shutdown")         \
    X(2, PhoneNormal, "phone-side normal shutdown") \
    X(3, PhoneError, "phone-side error shutdown")   \
    X(4, Unknown, "unknown shutdown source")

#define PCP_TEXT_ENUMERATOR(value, name, text) name = (value),
enum class PCPCommandResult : std::uint8_t { PCP_COMMAND_RESULT_LIST(PCP_TEXT_ENUMERATOR) };
enum class PCPCallState : std::uint8_t { PCP_CALL_STATE_LIST(PCP_TEXT_ENUMERATOR) };
enum class PCPCallDirection : std::uint8_t { PCP_CALL_DIRECTION_LIST(PCP_TEXT_ENUMERATOR) };
enum class PCPShutdownSource : std::uint8_t { PCP_SHUTDOWN_SOURCE_LIST(PCP_TEXT_ENUMERATOR) };
#undef PCP_TEXT_ENUMERATOR

// What normalisation maps a code without a meaning to.
inline constexpr std::uint8_t kPcpUnknownCode = 255;

// Each name function gives "undefined" for a value without a text of its own.
const char* commandResultName(std::uint8_t result);
const char* callStateName(std::uint8_t state);
const char* callDirectionName(std::uint8_t direction);
const char* shutdownSourceName(std::uint8_t source);

// The value when it has a meaning, else 255.
std::uint8_t normalizeCommandResult(std::uint8_t result);
std::uint8_t normalizeCallState(std::uint8_t state);

template <typename Code>
constexpr std::uint8_t pcpValue(Code code)
{
    return static_cast<std::uint8_t>(code);
}
