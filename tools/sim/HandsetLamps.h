#pragma once
// What the simulated server says about handsets and users on demand: a handset's busy-lamp state
// (idle, ringing, in use, do not disturb), hot-desk logons and logoffs (the extension logged on
// at a handset travels in the handset node's tag 18 and in the site's HD-handset list), and
// presence updates by text, turned into the legend's indices.
//
// Threads: values and pure functions; a PresenceBoard is a value with no lock.
#include "tools/sim/BlfWire.h"
#include "tools/sim/SiteModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dvsim {

inline constexpr std::uint8_t kHandsetIdle = 0;
inline constexpr std::uint8_t kHandsetRinging = 1;
inline constexpr std::uint8_t kHandsetInUse = 2;
inline constexpr std::uint8_t kHandsetDndFlag = 0x80;

// One handset node: the state, the do-not-disturb flag, and the extension number logged on at
// it (tag 18; nothing sends -1, nobody).
BlfNodeState HandsetNodeState(NodeId nodeId, std::uint8_t state, bool doNotDisturb,
                              std::optional<std::uint16_t> loggedOnExtension);

// The extension logs on at the handset: the site's HD-handset list names it there (replacing
// what it named for the handset before), and the handset's node carries it. Nothing for a node
// that is not a handset of the site or an extension that is not a 16-bit number.
std::optional<BlfNodeState> HotDeskLogOn(Site& site, NodeId handset, const std::string& extension,
                                         std::uint8_t state = kHandsetIdle);
// Whoever was logged on at the handset leaves: the HD-handset entry goes and the node carries
// -1 (nobody). Nothing for a node that is not a handset of the site.
std::optional<BlfNodeState> HotDeskLogOff(Site& site, NodeId handset, std::uint8_t state = kHandsetIdle);

// The presence of every legend user, changed one user at a time; each change gives the packet
// to send. Users start at their first presence text (index 0).
class PresenceBoard {
public:
    explicit PresenceBoard(PresenceLegend legend);

    // False, with nothing changed, for a user or presence text the legend does not have.
    bool Set(const std::string& sysUserName, const std::string& presence);
    BlfPresence Packet() const;

private:
    PresenceLegend legend_;
    std::vector<std::uint8_t> indices_;
};

}  // namespace dvsim
