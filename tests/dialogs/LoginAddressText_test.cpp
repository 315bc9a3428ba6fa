/*
 * Checks that macBytes accepts twelve hex digits in either case, bare or grouped by colons,
 * dashes, dots or blanks, even mixed, as the same six bytes. It rejects other lengths, non-hex
 * digits, other separators and a 0x prefix.
 */
#include "pc_clients/dorvane/presentation/dialogs/LoginAddressText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HandsetMacText, TwelveHexDigitsInAnyCaseAndAnySpellingAreAMac)
{
    const Bytes mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"00:1A:2B:3C:4D:5E", true},
        {"00-1a-2b-3c-4d-5e", true},
        {"001a2b3c4d5e", true},
        {"001A.2B3C.4D5E", true},
        {"00 1A 2B 3C 4D 5E", true},
        {"00:1a-2B.3c 4D5e", true},
        {"", false},
        {"00:1A:2B:3C:4D", false},
        {"00:1A:2B:3C:4D:5E:6F", false},
        {"00:1A:2B:3C:4D:5G", false},
        {"00_1A_2B_3C_4D_5E", false},
        {"0x001A2B3C4D5E", false},
        {"::::", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto bytes = macBytes(c.text);
        // ASSERT ends the test when validity is wrong, so the optional is dereferenced only when
        // it holds bytes.
        ASSERT_EQ(bytes.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*bytes, mac);
        }
    }
}

}  // namespace
