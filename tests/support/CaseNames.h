#pragma once
// Readable names for the cases of a parameterised suite, so that a failure names its case
// instead of printing the case's bytes. Header only; any thread.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace testnames {

// The case's number (which keeps names unique) and the letters and digits of its text, each run
// of other characters as one '_': "3_HTTP_1_1_200_OK". At most 60 characters of text are used.
inline std::string CaseName(std::size_t index, std::string_view text)
{
    std::string words;
    bool gap = false;
    for (const char c : text.substr(0, 60)) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            gap = true;
            continue;
        }
        if (gap && !words.empty())
            words += '_';
        words += c;
        gap = false;
    }
    return std::to_string(index) + "_" + (words.empty() ? "empty" : words);
}

}  // namespace testnames
