#pragma once
// The address texts the login dialogs accept: a server address is four decimal quads of 0 to
// 255 with no leading zeros (a leading zero would read as octal elsewhere), and never the
// all-ones broadcast address. A handset's MAC text is twelve hex digits in either case, which ':',
// '-', '.' and blanks may split anywhere.
//
// Threads: pure functions, any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

bool isValidServerAddress(const std::string& text);

// The address's text from its 32-bit value in network byte order.
std::string addressText(std::uint32_t networkOrder);

// The six bytes of a MAC text, or nothing when the text is not one.
std::optional<std::vector<std::uint8_t>> macBytes(const std::string& text);
