#pragma once
// Ways in which the simulated desk phone misbehaves on purpose, so that tests can see how the PC
// copes. A mode holds for the whole phone until changed; a fault is one thing done once on a
// connection (by a test, or as a step of a scripted sequence).
//
// Threads: values and pure functions only.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace dvsim {

enum class PhoneMode : std::uint8_t {
    Normal,
    Silent,         // reads and records, but answers nothing: no greeting, no echo, no reply
    WrongPingEcho,  // answers every ping with a value other than the one it was sent
    IgnoreHangup,   // stays connected after the PC has ended its sending side, until closed here
};

enum class PhoneFault : std::uint8_t {
    BadEndCookie,      // a time event whose end cookie is wrong
    ZeroLength,        // a header announcing length 0, then the 4 end-cookie bytes
    TruncatedFrame,    // the start of a caller-ID update, then the phone closes the connection
    UnknownEvent,      // a frame whose code is no event code at all (0x80)
    OversizeString,    // a caller-ID update whose name fills the largest frame there is
    ErrorTermination,  // the error-termination event, reason 8 (too many connections)
    AbruptReset,       // the connection is reset (RST) without a word
};

// How the connection goes on after a fault's bytes.
enum class PhoneFaultEnd : std::uint8_t { StayOpen, Close, Reset };

inline constexpr PhoneFault kAllPhoneFaults[] = {
    PhoneFault::BadEndCookie,   PhoneFault::ZeroLength,       PhoneFault::TruncatedFrame, PhoneFault::UnknownEvent,
    PhoneFault::OversizeString, PhoneFault::ErrorTermination, PhoneFault::AbruptReset};

// "bad-end-cookie", "zero-length", "truncated-frame", "unknown-event", "oversize-string",
// "error-termination", "abrupt-reset"; and "normal", "silent", "wrong-ping-echo",
// "ignore-hangup" for the modes.
std::string_view PhoneFaultName(PhoneFault fault);
std::optional<PhoneFault> PhoneFaultByName(std::string_view name);
std::string_view PhoneModeName(PhoneMode mode);
std::optional<PhoneMode> PhoneModeByName(std::string_view name);

// The bytes the fault writes to the PC (none for a reset) and what follows them.
std::vector<std::uint8_t> PhoneFaultBytes(PhoneFault fault);
PhoneFaultEnd PhoneFaultEnding(PhoneFault fault);

// The echo the phone gives in the wrong-echo mode: never the value it was sent.
constexpr std::uint32_t WrongPingEcho(std::uint32_t sent) { return ~sent; }

}  // namespace dvsim
