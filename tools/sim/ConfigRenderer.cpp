/*
 * Builds the login configuration text from a table of keys. Each key pairs a name with a function
 * that draws its value from the site, the user, the server context and the fault switches, and
 * with the character a long value may wrap after. RenderConfig walks the table in order, skips
 * keys whose function yields no value, and passes each value through Line for optional wrapping.
 * List values are built with Records and Fields on top of Join, so ';' separates records and ','
 * separates fields.
 */
#include "tools/sim/ConfigRenderer.h"

#include "tools/sim/TextUtil.h"

#include <array>
#include <optional>

namespace dvsim {
namespace {

// Bundles the four inputs by reference so each renderer takes one argument. RenderConfig builds it
// on its stack for a single call, so it must not outlive the objects passed in.
struct RenderInput {
    const Site& site;
    const User& user;
    const ConfigContext& context;
    const ConfigFaults& faults;
};

using Renderer = std::optional<std::string> (*)(const RenderInput&);

// One key: its name, how its value is made, and the separator after which a long value may
// wrap ('\0' for values that never wrap).
struct ConfigKey {
    std::string_view name;
    Renderer render;
    char wrapAfter;
};

// Booleans become "1" or "0". Every flag key and the per-queue supervisor list use this form.
std::string Flag(bool value) { return value ? "1" : "0"; }

// Writes "0x", then two upper-case hex digits per byte, high nibble first: a byte 0xA5 gives 'A'
// (10) then '5'. With spoilLength the last digit is dropped, so the text is one hex digit short.
// The fault switches use this to send a key of the wrong length.
std::string HexKey(const Key8& key, bool spoilLength)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (std::uint8_t byte : key) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    if (spoilLength)
        text.pop_back();
    return text;
}

// Joins records with ';'. The record callback turns one item into its text, usually through
// Fields.
template <typename Range, typename Record>
std::string Records(const Range& items, Record record)
{
    return Join(items, ";", record);
}

// Joins fields that are already text with ','. Numbers and flags are converted by the caller.
// Nothing is escaped, so a ',' or ';' inside a field reaches the output as is.
std::string Fields(std::initializer_list<std::string_view> fields)
{
    return Join(fields, ",", [](std::string_view field) { return std::string(field); });
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

// Table order is output order, and ConfigKeyNames reports the same order over all 34 entries.
// ConfigResultStatus is the only renderer here that can return no value, so it is the only key
// that can drop out of the text.
constexpr std::array<ConfigKey, 34> kConfigKeys = {{
    {"ConfigResultStatus",
     [](const RenderInput& in) -> std::optional<std::string> {
         // With omitResultStatus the key is left out altogether. Otherwise a set resultStatus is
         // sent, or 0 when none is set.
         if (in.faults.omitResultStatus)
             return std::nullopt;
         return std::to_string(in.faults.resultStatus.value_or(0));
     },
     '\0'},
    {"ConfigFileVersion",
     [](const RenderInput& in) -> std::optional<std::string> {
         // The zeroVersion fault sends 0 in place of the site's version.
         return std::to_string(in.faults.zeroVersion ? 0 : in.site.configFileVersion);
     },
     '\0'},
    {"AcdBlfNodes",
     [](const RenderInput& in) -> std::optional<std::string> {
         // Each ACD agent becomes a one-field record holding its node id.
         return Records(in.site.acdAgents, [](const AcdAgent& a) { return Number(a.nodeId); });
     },
     ';'},
    {"ActiveCallsViewable",
     [](const RenderInput& in) -> std::optional<std::string> { return Number(in.user.activeCallsViewable); }, '\0'},
    {"AdminKeySecret",
     [](const RenderInput& in) -> std::optional<std::string> {
         return HexKey(in.site.adminKeySecret, in.faults.badKeyLengths);
     },
     '\0'},
    {"AutoAttendants",
     [](const RenderInput& in) -> std::optional<std::string> {
         return Records(in.site.autoAttendants, [](const AutoAttendant& a) {
             return Fields({a.number, a.description});
         });
     },
     ';'},
    {"BusyLampFieldBinding",
     [](const RenderInput& in) -> std::optional<std::string> {
         const std::string& address =
             in.site.blfBindingAddress.empty() ? in.context.serverAddress : in.site.blfBindingAddress;
         return address + ":" + std::to_string(in.site.blfPort);
     },
     '\0'},
    {"BusyLampFieldPort",
     [](const RenderInput& in) -> std::optional<std::string> {
         return std::to_string(in.faults.zeroBlfPort ? 0 : in.site.blfPort);
     },
     '\0'},
    {"BusyLampFieldSecret",
     [](const RenderInput& in) -> std::optional<std::string> {
         // The BLF secret is the site key. Either the general key-length fault or the BLF-only
         // fault shortens it.
         return HexKey(in.site.siteKey, in.faults.badKeyLengths || in.faults.badBlfSecret);
     },
     '\0'},
    {"BusyLampFieldSecure", [](const RenderInput& in) -> std::optional<std::string> { return Flag(in.site.blfSecure); },
     '\0'},
    {"CallMonitors",
     [](const RenderInput& in) -> std::optional<std::string> {
         return Records(in.site.callMonitors, [](const CallMonitor& m) {
             return Fields({Number(m.nodeId), m.name, m.number});
         });
     },
     ';'},
    {"CallParkPlan", [](const RenderInput& in) -> std::optional<std::string> { return in.site.plans.callPark; }, '\0'},
    {"CallPickupPrefixPlan",
     [](const RenderInput& in) -> std::optional<std::string> { return in.site.plans.callPickupPrefix; }, '\0'},
    {"CallQueues",
     [](const RenderInput& in) -> std::optional<std::string> {
         return Records(in.site.callQueues, [](const CallQueue& q) {
             return Fields({Number(q.nodeId), q.name, q.answerDialString, q.number});
         });
     },
     ';'},
    {"CallQueueSupervisor",
     [](const RenderInput& in)
         -> std::optional<
             std::string> { return Join(in.user.callQueueSupervisor, ";", [](bool flag) { return Flag(flag); }); },
     '\0'},
    {"CurrentServerUTCTime",
     [](const RenderInput& in) -> std::optional<std::string> { return Number(in.context.serverTime); }, '\0'},
    {"DefaultPagingNumberPlan",
     [](const RenderInput& in) -> std::optional<std::string> { return in.site.plans.defaultPaging; }, '\0'},
    {"DialPlan", [](const RenderInput& in) -> std::optional<std::string> { return in.site.plans.dial; }, '\0'},
    {"Extensions",
     [](const RenderInput& in) -> std::
                                   optional<std::string> {
                                       return Records(in.site.extensions, [](const Extension& e) {
                                           return Fields({e.extension, e.name, e.number});
                                       });
                                   },
     ';'},
    {"Handsets",
     [](const RenderInput&
            in) -> std::
                    optional<std::string> {
                        return Records(in.site.handsets, [](const Handset& h) {
                            return Fields({Number(h.nodeId), h.name, h.number, Flag(h.blfTracked), h.extension});
                        });
                    },
     ';'},
    {"HDHandsets",
     [](const RenderInput& in) -> std::
                                   optional<std::string> {
                                       return Records(in.site.hdHandsets, [](const HdHandset& h) {
                                           return Fields({Number(h.id), h.text});
                                       });
                                   },
     ';'},
    {"LineAccessPlan", [](const RenderInput& in) -> std::optional<std::string> { return in.site.plans.lineAccess; },
     '\0'},
    {"LoggedOnUser", [](const RenderInput& in) -> std::optional<std::string> { return in.user.loggedOnUser; }, '\0'},
    {"LoggedOnUserHandsets",
     [](const RenderInput& in)
         -> std::
             optional<std::string> {
                 // Each id in the user's handset list must name a site handset, because the lookup
                 // result is dereferenced without a check. Unlike the Handsets key, these records
                 // carry the MAC, the phone address and the port.
                 return Records(in.user.handsets, [&in](NodeId id) {
                     const Handset& h = *FindHandset(in.site, id);
                     return Fields({Number(h.nodeId), h.name, h.mac, h.phoneAddress, Number(h.phonePort)});
                 });
             },
     ';'},
    {"MaxCallsInQueue",
     [](const RenderInput& in) -> std::optional<std::string> { return std::to_string(in.site.maxCallsInQueue); }, '\0'},
    {"MessagesKeyBehaviorPlan",
     [](const RenderInput& in) -> std::optional<std::string> { return in.site.plans.messagesKeyBehavior; }, '\0'},
    {"OutsideLines",
     [](const RenderInput& in) -> std::
                                   optional<std::string> {
                                       return Records(in.site.outsideLines, [](const OutsideLine& l) {
                                           return Fields({Number(l.nodeId), l.name, l.appearanceName});
                                       });
                                   },
     ';'},
    {"PagingZones",
     [](const RenderInput& in) -> std::
                                   optional<std::string> {
                                       return Records(in.site.pagingZones, [](const PagingZone& z) {
                                           return Fields({z.dialString, z.name});
                                       });
                                   },
     ';'},
    {"ParkingOrbits",
     [](const RenderInput& in) -> std::
                                   optional<std::string> {
                                       // Each record here is a single node id joined with ',', so
                                       // this key wraps after ','. ParkingOrbitsNumberPlan joins
                                       // the same orbits' numbers in the same order, which lines
                                       // the two lists up by position.
                                       return Join(in.site.parkingOrbits, ",",
                                                   [](const ParkingOrbit& o) { return Number(o.nodeId); });
                                   },
     ','},
    {"ParkingOrbitsNumberPlan",
     [](const RenderInput& in)
         -> std::optional<
             std::string> { return Join(in.site.parkingOrbits, ",", [](const ParkingOrbit& o) { return o.number; }); },
     '\0'},
    {"RecordAllowed", [](const RenderInput& in) -> std::optional<std::string> { return Flag(in.user.recordAllowed); },
     '\0'},
    {"ServerHostName", [](const RenderInput& in) -> std::optional<std::string> { return in.site.serverHostName; },
     '\0'},
    {"SpeedDials",
     [](const RenderInput& in) -> std::
                                   optional<std::string> {
                                       return Records(in.site.speedDials, [](const SpeedDial& s) {
                                           return Fields({s.number, s.name, s.label});
                                       });
                                   },
     ';'},
    {"VoiceMailPrefixPlan",
     [](const RenderInput& in) -> std::optional<std::string> { return in.site.plans.voiceMailPrefix; }, '\0'},
}};

// "Name: value\n", with the value cut after separators onto continuation lines of at most
// `width` characters where the pieces allow.
std::string Line(std::string_view name, std::string_view value, char wrapAfter, std::size_t width)
{
    // A value that never wraps, and every value when width is 0, stays on one line. Otherwise the
    // value is consumed piece by piece; each piece ends just after a separator or, for the tail,
    // at the value's end. A piece opens a new line, led by one blank, only if the line already
    // holds a piece and the piece would pass width. So the first piece stays beside the name, and
    // a piece longer than width is never split. E.g. "Extensions", "1,a,2;3,b,4;", ';', width 20:
    // "Extensions: 1,a,2;" is 18 long, 18+6 > 20, so " 3,b,4;" starts the next line.
    std::string out = std::string(name) + ": ";
    if (wrapAfter == '\0' || width == 0) {
        out += value;
        out += '\n';
        return out;
    }
    std::size_t lineLength = out.size();
    bool lineHasPiece = false;
    while (!value.empty()) {
        const std::size_t cut = value.find(wrapAfter);
        const std::string_view piece = cut == std::string_view::npos ? value : value.substr(0, cut + 1);
        if (lineHasPiece && lineLength + piece.size() > width) {
            out += "\n ";
            // The continuation's leading blank counts as its first character.
            lineLength = 1;
        }
        out += piece;
        lineLength += piece.size();
        lineHasPiece = true;
        value.remove_prefix(piece.size());
    }
    out += '\n';
    return out;
}

}  // namespace

// Returns the names in table order. ConfigResultStatus is included even though a fault can leave
// it out of the text.
std::vector<std::string_view> ConfigKeyNames()
{
    std::vector<std::string_view> names;
    for (const ConfigKey& key : kConfigKeys)
        names.push_back(key.name);
    return names;
}

// The first line is a '#' comment naming the user. The keys follow in table order, each rendered
// once.
std::string RenderConfig(const Site& site, const User& user, const ConfigContext& context, const ConfigFaults& faults)
{
    const RenderInput input{site, user, context, faults};
    std::string text = "# Configuration of " + user.name + "\n";
    for (const ConfigKey& key : kConfigKeys) {
        if (auto value = key.render(input)) {
            text += Line(key.name, *value, key.wrapAfter, context.wrapWidth);
        }
    }
    return text;
}

// Emits only the status line, in the same "Name: value" form RenderConfig uses, and without the
// heading line.
std::string RenderConfigStatus(std::int32_t status) { return "ConfigResultStatus: " + std::to_string(status) + "\n"; }

}  // namespace dvsim
