/*
 * Decodes the station configuration text into a StationConfigText. The text holds five keys in the
 * fixed order of kKeyNames, each written as a name, a ':' and a value that runs up to where the
 * next key's name begins; key spelling ignores case and white space. The numbers are read as
 * decimals, the software version is squeezed, the phone description is split at commas, and the
 * appearance list is split at ';' into kind=fields tokens, each turned into one StationAppearance.
 * Problems that do not stop decoding are left as notes for the caller to log.
 */
#include "pc_clients/dorvane/phonectl/StationConfigText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

// This order is the order the keys must appear in the text, and a key's index is also the
// StationKey value used to pick out its value.
constexpr std::array<std::string_view, kStationKeyCount> kKeyNames = {
    "activecallslimit", "configfileversion", "currentphonedescription", "softwareversion", "stationappearances",
};

// The most fields each kind of entry is split into; text past the last of them is dropped.
constexpr std::size_t kPhoneDescFields = 6;
constexpr std::size_t kCallAppearanceFields = 7;
constexpr std::size_t kLineAppearanceFields = 3;
constexpr std::size_t kSimpleAppearanceFields = 2;

bool isWhiteSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
char lowerCase(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
// Blanks and control characters come before a field's first visible character.
bool isInvisible(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }

// Lower-cased, with all white space removed: how keys, kinds and numbers are compared.
std::string squeezed(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (!isWhiteSpace(c)) {
            out += lowerCase(c);
        }
    }
    return out;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerCase);
    return out;
}

// A decimal number; anything that is no number reads as 0.
std::int32_t decimalValue(std::string_view text)
{
    // Example: " 4 2\r" squeezes to "42" and gives 42; "12ab" gives 12 because strtol stops at the
    // first non-digit; a value past the int32 range is clamped to the nearest end.
    const std::string digits = squeezed(text);
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 10);
    // end stays at the start only when no digit was read, as for "abc" or an empty value.
    if (end == digits.c_str()) {
        return 0;
    }
    return static_cast<std::int32_t>(
        std::clamp<long>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The value without the line ends (LF, CR LF, empty lines) that separate it from the next key:
// they are the text's layout, not part of the value (an owner's name must not end in a line feed).
std::string_view withoutLineEnds(std::string_view value)
{
    // Only trailing LF and CR are removed; leading blanks and trailing spaces stay, so " Bob
    // \r\n\r\n" becomes " Bob ".
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
        value.remove_suffix(1);
    }
    return value;
}

struct KeyMatch {
    std::size_t nameStart;
    std::size_t valueStart;
};

// Whether the letters at start, white space skipped and case ignored, spell the key before any
// ':'. Looks at no more than the key's letters (and the white space between them).
bool spellsKey(std::string_view text, std::size_t start, std::string_view key)
{
    std::size_t matched = 0;
    // Example: "Active Calls Limit:" spells "activecallslimit", while "active:" reaches the colon
    // with 6 of 16 letters matched and fails.
    for (std::size_t at = start; at < text.size() && text[at] != ':' && matched < key.size(); ++at) {
        if (isWhiteSpace(text[at])) {
            continue;
        }
        if (lowerCase(text[at]) != key[matched]) {
            return false;
        }
        ++matched;
    }
    return matched == key.size();
}

// The first place from `from` where the key's name stands, with where its value begins.
std::optional<KeyMatch> findKey(std::string_view text, std::size_t from, std::string_view key)
{
    for (std::size_t at = from; at < text.size(); ++at) {
        // A candidate must start with the key's first letter itself, so nameStart always points at
        // that letter, never at blanks before it.
        if (lowerCase(text[at]) != key.front()) {
            continue;
        }
        // With fewer characters left than the key has letters, no later place can hold the key
        // either, so the search ends here.
        if (text.size() - at < key.size()) {
            return std::nullopt;
        }
        if (spellsKey(text, at, key)) {
            // The colon taken is the first one after the name, so text between the key's letters
            // and the colon is skipped: "configfileversion (x): 3" still yields the value " 3".
            const std::size_t colon = text.find(':', at);
            // A colon that ends the text leaves no value, and the key then counts as missing
            // rather than empty.
            if (colon == std::string_view::npos || colon + 1 >= text.size()) {
                return std::nullopt;
            }
            return KeyMatch{at, colon + 1};
        }
    }
    return std::nullopt;
}

