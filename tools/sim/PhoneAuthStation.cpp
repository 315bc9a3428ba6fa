/*
 * Builds the station configuration text for a site's handset. It also parses MAC text into bytes.
 * StationConfigText writes four single-value lines and then one line of appearances. The call
 * appearances come first, then one appearance per outside line, per queue and per monitor of the
 * site, joined by semicolons.
 */
#include "tools/sim/PhoneAuthStation.h"

#include <cctype>

namespace dvsim {
namespace {

// The user who logs on to the handset, or null.
const User* OwnerOf(const Site& site, const Handset& handset)
{
    // The first user whose handset list holds this handset's node id is taken as its owner.
    for (const User& user : site.users) {
        for (NodeId id : user.handsets) {
            if (id == handset.nodeId)
                return &user;
        }
    }
    return nullptr;
}

}  // namespace

std::string CallAppearanceName(int k) { return "ca" + std::to_string(k); }

std::string StationConfigText(const Site& site, const Handset& handset)
{
    const User* owner = OwnerOf(site, handset);
    std::string text = "activecallslimit:" + std::to_string(kPhoneActiveCallsLimit) + "\n";
    text += "configfileversion:" + std::to_string(site.configFileVersion) + "\n";
    // Appended piece by piece: GCC 12 at -O2 reads a chain of string temporaries as an overrun.
    text += "currentphonedescription:";
    // Every field is followed by a comma, so the MAC closes the description without one after it.
    for (const std::string& field : {std::string(kPhoneOwnAppearance), handset.extension, handset.number,
                                     owner != nullptr ? owner->name : handset.name, handset.name}) {
        text += field;
        text += ',';
    }
    text += handset.mac;
    text += '\n';
    text += "softwareversion:";
    text += kPhoneSoftwareVersion;
    text += '\n';

    // With kPhoneCallAppearances at 2 the list starts with ca1 and ca2, each as
    // call_appearance=caK,<number>,,<name>,,Line K,<extension>.
    std::vector<std::string> appearances;
    for (int k = 1; k <= kPhoneCallAppearances; ++k) {
        appearances.push_back("call_appearance=" + CallAppearanceName(k) + "," + handset.number + ",," + handset.name +
                              ",,Line " + std::to_string(k) + "," + handset.extension);
    }
    for (const OutsideLine& line : site.outsideLines) {
        appearances.push_back("line_appearance=" + line.appearanceName + "," + line.name +
                              (line.ringsAtPhone ? ",true" : ",false"));
    }
    for (const CallQueue& queue : site.callQueues) {
        appearances.push_back("queue_appearance=" + queue.number + "," + queue.name);
    }
    for (const CallMonitor& monitor : site.callMonitors) {
        appearances.push_back("monitor_appearance=" + monitor.number + "," + monitor.name);
    }
    text += "stationappearances:";
    // Only the separator is added before each entry after the first, so three entries give a;b;c
    // with no trailing semicolon.
    for (std::size_t k = 0; k < appearances.size(); ++k) {
        text += (k > 0 ? ";" : "") + appearances[k];
    }
    return text + "\n";
}

// Reads hex pairs with an optional ':' or '-' after each one, so 001A2B3C4D5E, 00:1a:2b:3c:4d:5e
// and mixed separators all give six bytes.
std::optional<std::vector<std::uint8_t>> MacBytes(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    while (at + 2 <= text.size() && bytes.size() < 6) {
        const std::string pair = text.substr(at, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
            !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
        at += 2;
        if (at < text.size() && (text[at] == ':' || text[at] == '-'))
            ++at;
    }
    // A trailing separator, a seventh pair or an odd character left over leaves at short of the
    // text's end, and the text is refused.
    if (bytes.size() != 6 || at != text.size())
        return std::nullopt;
    return bytes;
}

}  // namespace dvsim
