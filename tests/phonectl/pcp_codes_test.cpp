/*
 * Table tests for the PCP code helpers: the name lookups for command and event codes, the
 * validation filters that return a code unchanged when it is valid and kPcpInvalidCode otherwise,
 * and the kind of value each received tag id carries. Each table lists codes at the edges of the
 * valid sets and codes just outside them. Every check streams the row's code, so a failure names
 * the row that broke.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"

namespace {

// code is an int, so the table reads as plain numbers and a failure prints a number; a uint8_t
// would stream as a character.
struct NameCase {
    int code;
    const char* name;
};

// Codes with no name, such as 17, 21 and 255, fall back to "unrecognized command", while 238 and
// 239 each have a name of their own.
TEST(PcpCodeNames, CommandNamesIncludingFallback)
{
    const NameCase cases[] = {
        {0, "authentication response"},
        {1, "answer line"},
        {3, "dial call"},
        {9, "transfer call"},
        {12, "park call"},
        {16, "stop record call"},
        {62, "ping operation"},
        {63, "no operation"},
        {238, "invalid command"},
        {239, "unknown command"},
        {17, "unrecognized command"},
        {21, "unrecognized command"},
        {255, "unrecognized command"},
    };
    for (const NameCase& c : cases) {
        // The cast is lossless because every table value is in 0 to 255.
        EXPECT_STREQ(pcpCommandName(static_cast<std::uint8_t>(c.code)), c.name) << "code " << c.code;
    }
}

// 0x4B and 0x4C fall within the valid event range 64 to 79 checked below, yet they have no name
// and fall back to "unrecognized event".
TEST(PcpCodeNames, EventNamesIncludingTheNamelessTimeEvent)
{
    const NameCase cases[] = {
        {0x40, "authentication challenge"},
        {0x41, "welcome configuration response"},
        {0x45, "CLID information update"},
        {0x49, "error termination event"},
        {0x4A, "messages notification event"},
        {0x4B, "unrecognized event"},
        {0x4C, "unrecognized event"},
        {0x7E, "ping response"},
        {0x7F, "no operation"},
        {0xEE, "invalid event"},
        {0x00, "unrecognized event"},
    };
    for (const NameCase& c : cases) {
        EXPECT_STREQ(pcpEventName(static_cast<std::uint8_t>(c.code)), c.name) << "code " << c.code;
    }
}

// Holding the filter as a function pointer lets one table cover all three filters; filterName
// labels the failure message.
struct FilterCase {
    std::uint8_t (*filter)(std::uint8_t);
    const char* filterName;
    int value;
    bool valid;
};

// Per the table, valid commands are 0–21, 48–50, 62–63 and 239; valid events are 64–79 and
// 126–127; valid tags are 0–9, 17–21, 32–37, 39–56 and 128. Each bound is checked together with
// its neighbour outside the set.
TEST(PcpCodeFilters, EdgesOfEveryValidSet)
{
    const auto cmd = pcpCommandCodeValidate;
    const auto evt = pcpEventCodeValidate;
    const auto tag = pcpTagIdValidate;
    const FilterCase cases[] = {
        {cmd, "command", 0, true},   {cmd, "command", 21, true},   {cmd, "command", 22, false},
        {cmd, "command", 47, false}, {cmd, "command", 48, true},   {cmd, "command", 50, true},
        {cmd, "command", 51, false}, {cmd, "command", 61, false},  {cmd, "command", 62, true},
        {cmd, "command", 63, true},  {cmd, "command", 64, false},  {cmd, "command", 238, false},
        {cmd, "command", 239, true}, {cmd, "command", 240, false}, {cmd, "command", 255, false},
        {evt, "event", 0, false},    {evt, "event", 63, false},    {evt, "event", 64, true},
        {evt, "event", 79, true},    {evt, "event", 80, false},    {evt, "event", 125, false},
        {evt, "event", 126, true},   {evt, "event", 127, true},    {evt, "event", 128, false},
        {evt, "event", 238, false},  {tag, "tag", 0, true},        {tag, "tag", 9, true},
        {tag, "tag", 10, false},     {tag, "tag", 16, false},      {tag, "tag", 17, true},
        {tag, "tag", 21, true},      {tag, "tag", 22, false},      {tag, "tag", 31, false},
        {tag, "tag", 32, true},      {tag, "tag", 37, true},       {tag, "tag", 38, false},
        {tag, "tag", 39, true},      {tag, "tag", 56, true},       {tag, "tag", 57, false},
        {tag, "tag", 127, false},    {tag, "tag", 128, true},      {tag, "tag", 129, false},
        {tag, "tag", 255, false},
    };
    for (const FilterCase& c : cases) {
        const auto value = static_cast<std::uint8_t>(c.value);
        // A valid value must come back unchanged, and every other value must come back as
        // kPcpInvalidCode.
        EXPECT_EQ(c.filter(value), c.valid ? value : kPcpInvalidCode) << c.filterName << " " << c.value;
    }
}

// Tags 9, 20 and 21 are valid ids that report None. Tag 38, which fails pcpTagIdValidate, also
// reports None.
TEST(PcpTagKinds, ReceivedKindByTagId)
{
    const struct {
        int id;
        PCPTagKind kind;
    } cases[] = {
        {0, PCPTagKind::String},     {1, PCPTagKind::ULong},       {2, PCPTagKind::String},
        {3, PCPTagKind::String},     {4, PCPTagKind::ByteArray},   {5, PCPTagKind::ByteArray},
        {6, PCPTagKind::String},     {7, PCPTagKind::ULong},       {8, PCPTagKind::ULong},
        {9, PCPTagKind::None},       {17, PCPTagKind::ULong},      {19, PCPTagKind::ULong},
        {20, PCPTagKind::None},      {21, PCPTagKind::None},       {32, PCPTagKind::ByteArray},
        {33, PCPTagKind::ByteArray}, {34, PCPTagKind::String},     {35, PCPTagKind::ByteArray},
        {36, PCPTagKind::ByteArray}, {37, PCPTagKind::ULong},      {41, PCPTagKind::ULong},
        {42, PCPTagKind::ULong},     {43, PCPTagKind::String},     {46, PCPTagKind::String},
        {47, PCPTagKind::ULong},     {48, PCPTagKind::String},     {49, PCPTagKind::ULong},
        {50, PCPTagKind::ByteArray}, {51, PCPTagKind::ULong},      {52, PCPTagKind::ULong},
        {53, PCPTagKind::ByteArray}, {54, PCPTagKind::ULong},      {55, PCPTagKind::ByteArray},
        {56, PCPTagKind::ByteArray}, {128, PCPTagKind::ByteArray}, {38, PCPTagKind::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pcpTagKind(static_cast<std::uint8_t>(c.id)), c.kind) << "tag " << c.id;
    }
}

}  // namespace
