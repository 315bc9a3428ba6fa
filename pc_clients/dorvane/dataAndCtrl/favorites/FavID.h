#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "pc_clients/dorvane/server/CfgRecords.h"

class AutoAtt;
class ExternalNum;
class PhoneExt;

// The kinds of favourites, as favorites.xml numbers its lists.
inline constexpr std::uint8_t kFavExtension = 1;
inline constexpr std::uint8_t kFavHandset = 2;
inline constexpr std::uint8_t kFavSpeedDial = 3;
inline constexpr std::uint8_t kFavAutoAtt = 4;
inline constexpr std::uint8_t kFavCallQ = 5;
inline constexpr std::uint8_t kFavCallMon = 6;
inline constexpr std::uint8_t kFavExternalNum = 7;

inline bool IsFavKind(std::uint8_t kind) { return kind >= kFavExtension && kind <= kFavExternalNum; }

// The leading unsigned 32-bit number of a text: blanks skipped, an optional "+", then the digits up
// to the first other character. None when there are no digits, when the value does not fit 32 bits,
// or when the text is negative: such a text names no node.
std::optional<std::uint32_t> ParseNodeId(const std::string& text);

// One favourite, named independently of any live element: its kind, the text that identifies it
// (what favorites.xml stores), the number that text gives, and a display name. A plain value; any
// thread.
//
// The number is read only for handsets and call monitors, which are matched by node id, so that a
// handset stored as "0123" still finds node 123; every other kind matches its id text exactly.
class FavID {
public:
    // Kinds 1 to 6 as the store reads them: no description.
    FavID(std::uint8_t kind, const std::string& idText);
    // An external number (kind 7) as entered: number and description.
    FavID(std::uint8_t kind, const std::string& number, const std::string& description);
    explicit FavID(const CfgExtension& extension);
    explicit FavID(const CfgHandset& handset);
    explicit FavID(const CfgSpeedDial& speedDial);
    explicit FavID(const CfgAutoAttendant& autoAttendant);
    // A call queue is named by its answer dial string, which survives a change of its node id or number.
    explicit FavID(const CfgCallQueue& callQueue);
    explicit FavID(const CfgCallMonitor& callMonitor);

    void SetID(std::uint32_t number);
    void SetID(const std::string& text);

    std::uint8_t GetKind() const { return kind_; }
    const std::string& GetDescription() const { return description_; }
    const std::string& GetIDText() const { return idText_; }

    // Kind, id text and description equal; the number is not compared.
    bool operator==(const FavID& other) const;

    // Each is false for an identifier of another kind. Texts compare exactly (bytes, case, blanks).
    bool MatchesExtension(const CfgExtension& extension) const;
    bool MatchesHandset(const CfgHandset& handset) const;
    bool MatchesSpeedDial(const CfgSpeedDial& speedDial) const;
    bool MatchesAutoAttCfg(const CfgAutoAttendant& autoAttendant) const;
    bool MatchesCallQ(const CfgCallQueue& callQueue) const;
    bool MatchesCallMon(const CfgCallMonitor& callMonitor) const;
    // A handset identifier matches a handset element by node id; an extension or speed-dial
    // identifier matches an element whose dial number and name are its id text and description.
    bool MatchesPhoneExt(const PhoneExt& element) const;
    // Number and name, never the element's log description.
    bool MatchesAutoAtt(const AutoAtt& autoAtt) const;
    bool MatchesExternalNum(const ExternalNum& externalNum) const;

private:
    bool MatchesNode(std::uint8_t kind, std::uint32_t nodeId) const;
    bool MatchesText(std::uint8_t kind, const std::string& text) const;

    std::string description_;
    std::string idText_;
    std::optional<std::uint32_t> numericId_;
    std::uint8_t kind_;
};
