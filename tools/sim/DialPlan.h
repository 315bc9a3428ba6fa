#pragma once
// The site's numbering as the phone system applies it to the digits a desk phone dials: the
// extensions of the other handsets, parking orbits, the pickup prefix with a handset's extension
// or a monitor's number, call queues and their answer strings, call monitors, auto attendants,
// paging zones, speed dials, and outside numbers (the line-access prefix and at least seven
// digits; on a seized outside line the seven digits alone). Digits that are a complete number
// connect; a beginning of one waits for more; digits no number starts with are a wrong number.
// A complete number that also begins a longer one connects at once (the system waits for no
// inter-digit time-out). The phone's own extension is not a number it can call.
//
// PhoneExchange is the phone system as a simulated desk phone's dialling meets it: PhoneCalls
// asks it about the digits of each call being dialled and tells it how a complete number's call
// progresses. DialPlan is the plain exchange; SwitchboardLink also moves the busy lamps.
//
// Threads: a DialPlan is immutable once built, so Match may run on any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sim/SiteModel.h"

namespace dvsim {

enum class DialledKind : std::uint8_t { Handset, Orbit, Pickup, CallQueue, Monitor, Attendant, Paging, Outside };

// What a complete number reaches.
struct DialledParty {
    DialledKind kind = DialledKind::Outside;
    NodeId node = 0;      // the handset's, orbit's, queue's or monitor's node; 0 for none
    std::string dialled;  // the digits as dialled
    std::string number;   // the far party as the phone shows it; empty when only the system knows
    std::string name;     // (an orbit's or a pickup's call)
};

enum class DialVerdict : std::uint8_t { kMore, kWrong, kComplete };

struct DialMatch {
    DialVerdict verdict = DialVerdict::kMore;
    DialledParty party;  // for kComplete
};

class PhoneExchange {
public:
    virtual ~PhoneExchange() = default;
    // The digits collected so far on a call dialled from the station (off hook or a dial command),
    // or on an outside line the phone seized.
    virtual DialMatch Match(const std::string& digits, bool seizedLine) const = 0;
    // The phone has reported the complete number's call in the state (ringback, then active).
    virtual void Reached(std::uint32_t callId, const std::string& appearance, const DialledParty& party,
                         std::uint8_t state) = 0;
    // The phone asks the system to park its call: nothing when the system parked it (the phone
    // then reports it parked), or the reason the system refused (the call stays at the phone).
    virtual std::optional<std::uint8_t> Park(std::uint32_t callId) = 0;
};

class DialPlan : public PhoneExchange {
public:
    // The numbering as the site's handset ownHandset dials it.
    DialPlan(const Site& site, NodeId ownHandset);

    DialMatch Match(const std::string& digits, bool seizedLine) const override;
    void Reached(std::uint32_t, const std::string&, const DialledParty&, std::uint8_t) override {}
    // Without the switchboard the system keeps no orbits: every park succeeds.
    std::optional<std::uint8_t> Park(std::uint32_t) override { return std::nullopt; }

private:
    // Digits, and with the line access before them, make an outside number once this long.
    static constexpr std::size_t kOutsideDigits = 7;

    DialMatch Outside(std::string_view digits, const std::string& dialled) const;
    void Add(DialledKind kind, NodeId node, const std::string& number, const std::string& name);

    std::vector<DialledParty> numbers_;  // every dialable number of the site, in its party
    std::string lineAccess_;
};

}  // namespace dvsim
