/*
 * Implements the text helpers on std::string_view. Every piece returned points into the caller's
 * text and is valid only while that text lives. Only the result vectors are allocated.
 */
#include "tools/sim/TextUtil.h"

#include <algorithm>
#include <cctype>

namespace dvsim {

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal compares the lengths too, so texts of different lengths are
    // unequal. Each char is passed through unsigned char because tolower of a negative char value
    // is undefined.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    // For example, " ab\t" gives first 1 and last 2, so substr(1, 2) returns "ab".
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // With no separator left, npos as the length takes the rest of the text. For example,
        // "a,,b" gives "a", "", "b", and a trailing separator adds an empty last piece.
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

std::vector<std::string_view> SplitBlanks(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", i);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = text.find_first_of(" \t", start);
        words.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        // The scan resumes at the end of the word just taken, so a text of only blanks gives no
        // words.
        i = end == std::string_view::npos ? text.size() : end;
    }
    return words;
}

}  // namespace dvsim
