/*
 * Builds a flat list of every number the site offers to one handset and matches collected digits
 * against it. Match first checks for a seized line, then for exact entries, then for the
 * line-access prefix followed by an outside number. Last, it checks whether any entry, or the line
 * access itself, still extends the digits. Outside applies the all-digits rule and the seven-digit
 * minimum for both seized-line and prefixed dialling.
 */
#include "tools/sim/DialPlan.h"

#include <algorithm>

namespace dvsim {
namespace {

bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

DialPlan::DialPlan(const Site& site, NodeId ownHandset) : lineAccess_(site.plans.lineAccess)
{
    const std::string& pickup = site.plans.callPickupPrefix;
    // The own handset is skipped, so neither its extension nor its number matches; every other
    // handset adds both, and Add drops whichever is empty.
    for (const Handset& handset : site.handsets) {
        if (handset.nodeId == ownHandset)
            continue;
        for (const std::string* number : {&handset.extension, &handset.number}) {
            Add(DialledKind::Handset, handset.nodeId, *number, handset.name);
        }
    }
    for (const ParkingOrbit& orbit : site.parkingOrbits)
        Add(DialledKind::Orbit, orbit.nodeId, orbit.number, "");
    for (const CallQueue& queue : site.callQueues) {
        Add(DialledKind::CallQueue, queue.nodeId, queue.number, queue.name);
        Add(DialledKind::CallQueue, queue.nodeId, queue.answerDialString, queue.name);
    }
    for (const CallMonitor& monitor : site.callMonitors) {
        Add(DialledKind::Monitor, monitor.nodeId, monitor.number, monitor.name);
    }
    for (const AutoAttendant& attendant : site.autoAttendants) {
        Add(DialledKind::Attendant, 0, attendant.number, attendant.description);
    }
    for (const PagingZone& zone : site.pagingZones)
        Add(DialledKind::Paging, 0, zone.dialString, zone.name);
    // The default paging string becomes a nameless paging entry; Add drops it when it is empty.
    Add(DialledKind::Paging, 0, site.plans.defaultPaging, "");
    for (const SpeedDial& speedDial : site.speedDials) {
        Add(DialledKind::Outside, 0, speedDial.number, speedDial.name);
    }
    // Each pickup entry is the prefix joined to another handset's non-empty extension or to a
    // monitor's number; for example, prefix "*8" and extension "204" give "*8204", which names
    // that handset's node.
    if (!pickup.empty()) {
        // What a pickup takes is the system's to tell the phone once it has it.
        for (const Handset& handset : site.handsets) {
            if (handset.nodeId != ownHandset && !handset.extension.empty()) {
                Add(DialledKind::Pickup, handset.nodeId, pickup + handset.extension, "");
            }
        }
        for (const CallMonitor& monitor : site.callMonitors) {
            Add(DialledKind::Pickup, monitor.nodeId, pickup + monitor.number, "");
        }
    }
}

void DialPlan::Add(DialledKind kind, NodeId node, const std::string& number, const std::string& name)
{
    if (number.empty())
        return;
    // Orbit and pickup entries get an empty shown number, because only the system knows what those
    // calls reach.
    const bool shown = kind != DialledKind::Orbit && kind != DialledKind::Pickup;
    numbers_.push_back({kind, node, number, shown ? number : "", name});
}

DialMatch DialPlan::Match(const std::string& digits, bool seizedLine) const
{
    if (seizedLine)
        return Outside(digits, digits);
    // Exact matches are checked in insertion order, so on duplicate digits the entry added first
    // wins; handsets come before orbits, queues and the rest.
    for (const DialledParty& party : numbers_) {
        if (party.dialled == digits)
            return {DialVerdict::kComplete, party};
    }
    // With line access "9", "9555" gives kMore from Outside and "95551234" gives kComplete; a
    // kWrong there (a non-digit after the prefix) falls through to the check below instead of
    // returning.
    if (!lineAccess_.empty() && digits.starts_with(lineAccess_)) {
        const DialMatch outside = Outside(std::string_view(digits).substr(lineAccess_.size()), digits);
        if (outside.verdict != DialVerdict::kWrong)
            return outside;
    }
    // Only strictly longer numbers count, so an exact entry, already handled above, never yields
    // kMore; empty digits begin every non-empty entry.
    const auto begins = [&](const std::string& number) {
        return number.size() > digits.size() && number.starts_with(digits);
    };
    const bool more =
        begins(lineAccess_) ||
        std::any_of(numbers_.begin(), numbers_.end(), [&](const DialledParty& party) { return begins(party.dialled); });
    return {more ? DialVerdict::kMore : DialVerdict::kWrong, {}};
}

DialMatch DialPlan::Outside(std::string_view digits, const std::string& dialled) const
{
    if (!AllDigits(digits))
        return {DialVerdict::kWrong, {}};
    if (digits.size() < kOutsideDigits)
        return {DialVerdict::kMore, {}};
    // The complete outside party keeps the full dialled string, line access included, as both
    // dialled and shown number, with node 0.
    return {DialVerdict::kComplete, {DialledKind::Outside, 0, dialled, dialled, ""}};
}

}  // namespace dvsim
