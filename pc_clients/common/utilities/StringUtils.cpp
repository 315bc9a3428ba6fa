/*
 * Free text helpers: C-string guards, tokenizing and splitting into a cleared vector, radix number
 * printing built on one digit loop, and hex encoding both ways.
 */
#include "pc_clients/common/utilities/StringUtils.h"

#include <algorithm>
#include <cstring>

const char* safeCStr(const char* text)
{
    // Static storage keeps the returned pointer valid after the call returns.
    static const char kEmpty[] = "";
    return (text == nullptr || *text == '\0') ? kEmpty : text;
}

bool assignCStr(const char* text, std::string& out)
{
    if (text == nullptr) {
        out.clear();
        return false;
    }
    out = text;
    return true;
}

char* dupCString(const char* text)
{
    const char* source = safeCStr(text);
    const std::size_t length = std::strlen(source);
    // length + 1 copies the terminator too; the array must be freed with delete[].
    char* copy = new char[length + 1];
    std::memcpy(copy, source, length + 1);
    return copy;
}

void tokenize(const std::string& text, const char* delimiters, std::vector<std::string>& out)
{
    out.clear();
    if (text.empty()) {
        return;
    }
    const char* delims = (delimiters != nullptr) ? delimiters : " \t\n";
    // Leading delimiters are skipped first, so " a  b " with the default delimiters gives exactly
    // "a" and "b".
    std::size_t start = text.find_first_not_of(delims);
    while (start != std::string::npos) {
        const std::size_t end = text.find_first_of(delims, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(delims, end);
    }
}

void splitAtChar(const std::string& text, char separator, std::vector<std::string>& out)
{
    out.clear();
    if (text.empty()) {
        return;
    }
    std::size_t pieceStart = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == separator) {
            out.push_back(text.substr(pieceStart, pos - pieceStart));
            pieceStart = pos + 1;
        }
    }
    // The last piece is pushed after the loop, so a trailing separator yields a final empty piece:
    // "a,,b," gives "a", "", "b", "".
    out.push_back(text.substr(pieceStart));
}

std::string trimLeadingBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return (first == std::string::npos) ? text : text.substr(first);
}

std::string ulongToString(std::uint32_t value, int radix)
{
    if (radix < 2 || radix > 36) {
        return "not a number";
    }
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string reversed;
    // A do-while so that 0 still yields "0". Digits come out least significant first: 255 in radix
    // 16 gives "ff" after two rounds.
    do {
        reversed.push_back(kDigits[value % static_cast<std::uint32_t>(radix)]);
        value /= static_cast<std::uint32_t>(radix);
    } while (value != 0);
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string longToString(std::int32_t value, int radix)
{
    if (radix == 10 && value < 0) {
        // The magnitude of the most negative value only fits the unsigned type.
        const std::uint32_t magnitude = 0u - static_cast<std::uint32_t>(value);
        return "-" + ulongToString(magnitude, radix);
    }
    // Other radixes print the bit pattern: -5 in radix 16 becomes 4294967291, printed as
    // "fffffffb".
    return ulongToString(static_cast<std::uint32_t>(value), radix);
}

bool bytesToHex(const std::uint8_t* bytes, std::size_t count, std::string& out)
{
    static const char kHex[] = "0123456789ABCDEF";
    out.clear();
    // With a count of 0 the bytes pointer is never read and out ends empty.
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 0x0F]);
    }
    return true;
}

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // -1 marks a non-hex character for the caller to reject.
    return -1;
}

}  // namespace

bool hexToBytes(const std::string& hex, std::uint8_t* out, std::size_t count)
{
    // Example: "0aFf" needs count 2 and gives 0x0A and 0xFF; "0aF" also passes with count 1, its
    // last digit unread.
    if (count != hex.size() / 2) {
        return false;
    }
    // Bytes are decoded into a scratch vector and copied only when every pair was valid.
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int high = hexDigitValue(hex[2 * i]);
        const int low = hexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    std::copy(bytes.begin(), bytes.end(), out);
    return true;
}
