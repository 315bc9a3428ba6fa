/*
 * Checks the functions that turn decoded busy-lamp-field data into flat records for each kind:
 * handsets, outside lines, parking orbits, call queues, call monitors, ACD agents, active calls
 * and user info. Decoded builds a BLFNodeInfo from one or more wire records of a node, each
 * holding a node ID, a state, a flag byte and TLVs. When several records are given, the later ones
 * show what a state change keeps or drops. Each kind is checked against a table of cases with
 * EXPECT_EQ, and the case text names the row that failed.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"

#include <gtest/gtest.h>

#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFUserInfo.h"
#include "tests/directory/DecodedBLFRecords.h"
#include "tools/sim/BlfWire.h"

namespace {

using dvsim::BlfCallState;
using dvsim::BlfNodeState;
using dvsim::BlfTlv;
using dvsim::TextTlv;
using dvsim::U16Tlv;
using dvsim::U32Tlv;
using dvsim::U8Tlv;

// The flag bit that marks do not disturb; the 0x70 case shows that the other bits leave it clear.
constexpr std::uint8_t kFlag7 = 0x80;

TEST(BLFKindRecordsTest, HandsetRecords)
{
    struct Case {
        const char* what;
        BLFNodeInfo node;
        HandsetBLF expected;
    };
    // A busy node with an extension and do not disturb is reset, and the expected record has lost
    // all three.
    BLFNodeInfo reset = Decoded({{310, 2, kFlag7, {U16Tlv(18, 201)}}});
    reset.ResetToIdle();
    // Tag 18 carries the logged-on extension. A node that never carried it, or that carries
    // 0xFFFF, gives -1. A later record without the tag keeps the earlier extension.
    const Case cases[] = {
        {"idle with its extension", Decoded({{310, 0, 0, {U16Tlv(18, 201)}}}), {310, 201, 0, false}},
        {"ringing, do not disturb", Decoded({{311, 1, kFlag7, {U16Tlv(18, 202)}}}), {311, 202, 1, true}},
        {"other flag bits are not do not disturb", Decoded({{312, 2, 0x70, {U16Tlv(18, 203)}}}), {312, 203, 2, false}},
        {"never carried tag 18", Decoded({{313, 5, 0, {}}}), {313, -1, 5, false}},
        {"nobody logged on (0xFFFF)", Decoded({{314, 0, 0, {U16Tlv(18, 0xFFFF)}}}), {314, -1, 0, false}},
        {"extension kept across a state change",
         Decoded({{315, 0, 0, {U16Tlv(18, 205)}}, {315, 3, 0, {}}}),
         {315, 205, 3, false}},
        {"reset as stale", reset, {310, -1, 0, false}},
        {"high node id", Decoded({{65535, 4, 0, {U16Tlv(18, 32767)}}}), {65535, 32767, 4, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeHandsetBLF(c.node), c.expected) << c.what;
}

TEST(BLFKindRecordsTest, OutsideLineRecords)
{
    struct Case {
        const char* what;
        BLFNodeInfo node;
        OutsideLineBLF expected;
    };
    // Tags 1, 2 and 3 fill the caller number, the caller name and the park extension in that
    // order. An absent tag gives an empty string.
    const Case cases[] = {
        {"idle line", Decoded({{400, 0, 0, {TextTlv(3, "")}}}), {400, 0, "", "", ""}},
        {"caller on the line",
         Decoded({{401, 2, 0, {TextTlv(1, "5551234"), TextTlv(2, "Acme"), TextTlv(3, "")}}}),
         {401, 2, "5551234", "Acme", ""}},
        {"parked at an extension",
         Decoded({{402, 3, 0, {TextTlv(1, "5550000"), TextTlv(2, "Bob"), TextTlv(3, "201")}}}),
         {402, 3, "5550000", "Bob", "201"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeOutsideLineBLF(c.node), c.expected) << c.what;
}

TEST(BLFKindRecordsTest, ParkingOrbitRecords)
{
    struct Case {
        const char* what;
        BLFNodeInfo node;
        PkgOrbBLF expected;
    };
    // Tag 7 fills the parker and tag 8 the stamp. The value 40000 comes back as 40000, so the
    // parker is read unsigned. A later state-0 record clears the parker and the stamp together.
    const Case cases[] = {
        {"empty orbit", Decoded({{500, 0, 0, {U16Tlv(7, 0), U32Tlv(8, 0)}}}), {500, 0, "", "", 0, 0}},
        {"parked call",
         Decoded({{501, 3, 0, {TextTlv(1, "5551234"), TextTlv(2, "Acme"), U16Tlv(7, 201), U32Tlv(8, 1'699'999'000)}}}),
         {501, 3, "5551234", "Acme", 201, 1'699'999'000}},
        {"parker above the signed 16-bit range",
         Decoded({{502, 3, 0, {U16Tlv(7, 40000), U32Tlv(8, 7)}}}),
         {502, 3, "", "", 40000, 7}},
        {"the call leaves: the parker goes with it",
         Decoded({{503, 3, 0, {U16Tlv(7, 201), U32Tlv(8, 9)}}, {503, 0, 0, {}}}),
         {503, 0, "", "", 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePkgOrbBLF(c.node), c.expected) << c.what;
}

TEST(BLFKindRecordsTest, CallQueueRecords)
{
    struct Case {
        const char* what;
        BLFNodeInfo node;
        CallQBLF expected;
    };
    // Tag 5 holds seven bytes. By the expected records, the first four become the wait stamp, high
    // byte first, and the fifth becomes the count. In the third case the bytes 200, 200 that
    // follow the count leave it at 0.
    const Case cases[] = {
        {"no calls waiting", Decoded({{600, 0, 0, {BlfTlv{5, {0, 0, 0, 0, 0, 0, 0}}}}}), {600, 0, 0, 0}},
        {"three calls since a server time",
         Decoded({{601, 2, 0, {BlfTlv{5, {0x65, 0x53, 0xF1, 0x00, 3, 9, 9}}}}}),
         {601, 2, 0x6553F100, 3}},
        {"the bytes after the count are not the count",
         Decoded({{602, 2, 0, {BlfTlv{5, {0, 0, 0, 1, 0, 200, 200}}}}}),
         {602, 2, 1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeCallQBLF(c.node), c.expected) << c.what;
}

TEST(BLFKindRecordsTest, CallMonitorRecords)
{
    // Tag 6 holds one byte, and 255 stays 255, so it is read unsigned.
    EXPECT_EQ(MakeCallMonBLF(Decoded({{700, 0, 0, {U8Tlv(6, 0)}}})), (CallMonBLF{700, 0, 0}));
    EXPECT_EQ(MakeCallMonBLF(Decoded({{701, 2, 0, {U8Tlv(6, 255)}}})), (CallMonBLF{701, 2, 255}));
}

TEST(BLFKindRecordsTest, AcdAgentRecords)
{
    struct Case {
        const char* what;
        BLFNodeInfo node;
        ACDBLF expected;
    };
    // Tags 11 and 17 are queue masks with bit n for queue n: 0b101 is 5 (queues 0 and 2) and 0b100
    // is 4 (queue 2). A later state-change record empties the text and both masks and sets the
    // agent state to 3, whatever tag 13 held.
    const Case cases[] = {
        {"idle agent as the simulator starts it",
         Decoded({{800, 0, 0, {U16Tlv(11, 0), TextTlv(12, "201"), U8Tlv(13, 3), U16Tlv(17, 0)}}}),
         {800, "201", 3, 0, 0}},
        {"logged into queues 0 and 2, active in 2",
         Decoded({{801, 0, 0, {U16Tlv(11, 0b101), TextTlv(12, "202"), U8Tlv(13, 1), U16Tlv(17, 0b100)}}}),
         {801, "202", 1, 5, 4}},
        {"every queue: 0xFFFF stays unsigned",
         Decoded({{802, 0, 0, {U16Tlv(11, 0xFFFF), TextTlv(12, "203"), U8Tlv(13, 2), U16Tlv(17, 0xFFFF)}}}),
         {802, "203", 2, 65535, 65535}},
        {"a state change sets the agent state to 3",
         Decoded({{803, 0, 0, {U16Tlv(11, 1), TextTlv(12, "204"), U8Tlv(13, 1)}}, {803, 2, 0, {}}}),
         {803, "", 3, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeACDBLF(c.node), c.expected) << c.what;
}

TEST(BLFKindRecordsTest, ActiveCallRecords)
{
    struct Case {
        const char* what;
        BlfCallState record;
        ActCallBLF expected;
    };
    // The call record supplies the ID, flag and state. Tags 1 to 4 fill the four texts and tags 5
    // and 6 the two numbers, and absent tags leave "" or 0. The call ID 0xFFFFFFF0 is expected as
    // the same bits cast to int.
    const Case cases[] = {
        {"connected call with both parties",
         {9001,
          true,
          2,
          {TextTlv(1, "201"), TextTlv(2, "Ann"), TextTlv(3, "5551234"), TextTlv(4, "Acme"), U32Tlv(5, 1'699'999'000),
           U32Tlv(6, 65)}},
         {9001, 2, true, "201", "Ann", "5551234", "Acme", 1'699'999'000, 65}},
        {"flag clear", {9002, false, 1, {TextTlv(1, "202")}}, {9002, 1, false, "202", "", "", "", 0, 0}},
        {"ended call", {9003, false, 0, {}}, {9003, 0, false, "", "", "", "", 0, 0}},
        {"call id above the signed range",
         {0xFFFFFFF0u, true, 1, {}},
         {static_cast<int>(0xFFFFFFF0u), 1, true, "", "", "", "", 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeActCallBLF(DecodedCall(c.record)), c.expected) << c.what;
}

// Equal records make equal values, so the active-calls model can see that nothing changed.
TEST(BLFKindRecordsTest, TwoEqualCallRecordsGiveEqualRecords)
{
    const BlfCallState record{77, true, 2, {TextTlv(1, "201"), TextTlv(2, "Ann")}};
    EXPECT_EQ(MakeActCallBLF(DecodedCall(record)), MakeActCallBLF(DecodedCall(record)));
}

TEST(BLFKindRecordsTest, UserInfoRecords)
{
    // The name and the status text pass through unchanged, an empty status included.
    EXPECT_EQ(MakeUserInfoBLF(BLFDecUserInfo("ann", "In a meeting")), (UserInfoBLF{"ann", "In a meeting"}));
    EXPECT_EQ(MakeUserInfoBLF(BLFDecUserInfo("bob", "")), (UserInfoBLF{"bob", ""}));
}

}  // namespace
