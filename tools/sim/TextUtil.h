#pragma once
// Small text helpers shared by the simulator's parsers and encoders.
//
// Threads: pure functions.
#include <string>
#include <string_view>
#include <vector>

namespace dvsim {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string_view Trim(std::string_view text);  // blanks and tabs at both ends

// Cuts at every separator; empty pieces are kept, and an empty text gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator);

// Words separated by runs of blanks and tabs.
std::vector<std::string_view> SplitBlanks(std::string_view text);

// The pieces joined with the separator between them.
template <typename Range, typename ToText>
std::string Join(const Range& items, std::string_view separator, ToText toText)
{
    std::string out;
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            out += separator;
        first = false;
        out += toText(item);
    }
    return out;
}

}  // namespace dvsim
