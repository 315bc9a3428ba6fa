#pragma once
// Readable names and printouts for the cases of a parameterised suite, so that a failure and the
// test list name each case instead of printing its bytes. Header only; any thread.
#include <cctype>
#include <cstddef>
#include <iterator>
#include <sstream>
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

// The items of a list as one line, separated by single blanks, for a case's printer: "0 1 2";
// "none" for an empty list.
template <typename List>
std::string Joined(const List& items)
{
    if (std::empty(items))
        return "none";
    std::ostringstream line;
    const char* separator = "";
    for (const auto& item : items) {
        line << separator << item;
        separator = " ";
    }
    return line.str();
}

// A text with its line ends shown as <CR> and <LF>, for a case's printer: test lists and CTest
// names stay on one line.
inline std::string OneLine(std::string_view text)
{
    std::string line;
    for (const char c : text) {
        if (c == '\r')
            line += "<CR>";
        else if (c == '\n')
            line += "<LF>";
        else
            line += c;
    }
    return line;
}

}  // namespace testnames
