/*
 * Tests ExpandText, which replaces each %%NAME%% found in the map and turns backslash escapes into
 * characters.
 */
#include "pc_clients/common/localization/TextExpander.h"

#include <gtest/gtest.h>

namespace {

TEST(TextExpanderTest, SubstitutionsEscapesAndLoosePercentSigns)
{
    const SubstitutionMap substitutions = {{"PRODUCT", "Dorvane"}, {"EMPTY", ""}, {"A%B", "odd"}};
    // Undefined or unclosed %% names expand to nothing, while a lone % stays. A name may hold a
    // single %. An unknown escape is dropped whole, but a trailing backslash stays.
    const std::pair<const char*, const char*> cases[] = {
        {"plain text", "plain text"},
        {"%%PRODUCT%% Phone", "Dorvane Phone"},
        {"[%%PRODUCT%%%%PRODUCT%%]", "[DorvaneDorvane]"},
        {"[%%UNDEFINED%%]", "[]"},
        {"%%UNDEFINED%%", ""},
        {"[%%EMPTY%%]", "[]"},
        {"%%A%B%%", "odd"},
        {"100%", "100%"},
        {"50% off", "50% off"},
        {"%x", "%x"},
        {"%\\n", "%\n"},
        {"[%%PRODUCT", "["},
        {"[%%PRODUCT%", "["},
        {"a\\tb\\nc\\\\d", "a\tb\nc\\d"},
        {"drop\\q this", "drop this"},
        {"trailing\\", "trailing\\"},
        {"", ""},
    };
    for (const auto& [raw, expanded] : cases) {
        EXPECT_EQ(ExpandText(raw, substitutions), expanded) << raw;
    }
}

}  // namespace
