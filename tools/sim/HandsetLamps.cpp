/*
 * Builds the busy-lamp packets the simulated server sends about handsets and users, and keeps the
 * site's hot-desk list in step with them. HotDeskLogOn and HotDeskLogOff first check that the node
 * is a handset of the site, then edit site.hdHandsets and return the node built by
 * HandsetNodeState, which puts the logged-on extension, or kNobody, in tag 18. PresenceBoard keeps
 * one presence index per legend user, in legend order, and Packet pairs them with the legend's
 * version.
 */
#include "tools/sim/HandsetLamps.h"

#include <algorithm>
#include <charconv>

namespace dvsim {

namespace {

constexpr std::uint8_t kExtensionTag = 18;
constexpr std::uint16_t kNobody = 0xFFFF;

// Parses the text as a signed 16-bit number that must use every character: "100" gives 100, while
// "", "12a", "-5" and "40000" (out of range) give nothing.
std::optional<std::uint16_t> ExtensionNumber(const std::string& extension)
{
    std::int16_t number = 0;
    const char* end = extension.data() + extension.size();
    const auto [stop, error] = std::from_chars(extension.data(), end, number);
    if (extension.empty() || error != std::errc() || stop != end || number < 0)
        return std::nullopt;
    return static_cast<std::uint16_t>(number);
}

void ForgetHdEntry(Site& site, NodeId handset)
{
    std::erase_if(site.hdHandsets, [&](const HdHandset& h) { return h.id == handset; });
}

}  // namespace

BlfNodeState HandsetNodeState(NodeId nodeId, std::uint8_t state, bool doNotDisturb,
                              std::optional<std::uint16_t> loggedOnExtension)
{
    return {nodeId,
            state,
            static_cast<std::uint8_t>(doNotDisturb ? kHandsetDndFlag : 0),
            {U16Tlv(kExtensionTag, loggedOnExtension.value_or(kNobody))}};
}

std::optional<BlfNodeState> HotDeskLogOn(Site& site, NodeId handset, const std::string& extension, std::uint8_t state)
{
    const auto number = ExtensionNumber(extension);
    if (FindHandset(site, handset) == nullptr || !number)
        return std::nullopt;
    // Removing the handset's old entry first keeps at most one entry per handset, so a second
    // logon replaces the first instead of adding to it.
    ForgetHdEntry(site, handset);
    site.hdHandsets.push_back({handset, extension});
    return HandsetNodeState(handset, state, false, number);
}

std::optional<BlfNodeState> HotDeskLogOff(Site& site, NodeId handset, std::uint8_t state)
{
    if (FindHandset(site, handset) == nullptr)
        return std::nullopt;
    ForgetHdEntry(site, handset);
    return HandsetNodeState(handset, state, false, std::nullopt);
}

// indices_ gets one zero per legend user, so every user starts at their first presence text and
// Packet always carries as many indices as the legend has users.
PresenceBoard::PresenceBoard(PresenceLegend legend) : legend_(std::move(legend)), indices_(legend_.users.size(), 0) {}

bool PresenceBoard::Set(const std::string& sysUserName, const std::string& presence)
{
    for (std::size_t i = 0; i < legend_.users.size(); ++i) {
        const LegendUser& user = legend_.users[i];
        if (user.sysUserName != sysUserName)
            continue;
        const auto found = std::find(user.presences.begin(), user.presences.end(), presence);
        // Indices are 4 bits on the wire.
        if (found == user.presences.end() || found - user.presences.begin() > 15)
            return false;
        // The index is the position of the text in that user's own presence list, e.g. the third
        // text gives 2.
        indices_[i] = static_cast<std::uint8_t>(found - user.presences.begin());
        return true;
    }
    return false;
}

BlfPresence PresenceBoard::Packet() const { return {legend_.version, indices_}; }

}  // namespace dvsim
