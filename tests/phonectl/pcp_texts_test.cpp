/*
 * Pins the fixed texts for command results, call states, call directions and shutdown sources, and
 * the normalisers that fold codes without a meaning of their own into 255. Each name function
 * takes a code byte and returns a C string, or "undefined" for a code it has no text for, so
 * normalising first turns such a code into the generic error text.
 */
#include <gtest/gtest.h>

#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

struct TextCase {
    int code;
    const char* text;
};

// Codes are written as int for readable tables and cast to the byte the name functions take; a
// mismatch reports its code.
void ExpectTexts(const char* (*name)(std::uint8_t), std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases) {
        EXPECT_STREQ(name(static_cast<std::uint8_t>(c.code)), c.text) << "code " << c.code;
    }
}

TEST(PcpTexts, CommandResults)
{
    // Named results form the runs 0 to 8, 16 to 20, 241 to 244 and 254 to 255. The cases include
    // codes just outside each run, such as 9, 15, 21, 240, 245 and 253.
    ExpectTexts(commandResultName, {
                                       {0, "success"},
                                       {1, "not authenticated"},
                                       {2, "internal error"},
                                       {3, "resource error"},
                                       {4, "invalid call ID"},
                                       {5, "invalid call state for command"},
                                       {6, "invalid call command"},
                                       {7, "no permission for command"},
                                       {8, "maximum PCP connections exceeded"},
                                       {16, "local-side hangup"},
                                       {17, "remote-side hangup"},
                                       {18, "SIP error"},
                                       {19, "call ended - internal error"},
                                       {20, "valid command - not implemented"},
                                       {241, "pc-side timeout"},
                                       {242, "insufficient parameters for call"},
                                       {243, "configuration error"},
                                       {244, "no connection with phone"},
                                       {254, "unrecognized response"},
                                       {255, "unknown but defined error"},
                                       // Codes without a text of their own are not mapped first.
                                       {9, "undefined"},
                                       {15, "undefined"},
                                       {21, "undefined"},
                                       {240, "undefined"},
                                       {245, "undefined"},
                                       {253, "undefined"},
                                   });
}

TEST(PcpTexts, CallStates)
{
    // States 0 to 14 each have a name; 15 and 255 read undefined.
    ExpectTexts(callStateName, {
                                   {0, "created"},
                                   {1, "on hold"},
                                   {2, "active"},
                                   {3, "capturing digits"},
                                   {4, "ringback"},
                                   {5, "ringing"},
                                   {6, "ignored"},
                                   {7, "busy"},
                                   {8, "congestion"},
                                   {9, "zombie"},
                                   {10, "parked"},
                                   {11, "transferred"},
                                   {12, "dialing"},
                                   {13, "connecting"},
                                   {14, "recording"},
                                   {15, "undefined"},
                                   {255, "undefined"},
                               });
}

TEST(PcpTexts, DirectionsAndShutdownSources)
{
    // Directions name only 0 and 1, and shutdown sources 0 to 4; the next code after each run
    // reads undefined.
    ExpectTexts(callDirectionName, {{0, "inbound"}, {1, "outbound"}, {2, "undefined"}, {255, "undefined"}});
    ExpectTexts(shutdownSourceName, {
                                        {0, "pc-side normal shutdown"},
                                        {1, "pc-side error shutdown"},
                                        {2, "phone-side normal shutdown"},
                                        {3, "phone-side error shutdown"},
                                        {4, "unknown shutdown source"},
                                        {5, "undefined"},
                                    });
}

TEST(PcpTexts, NormalizeCommandResultKeepsOnlyMeaningfulCodes)
{
    // Codes inside the named runs pass through unchanged, and codes in the gaps become 255. For
    // example 9 and 240 turn into 255, while 241 and 254 stay.
    const struct {
        int in;
        int out;
    } cases[] = {
        {0, 0},     {8, 8},     {9, 255},   {15, 255},  {16, 16},   {20, 20},   {21, 255},
        {240, 255}, {241, 241}, {244, 244}, {245, 255}, {253, 255}, {254, 254}, {255, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeCommandResult(static_cast<std::uint8_t>(c.in)), c.out) << "code " << c.in;
    }
    // A meaningless code read from the phone shows as the generic error once normalised.
    EXPECT_STREQ(commandResultName(normalizeCommandResult(9)), "unknown but defined error");
}

TEST(PcpTexts, NormalizeCallState)
{
    // 0 and 14 are kept, 15 becomes 255, and 255 stays 255, matching the named range 0 to 14
    // above.
    EXPECT_EQ(normalizeCallState(0), 0);
    EXPECT_EQ(normalizeCallState(14), 14);
    EXPECT_EQ(normalizeCallState(15), 255);
    EXPECT_EQ(normalizeCallState(255), 255);
}

}  // namespace
