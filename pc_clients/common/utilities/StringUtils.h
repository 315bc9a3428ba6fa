#pragma once
// Text helpers shared by many modules: C-string guards, splitting, number and hex texts.
// All functions are reentrant and may be called from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A static empty string for null or empty, else the argument itself.
const char* safeCStr(const char* text);
// Null gives an empty text and false; otherwise a copy and true.
bool assignCStr(const char* text, std::string& out);
// A new array copy; a one-byte empty string for null or empty. The caller deletes the array.
char* dupCString(const char* text);

// Splits at runs of delimiter bytes (null: blank, tab and line feed). Tokens are never empty.
void tokenize(const std::string& text, const char* delimiters, std::vector<std::string>& out);
// Splits at every separator, keeping empty pieces. An empty text gives no pieces.
void splitAtChar(const std::string& text, char separator, std::vector<std::string>& out);
// The text from its first byte that is neither blank nor tab; blanks-only text is unchanged.
std::string trimLeadingBlanks(const std::string& text);

// Digits in the radix (2 to 36, lower-case letters), "not a number" for any other radix.
// A "-" only in radix 10; in other radixes a negative value is written as its two's complement.
std::string longToString(std::int32_t value, int radix);
std::string ulongToString(std::uint32_t value, int radix);

// Two upper-case hex digits per byte, in order.
bool bytesToHex(const std::uint8_t* bytes, std::size_t count, std::string& out);
// False unless count is half the text's length (rounded down, so an odd last digit is ignored);
// otherwise each pair of hex digits (either case) fills the next byte. A pair with a non-hex
// character is refused with false, leaving out untouched.
bool hexToBytes(const std::string& hex, std::uint8_t* out, std::size_t count);
