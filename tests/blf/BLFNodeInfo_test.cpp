/*
 * Tests how BLFNodeInfo decodes a node record into its state, flags and tagged values. They also
 * check which decodes report a change, what a state change or ResetToIdle clears, and how
 * malformed or truncated input is handled. Staleness is checked against an explicit time and
 * against the boot clock. Each test works on a fresh node with id 7, either the fixture's own or a
 * local one per table case, so no values carry over between cases.
 */
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"

#include <gtest/gtest.h>

#include "platform/BootClock.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/support/ScopedDataHome.h"

using namespace blftest;

namespace {

// Fixed "now" passed to each decode, so GetLastUpdate and IsStale can be checked against exact
// values instead of a running clock.
constexpr std::int64_t kT0 = 1'700'000'000;

class BLFNodeInfoTest : public ::testing::Test {
protected:
    // Decodes and returns the change flag; the decode must succeed.
    bool Decode(const Bytes& record, std::int64_t now = kT0)
    {
        bool changed = false;
        // EXPECT rather than ASSERT: a failed decode is recorded, but the helper still returns the
        // change flag so the test can go on.
        EXPECT_TRUE(node.DecodePacket(record.data(), record.size(), changed, now));
        return changed;
    }

    ScopedDataHome home;
    BLFNodeInfo node{7};
};

// Builds a tag-5 TLV whose seven value bytes are a big-endian 32-bit number followed by three
// single bytes, read back as Tag5Value, Tag5A, Tag5B and Tag5C.
Bytes Tag5(std::uint32_t value, std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    return Tlv(5, Cat({BE32(value), {a, b, c}}));
}

// Before any decode the node reports state 4, tag 13 as 3 and tag 18 as -1 rather than zero; other
// tests show a state change and ResetToIdle returning to some of these defaults.
TEST_F(BLFNodeInfoTest, NewNodeStartsIdleWithNoValues)
{
    EXPECT_FALSE(node.IsDecoded());
    EXPECT_EQ(node.GetNodeId(), 7u);
    EXPECT_EQ(node.GetState(), 4u);
    EXPECT_EQ(node.GetTag13(), 3);
    EXPECT_EQ(node.GetTag18(), -1);
    EXPECT_EQ(node.GetLastUpdate(), 0);
    EXPECT_TRUE(node.GetText1().empty());
}

// Covers each tag the node stores, plus tag 99, which is skipped without failing the decode;
// GetTlvLength equals the size of the whole TLV area, unknown tag included.
TEST_F(BLFNodeInfoTest, DecodesEveryKnownTag)
{
    const Bytes tlvs =
        Cat({TextTlv(1, "5551234"), TextTlv(2, "Ada Lovelace"), TextTlv(3, "third"), Tlv(4, BE16(0x1234)),
             Tag5(0xA1B2C3D4, 9, 8, 7), Tlv(6, {5}), Tlv(7, BE16(201)), Tlv(8, BE32(0xF000'0000)), Tlv(11, BE16(3)),
             TextTlv(12, "agentkey"), Tlv(13, {1}), Tlv(17, BE16(2)), Tlv(18, BE16(305)), Tlv(99, {1, 2, 3})});
    // Status byte 0x82 yields state 2 with only flag 7 set, so the low nibble carries the state
    // and the high bits carry flags 7 down to 4.
    EXPECT_TRUE(Decode(NodeRecord(7, 0x82, tlvs)));
    EXPECT_TRUE(node.IsDecoded());
    EXPECT_EQ(node.GetLastUpdate(), kT0);
    EXPECT_EQ(node.GetState(), 2u);
    EXPECT_TRUE(node.GetFlag7());
    EXPECT_FALSE(node.GetFlag6() || node.GetFlag5() || node.GetFlag4());
    EXPECT_EQ(node.GetTlvLength(), tlvs.size());
    EXPECT_EQ(node.GetText1(), "5551234");
    EXPECT_EQ(node.GetText2(), "Ada Lovelace");
    EXPECT_EQ(node.GetText3(), "third");
    EXPECT_EQ(node.GetTag4(), 0x1234u);
    EXPECT_EQ(node.GetTag5Value(), 0xA1B2C3D4u);
    EXPECT_EQ(node.GetTag5A(), 9u);
    EXPECT_EQ(node.GetTag5B(), 8u);
    EXPECT_EQ(node.GetTag5C(), 7);
    EXPECT_EQ(node.GetTag6(), 5u);
    EXPECT_EQ(node.GetTag7(), 201u);
    EXPECT_EQ(node.GetTag8(), 0xF000'0000u) << "a server time past 2038 stays whole";
    EXPECT_EQ(node.GetTag11(), 3);
    EXPECT_EQ(node.GetText12(), "agentkey");
    EXPECT_EQ(node.GetTag13(), 1);
    EXPECT_EQ(node.GetTag17(), 2);
    EXPECT_EQ(node.GetTag18(), 305);
}

// The change flag compares against the values already held, but the timestamp is refreshed on
// every successful decode, changed or not.
TEST_F(BLFNodeInfoTest, IdenticalRecordReportsNoChangeButMovesLastUpdate)
{
    const Bytes record = NodeRecord(7, 0x02, Cat({TextTlv(1, "100"), Tlv(7, BE16(12))}));
    EXPECT_TRUE(Decode(record, kT0));
    EXPECT_FALSE(Decode(record, kT0 + 30));
    EXPECT_EQ(node.GetLastUpdate(), kT0 + 30);
}

// Each case differs from the base record in exactly one respect. A new node per case keeps an
// earlier case's values from masking the change. "new number" adds tag 6, absent from the base.
TEST_F(BLFNodeInfoTest, EachDifferenceIsAChange)
{
    const Bytes base = NodeRecord(7, 0x02, TextTlv(12, "k"));
    const struct {
        const char* name;
        Bytes record;
    } cases[] = {
        {"state", NodeRecord(7, 0x03, TextTlv(12, "k"))},
        {"flag 7", NodeRecord(7, 0x82, TextTlv(12, "k"))},
        {"flag 6", NodeRecord(7, 0x42, TextTlv(12, "k"))},
        {"flag 5", NodeRecord(7, 0x22, TextTlv(12, "k"))},
        {"flag 4", NodeRecord(7, 0x12, TextTlv(12, "k"))},
        {"text content", NodeRecord(7, 0x02, TextTlv(12, "j"))},
        {"new number", NodeRecord(7, 0x02, Cat({TextTlv(12, "k"), Tlv(6, {1})}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BLFNodeInfo fresh(7);
        bool changed = false;
        ASSERT_TRUE(fresh.DecodePacket(base.data(), base.size(), changed, kT0));
        ASSERT_TRUE(fresh.DecodePacket(c.record.data(), c.record.size(), changed, kT0));
        EXPECT_TRUE(changed);
    }
}

// In state 1, a record that only sets a flag and carries no TLVs empties texts 1 and 2. Sending
// them again restores them and counts as a change.
TEST_F(BLFNodeInfoTest, FlagOnlyChangeInStateOneDropsCallerTextsUnlessRepeated)
{
    Decode(NodeRecord(7, 0x01, Cat({TextTlv(1, "5550100"), TextTlv(2, "Caller")})));
    EXPECT_TRUE(Decode(NodeRecord(7, 0x81, {})));
    EXPECT_TRUE(node.GetText1().empty());
    EXPECT_TRUE(node.GetText2().empty());

    EXPECT_TRUE(Decode(NodeRecord(7, 0x01, Cat({TextTlv(1, "5550100"), TextTlv(2, "Caller")}))));
    EXPECT_EQ(node.GetText1(), "5550100");
    EXPECT_EQ(node.GetText2(), "Caller");
}

// Moving from state 1 to state 2 with no TLVs keeps text 1, unlike the flag-only update in state
// 1.
TEST_F(BLFNodeInfoTest, CallerTextsSurviveAChangeIntoAnActiveState)
{
    Decode(NodeRecord(7, 0x01, TextTlv(1, "5550100")));
    EXPECT_TRUE(Decode(NodeRecord(7, 0x02, {})));
    EXPECT_EQ(node.GetText1(), "5550100") << "state 2 does not clear texts 1 and 2";
}

// A change from state 2 to state 3 with no TLVs clears most values. Tag 13 goes back to its
// default of 3. Tag5Value and Tag5A become zero. Tag5B, Tag5C and tag 18 keep their old values (5,
// 4 and 42).
TEST_F(BLFNodeInfoTest, StateChangeClearsValuesButKeepsTag5TailAndTag18)
{
    Decode(NodeRecord(
        7, 0x02,
        Cat({TextTlv(3, "t3"), Tlv(4, BE16(4)), Tag5(77, 6, 5, 4), Tlv(6, {6}), Tlv(7, BE16(7)), Tlv(8, BE32(8)),
             Tlv(11, BE16(11)), TextTlv(12, "k"), Tlv(13, {2}), Tlv(17, BE16(17)), Tlv(18, BE16(42))})));
    EXPECT_TRUE(Decode(NodeRecord(7, 0x03, {})));
    EXPECT_TRUE(node.GetText3().empty());
    EXPECT_EQ(node.GetTag4(), 0u);
    EXPECT_EQ(node.GetTag5Value(), 0u);
    EXPECT_EQ(node.GetTag5A(), 0u);
    EXPECT_EQ(node.GetTag5B(), 5u);
    EXPECT_EQ(node.GetTag5C(), 4);
    EXPECT_EQ(node.GetTag6(), 0u);
    EXPECT_EQ(node.GetTag7(), 0u);
    EXPECT_EQ(node.GetTag8(), 0u);
    EXPECT_EQ(node.GetTag11(), 0);
    EXPECT_TRUE(node.GetText12().empty());
    EXPECT_EQ(node.GetTag13(), 3);
    EXPECT_EQ(node.GetTag17(), 0);
    EXPECT_EQ(node.GetTag18(), 42);
}

// A tag-18 value of 0xFFFF reads as -1. Going from 305 to -1 is reported as a change.
TEST_F(BLFNodeInfoTest, Tag18AllOnesMeansNone)
{
    Decode(NodeRecord(7, 0x00, Tlv(18, BE16(305))));
    EXPECT_TRUE(Decode(NodeRecord(7, 0x00, Tlv(18, {0xFF, 0xFF}))));
    EXPECT_EQ(node.GetTag18(), -1);
}

// Low nibble 0x0C gives state 12, outside the states used elsewhere; the decode still succeeds and
// the value is stored as is.
TEST_F(BLFNodeInfoTest, InvalidStateIsKeptAndReported)
{
    EXPECT_TRUE(Decode(NodeRecord(7, 0x0C, {})));
    EXPECT_EQ(node.GetState(), 12u);
}

// Dropping the last byte makes the TLV area end past the buffer. A 3-byte length is shorter than
// the record head, and a null pointer with a nonzero length is refused. Each of these fails the
// decode.
TEST_F(BLFNodeInfoTest, TlvAreaLongerThanTheRecordFails)
{
    Bytes record = NodeRecord(7, 0x02, TextTlv(1, "abc"));
    record.pop_back();
    bool changed = false;
    EXPECT_FALSE(node.DecodePacket(record.data(), record.size(), changed, kT0));
    EXPECT_FALSE(node.DecodePacket(record.data(), 3, changed, kT0)) << "shorter than the record head";
    EXPECT_FALSE(node.DecodePacket(nullptr, 8, changed, kT0));
}

// Each case still decodes successfully. Values read before the bad TLV are kept and nothing after
// it is read, which is why tag 6, placed after the bad spot in one case, stays 0 in every case.
// {7, 5, 0} is tag 7 claiming five value bytes with only one present.
TEST_F(BLFNodeInfoTest, MalformedValuesNeverReadPastTheirTlv)
{
    const struct {
        const char* name;
        Bytes tlvs;
        std::string text1;
        std::uint32_t tag7;
    } cases[] = {
        {"text without NUL ends at the value's end", Cat({Tlv(1, {'a', 'b'}), Tlv(7, BE16(9))}), "ab", 9},
        {"text with inner NUL ends there", Cat({Tlv(1, {'a', 0, 'b'}), Tlv(7, BE16(9))}), "a", 9},
        {"short number stops the walk", Cat({TextTlv(1, "x"), Tlv(7, {9}), Tlv(6, {3})}), "x", 0},
        {"short tag 5 stops the walk", Cat({Tlv(5, {1, 2, 3}), TextTlv(1, "x")}), "", 0},
        {"value running past the area", Cat({TextTlv(1, "x"), Bytes{7, 5, 0}}), "x", 0},
        {"lone tag byte at the end", Cat({TextTlv(1, "x"), Bytes{7}}), "x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BLFNodeInfo fresh(7);
        bool changed = false;
        const Bytes record = NodeRecord(7, 0x02, c.tlvs);
        ASSERT_TRUE(fresh.DecodePacket(record.data(), record.size(), changed, kT0));
        EXPECT_EQ(fresh.GetText1(), c.text1);
        EXPECT_EQ(fresh.GetTag7(), c.tag7);
        EXPECT_EQ(fresh.GetTag6(), 0u);
    }
}

// Only the first fourteen TLVs are walked. Here fourteen empty tag-99 entries push the text to
// fifteenth place, so text 1 stays empty.
TEST_F(BLFNodeInfoTest, FifteenthTlvIsNotRead)
{
    Bytes tlvs;
    for (int k = 0; k < 14; ++k)
        tlvs = Cat({tlvs, Tlv(99, {})});
    tlvs = Cat({tlvs, TextTlv(1, "late")});
    Decode(NodeRecord(7, 0x02, tlvs));
    EXPECT_TRUE(node.GetText1().empty());

    BLFNodeInfo fourteenth(7);
    // Thirteen empty TLVs of tag 0, then the text as the fourteenth.
    const Bytes record = NodeRecord(7, 0x02, Cat({Bytes(13 * 2, 0), TextTlv(1, "in")}));
    bool changed = false;
    ASSERT_TRUE(fourteenth.DecodePacket(record.data(), record.size(), changed, kT0));
    EXPECT_EQ(fourteenth.GetText1(), "in");
}

// Uses a threshold of 200. State 3 turns stale only once the age exceeds it (201 is stale, 200 is
// not). State 1 is stale at age 5000. States 0 and 4 are not stale even at 5000.
TEST_F(BLFNodeInfoTest, StalenessDependsOnStateAndAge)
{
    const struct {
        std::uint8_t state;
        std::int64_t age;
        bool stale;
    } cases[] = {{3, 201, true}, {3, 200, false}, {1, 5000, true}, {0, 5000, false}, {4, 5000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " age " << c.age);
        BLFNodeInfo fresh(7);
        bool changed = false;
        const Bytes record = NodeRecord(7, c.state, {});
        ASSERT_TRUE(fresh.DecodePacket(record.data(), record.size(), changed, kT0));
        EXPECT_EQ(fresh.IsStale(200, kT0 + c.age), c.stale);
    }
}

// Without a time given, a record is stamped on the boot clock, the clock its age is then
// measured on by default.
TEST_F(BLFNodeInfoTest, WithoutATimeARecordIsStampedOnTheBootClock)
{
    bool changed = false;
    const Bytes record = NodeRecord(7, 3, {});
    const std::int64_t before = platform::BootClockSeconds();
    ASSERT_TRUE(node.DecodePacket(record.data(), record.size(), changed));
    EXPECT_GE(node.GetLastUpdate(), before);
    EXPECT_LE(node.GetLastUpdate(), platform::BootClockSeconds());
    // With no time given, IsStale reads the boot clock, and the node was stamped moments ago, so
    // age 200 is not reached. The explicit time one past the threshold shows the same stamp is
    // comparable.
    EXPECT_FALSE(node.IsStale(200));
    EXPECT_TRUE(node.IsStale(200, node.GetLastUpdate() + 201));
}

// Status 0xF3 sets state 3 and all four flags before the reset. The reset goes to state 0, not the
// constructor's 4. Tag 18 returns to -1 here, whereas a state change keeps it. IsDecoded and the
// timestamp survive the reset.
TEST_F(BLFNodeInfoTest, ResetToIdleClearsEverythingButTag5TailAndLastUpdate)
{
    Decode(NodeRecord(7, 0xF3,
                      Cat({TextTlv(1, "n"), TextTlv(2, "m"), TextTlv(3, "o"), Tag5(1, 2, 3, 4), TextTlv(12, "k"),
                           Tlv(13, {2}), Tlv(18, BE16(42))})));
    node.ResetToIdle();
    EXPECT_EQ(node.GetState(), 0u);
    EXPECT_FALSE(node.GetFlag7() || node.GetFlag6() || node.GetFlag5() || node.GetFlag4());
    EXPECT_EQ(node.GetTlvLength(), 0u);
    EXPECT_TRUE(node.GetText1().empty() && node.GetText2().empty() && node.GetText3().empty());
    EXPECT_TRUE(node.GetText12().empty());
    EXPECT_EQ(node.GetTag5Value(), 0u);
    EXPECT_EQ(node.GetTag5A(), 0u);
    EXPECT_EQ(node.GetTag5B(), 3u);
    EXPECT_EQ(node.GetTag5C(), 4);
    EXPECT_EQ(node.GetTag13(), 3);
    EXPECT_EQ(node.GetTag18(), -1);
    EXPECT_EQ(node.GetLastUpdate(), kT0);
    EXPECT_TRUE(node.IsDecoded());
}

}  // namespace
