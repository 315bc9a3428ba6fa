/*
 * Maps the phone's faults and modes to and from their names through two tables, and builds each
 * fault's bytes with the phone's own frame encoder. A fault's entry also says how the connection
 * goes on after its bytes, so its name, ending and bytes must be kept in step when a fault is
 * added.
 */
#include "tools/sim/PhoneFaults.h"

#include <ctime>
#include <string>

#include "tools/sim/PhoneFrame.h"

namespace dvsim {
namespace {

struct FaultEntry {
    PhoneFault fault;
    std::string_view name;
    PhoneFaultEnd end;
};

constexpr FaultEntry kFaults[] = {
    {PhoneFault::BadEndCookie, "bad-end-cookie", PhoneFaultEnd::StayOpen},
    {PhoneFault::ZeroLength, "zero-length", PhoneFaultEnd::StayOpen},
    {PhoneFault::TruncatedFrame, "truncated-frame", PhoneFaultEnd::Close},
    {PhoneFault::UnknownEvent, "unknown-event", PhoneFaultEnd::StayOpen},
    {PhoneFault::OversizeString, "oversize-string", PhoneFaultEnd::StayOpen},
    {PhoneFault::ErrorTermination, "error-termination", PhoneFaultEnd::StayOpen},
    {PhoneFault::AbruptReset, "abrupt-reset", PhoneFaultEnd::Reset},
};

struct ModeEntry {
    PhoneMode mode;
    std::string_view name;
};

constexpr ModeEntry kModes[] = {
    {PhoneMode::Normal, "normal"},
    {PhoneMode::Silent, "silent"},
    {PhoneMode::WrongPingEcho, "wrong-ping-echo"},
    {PhoneMode::IgnoreHangup, "ignore-hangup"},
};

constexpr std::uint32_t kSomeCallId = 0x1234;
constexpr std::uint8_t kNoEventCode = 0x80;
constexpr std::uint8_t kTooManyConnections = 8;

// Finds a fault's entry by a linear scan; a fault missing from kFaults falls back to the first
// entry instead of failing.
const FaultEntry& Entry(PhoneFault fault)
{
    for (const FaultEntry& entry : kFaults) {
        if (entry.fault == fault)
            return entry;
    }
    return kFaults[0];
}

PhoneFrame CallerIdUpdate(std::string_view name)
{
    return {phoneevent::kCallerIdUpdate,
            {NumberTag(phonetag::kCallId, kSomeCallId), TextTag(phonetag::kAppearance, "Line 1"),
             TextTag(phonetag::kCallerIdName, name)}};
}

// A caller-ID name as long as the 16-bit length lets a frame be.
std::string LongestName()
{
    const std::size_t rest = EncodePhoneFrame(CallerIdUpdate("")).size() - kPhoneHeaderSize - kPhoneTrailerSize;
    return std::string(kPhoneMaxLength - rest, 'N');
}

}  // namespace

std::string_view PhoneFaultName(PhoneFault fault) { return Entry(fault).name; }

std::optional<PhoneFault> PhoneFaultByName(std::string_view name)
{
    for (const FaultEntry& entry : kFaults) {
        if (entry.name == name)
            return entry.fault;
    }
    return std::nullopt;
}

std::string_view PhoneModeName(PhoneMode mode)
{
    for (const ModeEntry& entry : kModes) {
        if (entry.mode == mode)
            return entry.name;
    }
    return kModes[0].name;
}

std::optional<PhoneMode> PhoneModeByName(std::string_view name)
{
    for (const ModeEntry& entry : kModes) {
        if (entry.name == name)
            return entry.mode;
    }
    return std::nullopt;
}

PhoneFaultEnd PhoneFaultEnding(PhoneFault fault) { return Entry(fault).end; }

std::vector<std::uint8_t> PhoneFaultBytes(PhoneFault fault)
{
    switch (fault) {
    case PhoneFault::BadEndCookie: {
        // The phone's time as it would report it; only the end cookie is wrong.
        const auto now = static_cast<std::uint32_t>(std::time(nullptr));
        std::vector<std::uint8_t> bytes = EncodePhoneFrame({phoneevent::kTime, {NumberTag(phonetag::kPhoneTime, now)}});
        // Zeroes only the last trailer byte; header, length and tags stay as encoded.
        bytes.back() = 0x00;
        return bytes;
    }
    case PhoneFault::ZeroLength:
        return {0x55, 0xAA, 0x00, 0x00, 0xFF, 0x5A, 0xA5, 0xFF};
    case PhoneFault::TruncatedFrame: {
        std::vector<std::uint8_t> bytes = EncodePhoneFrame(CallerIdUpdate("Cut Short"));
        // The whole frame is 39 bytes, so 19 remain: the header, the code, the call-id tag and
        // part of the appearance tag, with no trailer.
        bytes.resize(bytes.size() / 2);
        return bytes;
    }
    case PhoneFault::UnknownEvent:
        return EncodePhoneFrame({kNoEventCode, {NumberTag(phonetag::kCallId, kSomeCallId)}});
    case PhoneFault::OversizeString:
        return EncodePhoneFrame(CallerIdUpdate(LongestName()));
    case PhoneFault::ErrorTermination:
        return EncodePhoneFrame({phoneevent::kErrorTermination, {NumberTag(phonetag::kReason, kTooManyConnections)}});
    case PhoneFault::AbruptReset:
        // No bytes; the reset that PhoneFaultEnding reports is the whole fault.
        return {};
    }
    // Reached only for a value outside the enum.
    return {};
}

}  // namespace dvsim
