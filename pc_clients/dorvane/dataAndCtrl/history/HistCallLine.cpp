/*
 * Turns one call record into a seven-field CSV line and back, through csvJoinLine and
 * csvSplitLine. On the way out, control bytes in the name and number become blanks. On the way in,
 * each number is read leniently with strtoll, and the id is clamped so the next id still fits.
 */
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallLine.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "pc_clients/common/utilities/CsvUtils.h"

namespace {

constexpr std::size_t kFieldCount = 7;

// atol's reading (leading blanks, a sign, digits up to the first other character; 0 for no
// digits) as a 64-bit number, limited instead of overflowing.
std::int64_t ReadNumber(const std::string& field) { return std::strtoll(field.c_str(), nullptr, 10); }

std::int32_t Clamp32(std::int64_t value, std::int32_t max = INT32_MAX)
{
    // For example, an id field of "99999999999" becomes kMaxStoredHistCallId, which is INT32_MAX -
    // 1.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, max));
}

}  // namespace

std::string StoredHistText(std::string text)
{
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, CR and LF all become blanks, while bytes from 0x80 up are left alone, so UTF-8 text
        // passes through unchanged.
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return text;
}

HCStore::HCall StoredHistCall(const HCStore::HCall& call)
{
    HCStore::HCall stored = call;
    stored.name = StoredHistText(call.name);
    stored.number = StoredHistText(call.number);
    return stored;
}

std::string FormatHistCallLine(const HCStore::HCall& call)
{
    const HCStore::HCall stored = StoredHistCall(call);
    std::string line;
    csvJoinLine({std::to_string(stored.id), stored.name, stored.number, std::to_string(stored.start),
                 std::to_string(stored.duration), std::to_string(stored.outbound), stored.answered ? "1" : "0"},
                line);
    return line;
}

std::optional<HCStore::HCall> ParseHistCallLine(const std::string& line)
{
    std::vector<std::string> fields;
    csvSplitLine(line, fields);
    // A line with a field missing or one extra is rejected whole, not read in part.
    if (fields.size() != kFieldCount)
        return std::nullopt;
    HCStore::HCall call;
    call.id = Clamp32(ReadNumber(fields[0]), kMaxStoredHistCallId);
    call.name = fields[1];
    call.number = fields[2];
    call.start = ReadNumber(fields[3]);
    call.duration = std::max<std::int64_t>(ReadNumber(fields[4]), 0);
    // Only the low byte is kept: "257" reads as 1.
    call.outbound = static_cast<std::uint8_t>(ReadNumber(fields[5]) & 0xFF);
    // Any nonzero value, "2" or "-1" included, means answered.
    call.answered = ReadNumber(fields[6]) != 0;
    return call;
}

std::optional<std::int32_t> HistCallLineId(const std::string& line)
{
    std::vector<std::string> fields;
    csvSplitLine(line, fields);
    // Only the first field is needed, so a line cut short or with the wrong field count still
    // yields its id.
    if (fields.empty())
        return std::nullopt;
    return Clamp32(ReadNumber(fields[0]), kMaxStoredHistCallId);
}
