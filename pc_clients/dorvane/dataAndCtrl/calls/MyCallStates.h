#pragma once
#include <cstdint>

#include "pc_clients/dorvane/phonectl/PCPTexts.h"

// The phone's call states and directions as an own call reads them, and the display state each
// call state shows as. Pure; any thread.
namespace mycall {

inline constexpr std::uint8_t kCreated = pcpValue(PCPCallState::Created);
inline constexpr std::uint8_t kOnHold = pcpValue(PCPCallState::OnHold);
inline constexpr std::uint8_t kActive = pcpValue(PCPCallState::Active);
inline constexpr std::uint8_t kCapturingDigits = pcpValue(PCPCallState::CapturingDigits);
inline constexpr std::uint8_t kRingback = pcpValue(PCPCallState::Ringback);
inline constexpr std::uint8_t kRinging = pcpValue(PCPCallState::Ringing);
inline constexpr std::uint8_t kIgnored = pcpValue(PCPCallState::Ignored);
inline constexpr std::uint8_t kBusy = pcpValue(PCPCallState::Busy);
inline constexpr std::uint8_t kCongestion = pcpValue(PCPCallState::Congestion);
inline constexpr std::uint8_t kZombie = pcpValue(PCPCallState::Zombie);
inline constexpr std::uint8_t kParked = pcpValue(PCPCallState::Parked);
inline constexpr std::uint8_t kTransferred = pcpValue(PCPCallState::Transferred);
inline constexpr std::uint8_t kDialing = pcpValue(PCPCallState::Dialing);
inline constexpr std::uint8_t kConnecting = pcpValue(PCPCallState::Connecting);
inline constexpr std::uint8_t kRecording = pcpValue(PCPCallState::Recording);
// What the link reports for a state it does not know.
inline constexpr std::uint8_t kUnknownState = kPcpUnknownCode;

inline constexpr std::uint8_t kInbound = pcpValue(PCPCallDirection::Inbound);
inline constexpr std::uint8_t kOutbound = pcpValue(PCPCallDirection::Outbound);

// Active or recording: the parties talk, and the call counts as answered.
constexpr bool IsTalking(std::uint8_t state) { return state == kActive || state == kRecording; }

// A call first seen in this state has been answered: talking, or held after the answer.
constexpr bool HasBeenAnswered(std::uint8_t state) { return IsTalking(state) || state == kOnHold; }

// An outgoing call in this state has got past its dialling: one the phone had before the link
// came up counts from its first report, as a new one counts from its later reports.
constexpr bool HasConnected(std::uint8_t state)
{
    return state != kCreated && state != kDialing && state != kUnknownState;
}

// The display state (MyCall::DisplayState) of a phone call in this state.
constexpr std::uint8_t DisplayStateOf(std::uint8_t state)
{
    switch (state) {
    case kCreated:
    case kCapturingDigits:
    case kRingback:
    case kDialing:
    case kConnecting:
        return 0;  // calling
    case kOnHold:
        return 1;
    case kActive:
        return 2;
    case kRecording:
        return 3;
    case kRinging:
        return 4;
    case kIgnored:
        return 5;
    case kBusy:
    case kCongestion:
    case kZombie:
        return 6;  // ended
    default:
        return 8;  // invalid: parked, transferred and unknown states
    }
}

}  // namespace mycall
