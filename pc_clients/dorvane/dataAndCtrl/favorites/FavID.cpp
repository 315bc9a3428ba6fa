/*
 * A favourite's identity is its kind, an id text and a description. Where the text parses, it is
 * also read as a node id, so handset and call-monitor favourites match by node id and the other
 * configuration kinds by text. Matching a live element also compares its name for every kind
 * except handsets.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavID.h"

#include <limits>

#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/ExternalNum.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// Skips leading blanks, takes one sign, then the digits up to the first other character, which
// ends the number: " 42x" gives 42 and "-0" gives 0, while "", "-5" and "4294967296" give nothing.
std::optional<std::uint32_t> ParseNodeId(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::uint64_t value = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        digits = true;
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        // Checked after every digit, so the value before a step is at most 4294967295 and times
        // ten plus nine still fits in 64 bits.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    // A minus sign is accepted only in front of zero.
    if (!digits || (negative && value != 0))
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

FavID::FavID(std::uint8_t kind, const std::string& idText) : kind_(kind) { SetID(idText); }

// The number is kept as text without being parsed.
FavID::FavID(std::uint8_t kind, const std::string& number, const std::string& description)
    : description_(description), idText_(number), numericId_(0), kind_(kind)
{
}

FavID::FavID(const CfgExtension& extension) : description_(extension.name), kind_(kFavExtension)
{
    SetID(extension.extension);
}

FavID::FavID(const CfgHandset& handset) : description_(handset.name), kind_(kFavHandset) { SetID(handset.id); }

FavID::FavID(const CfgSpeedDial& speedDial) : description_(speedDial.name), kind_(kFavSpeedDial)
{
    SetID(speedDial.number);
}

FavID::FavID(const CfgAutoAttendant& autoAttendant) : description_(autoAttendant.description), kind_(kFavAutoAtt)
{
    SetID(autoAttendant.number);
}

FavID::FavID(const CfgCallQueue& callQueue) : description_(callQueue.name), kind_(kFavCallQ)
{
    SetID(callQueue.answerDialString);
}

FavID::FavID(const CfgCallMonitor& callMonitor) : description_(callMonitor.name), kind_(kFavCallMon)
{
    SetID(callMonitor.id);
}

void FavID::SetID(std::uint32_t number)
{
    // A numeric id sets its decimal text and the node id together, so both kinds of match work.
    idText_ = std::to_string(number);
    numericId_ = number;
}

void FavID::SetID(const std::string& text)
{
    idText_ = text;
    numericId_ = ParseNodeId(text);
}

// The parsed node id plays no part: two ids with the same kind, text and description are equal.
bool FavID::operator==(const FavID& other) const
{
    return idText_ == other.idText_ && kind_ == other.kind_ && description_ == other.description_;
}

// An id text that did not parse never matches a node id.
bool FavID::MatchesNode(std::uint8_t kind, std::uint32_t nodeId) const { return kind_ == kind && numericId_ == nodeId; }

bool FavID::MatchesText(std::uint8_t kind, const std::string& text) const { return kind_ == kind && idText_ == text; }

bool FavID::MatchesExtension(const CfgExtension& extension) const
{
    return MatchesText(kFavExtension, extension.extension);
}

bool FavID::MatchesHandset(const CfgHandset& handset) const { return MatchesNode(kFavHandset, handset.id); }

bool FavID::MatchesSpeedDial(const CfgSpeedDial& speedDial) const
{
    return MatchesText(kFavSpeedDial, speedDial.number);
}

bool FavID::MatchesAutoAttCfg(const CfgAutoAttendant& autoAttendant) const
{
    return MatchesText(kFavAutoAtt, autoAttendant.number);
}

bool FavID::MatchesCallQ(const CfgCallQueue& callQueue) const
{
    return MatchesText(kFavCallQ, callQueue.answerDialString);
}

bool FavID::MatchesCallMon(const CfgCallMonitor& callMonitor) const { return MatchesNode(kFavCallMon, callMonitor.id); }

bool FavID::MatchesPhoneExt(const PhoneExt& element) const
{
    // A handset favourite matches only a handset element, by node id; extension and speed-dial
    // favourites match by the element's dial number and name; other kinds never match.
    if (kind_ == kFavHandset)
        return element.IsHandset() && MatchesNode(kFavHandset, element.GetNodeId());
    if (kind_ != kFavExtension && kind_ != kFavSpeedDial)
        return false;
    std::string dialNumber;
    element.GetDialNumber(dialNumber);
    return idText_ == dialNumber && description_ == element.GetName();
}

bool FavID::MatchesAutoAtt(const AutoAtt& autoAtt) const
{
    // The description must also agree, so an entry with a different name does not match.
    return MatchesText(kFavAutoAtt, autoAtt.GetNumber()) && description_ == autoAtt.GetName();
}

bool FavID::MatchesExternalNum(const ExternalNum& externalNum) const
{
    return MatchesText(kFavExternalNum, externalNum.GetNumber()) && description_ == externalNum.GetFavName();
}