// Up to maxFields fields separated by ","; each starts at its first visible character and keeps
// its trailing blanks.
std::vector<std::string> splitFields(std::string_view text, std::size_t maxFields)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    // Once maxFields is reached, the last field still ends at its comma, so any further fields are
    // dropped.
    while (fields.size() < maxFields) {
        // Leading blanks and control characters are skipped but trailing ones are kept, so " L1 ,
        // x" gives "L1 " and "x".
        while (at < text.size() && isInvisible(text[at])) {
            ++at;
        }
        const std::size_t comma = text.find(',', at);
        fields.emplace_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        // Empty text still gives one empty field, and a trailing comma adds an empty field: "a,"
        // yields "a" and "".
        if (comma == std::string_view::npos) {
            break;
        }
        at = comma + 1;
    }
    return fields;
}

// The field at index, or an empty text when there are fewer.
std::string fieldAt(const std::vector<std::string>& fields, std::size_t index)
{
    return index < fields.size() ? fields[index] : std::string();
}

bool allEmpty(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return field.empty(); });
}

std::optional<StationAppearance> makeCallAppearance(std::string_view text, std::vector<StationTextNote>& notes)
{
    const std::vector<std::string> f = splitFields(text, kCallAppearanceFields);
    // The entry is trivial only when every field is empty; a blank name with any other field set
    // is kept under the empty name.
    if (allEmpty(f)) {
        notes.push_back(StationTextNote::TrivialCallAppearance);
        return std::nullopt;
    }
    CallAppearanceDesc desc;
    desc.appearanceName = fieldAt(f, 0);
    desc.number = fieldAt(f, 1);
    desc.detail = fieldAt(f, 2);
    desc.description = fieldAt(f, 3);
    desc.field5 = fieldAt(f, 4);
    desc.label = fieldAt(f, 5);
    desc.extension = fieldAt(f, 6);
    return StationAppearance{StationAppearanceType::Call, desc};
}

std::optional<StationAppearance> makeLineAppearance(std::string_view text, std::vector<StationTextNote>& notes)
{
    const std::vector<std::string> f = splitFields(text, kLineAppearanceFields);
    // A line entry is trivial only when it has fewer than three fields and the first two are
    // empty: "" is trivial, but ",," gives three empty fields and is kept.
    if (f.size() < kLineAppearanceFields && fieldAt(f, 0).empty() && fieldAt(f, 1).empty()) {
        notes.push_back(StationTextNote::TrivialLineAppearance);
        return std::nullopt;
    }
    LineAppearanceDesc desc;
    desc.appearanceName = fieldAt(f, 0);
    desc.lineName = fieldAt(f, 1);
    // Only the word true in any case sets ringing; trailing blanks are kept, so "TRUE" counts and
    // "true " does not.
    desc.ringing = lowered(fieldAt(f, 2)) == "true";
    return StationAppearance{StationAppearanceType::Line, desc};
}

std::optional<StationAppearance> makeSimpleAppearance(StationAppearanceType type, std::string_view text,
                                                      std::vector<StationTextNote>& notes)
{
    const std::vector<std::string> f = splitFields(text, kSimpleAppearanceFields);
    if (allEmpty(f)) {
        notes.push_back(StationTextNote::TrivialSimpleAppearance);
        return std::nullopt;
    }
    return StationAppearance{type, AppearanceDesc{fieldAt(f, 0), fieldAt(f, 1)}};
}

std::optional<StationAppearance> makeAppearance(std::string_view token, std::vector<StationTextNote>& notes)
{
    const std::size_t equals = token.find('=');
    // A token without '=' or with nothing after it is dropped without a note.
    if (equals == std::string_view::npos || equals + 1 >= token.size()) {
        return std::nullopt;
    }
    // The kind ignores case and white space, so " Queue_Appearance " matches; an unknown kind is
    // dropped without a note.
    const std::string kind = squeezed(token.substr(0, equals));
    const std::string_view fields = token.substr(equals + 1);
    if (kind == "call_appearance") {
        return makeCallAppearance(fields, notes);
    }
    if (kind == "line_appearance") {
        return makeLineAppearance(fields, notes);
    }
    if (kind == "queue_appearance") {
        return makeSimpleAppearance(StationAppearanceType::Queue, fields, notes);
    }
    if (kind == "monitor_appearance") {
        return makeSimpleAppearance(StationAppearanceType::Monitor, fields, notes);
    }
    return std::nullopt;
}

// False when the value holds no appearance token at all.
bool decodeAppearances(std::string_view value, StationConfigText& out)
{
    bool anyToken = false;
    std::size_t at = 0;
    // The <= lets the loop run once more after a trailing ';', where the token is empty and the
    // search ends.
    while (at <= value.size()) {
        while (at < value.size() && isInvisible(value[at])) {
            ++at;
        }
        const std::size_t semicolon = value.find(';', at);
        const std::string_view token =
            value.substr(at, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - at);
        if (!token.empty()) {
            anyToken = true;
            if (std::optional<StationAppearance> appearance = makeAppearance(token, out.notes)) {
                out.appearances.push_back(std::move(*appearance));
            }
        }
        if (semicolon == std::string_view::npos) {
            break;
        }
        at = semicolon + 1;
    }
    if (!anyToken) {
        out.notes.push_back(StationTextNote::NoAppearances);
    }
    return anyToken;
}

void decodePhoneDesc(std::string_view value, StationConfigText& out)
{
    const std::vector<std::string> f = splitFields(value, kPhoneDescFields);
    // With every field empty, hasPhoneDesc stays false and the stored description is replaced by a
    // default one.
    if (allEmpty(f)) {
        out.notes.push_back(StationTextNote::TrivialPhoneDesc);
        return;
    }
    out.hasPhoneDesc = true;
    out.phoneDesc = PhoneDesc{fieldAt(f, 0), fieldAt(f, 1), fieldAt(f, 2), fieldAt(f, 3), fieldAt(f, 4), fieldAt(f, 5)};
}

}  // namespace

const std::string& StationAppearance::Name() const
{
    // Every alternative of desc has an appearanceName, so the name is read from whichever kind is
    // held.
    return std::visit([](const auto& d) -> const std::string& { return d.appearanceName; }, desc);
}

bool StationConfigText::AllKeysFound() const
{
    return std::all_of(keyFound.begin(), keyFound.end(), [](bool found) { return found; });
}

StationConfigText decodeStationConfigText(std::string_view text, bool& valid)
{
    StationConfigText out;
    std::array<std::string_view, kStationKeyCount> values;
    std::size_t from = 0;
    // Each key is searched for from the previous key's value start, so a key written before its
    // predecessor is not seen.
    for (std::size_t k = 0; k < kStationKeyCount; ++k) {
        const std::optional<KeyMatch> match = findKey(text, from, kKeyNames[k]);
        if (!match) {
            break;
        }
        if (k > 0) {
            // The previous key's value ends where this key's name begins: in "activecallslimit:
            // 4\nconfigfileversion: 7" the first value is " 4\n", and " 4" once line ends are
            // removed.
            values[k - 1] = withoutLineEnds(text.substr(from, match->nameStart - from));
        }
        out.keyFound[k] = true;
        from = match->valueStart;
    }
    // A missing key stops the search; keyFound is true only for the keys before it, and no value
    // is decoded.
    if (!out.AllKeysFound()) {
        valid = false;
        return out;
    }
    // The last key's value runs to the end of the text.
    values[kStationKeyCount - 1] = withoutLineEnds(text.substr(from));

    out.activeCallsLimit = decimalValue(values[static_cast<std::size_t>(StationKey::ActiveCallsLimit)]);
    out.configFileVersion = decimalValue(values[static_cast<std::size_t>(StationKey::ConfigFileVersion)]);
    out.softwareVersion = squeezed(values[static_cast<std::size_t>(StationKey::SoftwareVersion)]);
    decodePhoneDesc(values[static_cast<std::size_t>(StationKey::PhoneDescription)], out);
    // valid depends only on whether the appearance list held a token; an empty phone description
    // or a zero number does not make it false.
    valid = decodeAppearances(values[static_cast<std::size_t>(StationKey::StationAppearances)], out);
    return out;
}
