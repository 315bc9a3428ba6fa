/*
 * Checks BLFCallInfo's decode of a busy-lamp call record, a head with call id, flag and state
 * followed by tagged values, and the age checks that measure from the stamp the decode leaves.
 * Each decode takes the time to stamp as its last argument or, when it is left out, reads the boot
 * clock; IsStale and IsEndedLongerThan then compare their limit with that stamp at a given or the
 * current time. The fixture's ScopedDataHome gives each test a data home of its own.
 */
#include "pc_clients/dorvane/blf/BLFCallInfo.h"

#include <gtest/gtest.h>

#include "platform/BootClock.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/support/ScopedDataHome.h"

using namespace blftest;

namespace {

constexpr std::int64_t kT0 = 1'700'000'000;

class BLFCallInfoTest : public ::testing::Test {
protected:
    ScopedDataHome home;
};

TEST_F(BLFCallInfoTest, DecodesHeadAndAllTags)
{
    BLFCallInfo call(0);
    // Before any decode the state reads 5; the decode below must replace it.
    EXPECT_EQ(call.GetState(), 5u);
    const Bytes record =
        CallRecord(0x80000001, 0xFF, 0xF2,
                   Cat({TextTlv(1, "201"), TextTlv(2, "Front desk"), TextTlv(3, "5550100"), TextTlv(4, "Bob"),
                        Tlv(5, BE32(0x9000'0000)), Tlv(6, BE32(60)), Tlv(40, {1})}));
    ASSERT_TRUE(call.DecodePacket(record.data(), record.size(), kT0));
    EXPECT_TRUE(call.IsDecoded());
    EXPECT_EQ(call.GetCallId(), 0x80000001u);
    // Head byte 0xF2: the high nibble F is dropped and the low nibble gives 2.
    EXPECT_EQ(call.GetState(), 2u) << "only the low nibble of byte 6";
    EXPECT_TRUE(call.GetCallFlag());
    EXPECT_EQ(call.GetOrigNumber(), "201");
    EXPECT_EQ(call.GetOrigName(), "Front desk");
    EXPECT_EQ(call.GetDestNumber(), "5550100");
    EXPECT_EQ(call.GetDestName(), "Bob");
    EXPECT_EQ(call.GetStartTime(), 0x9000'0000u) << "a server time past 2038 stays whole";
    EXPECT_EQ(call.GetDuration(), 60u);
    // The stamp is the time handed to the decode, not a clock reading.
    EXPECT_EQ(call.GetLastUpdate(), kT0);
}

// Without a time given, a record is stamped on the boot clock, the clock its age is then
// measured on by default.
TEST_F(BLFCallInfoTest, WithoutATimeARecordIsStampedOnTheBootClock)
{
    BLFCallInfo call(9);
    const Bytes record = CallRecord(9, 0, 2, {});
    const std::int64_t before = platform::BootClockSeconds();
    ASSERT_TRUE(call.DecodePacket(record.data(), record.size()));
    EXPECT_GE(call.GetLastUpdate(), before);
    EXPECT_LE(call.GetLastUpdate(), platform::BootClockSeconds());
    EXPECT_FALSE(call.IsStale(200));
    // At limit 200, one second past 200 is stale; exactly 200 seconds past is not, as the last
    // test shows.
    EXPECT_TRUE(call.IsStale(200, call.GetLastUpdate() + 201));
}

TEST_F(BLFCallInfoTest, EightByteRecordIsAValidEmptyCall)
{
    BLFCallInfo call(9);
    const Bytes record = CallRecord(9, 0x7F, 1, {});
    // The CallRecord head alone is 8 bytes; nothing follows it here.
    ASSERT_EQ(record.size(), 8u);
    ASSERT_TRUE(call.DecodePacket(record.data(), record.size(), kT0));
    EXPECT_FALSE(call.GetCallFlag());
    EXPECT_EQ(call.GetState(), 1u);
    EXPECT_TRUE(call.GetOrigNumber().empty());
    // With no tag 5 in the record the start time stays 0.
    EXPECT_EQ(call.GetStartTime(), 0u);
}

TEST_F(BLFCallInfoTest, RefusesRecordsThatDoNotHoldTheirTlvs)
{
    BLFCallInfo call(9);
    Bytes record = CallRecord(9, 0, 1, TextTlv(1, "abc"));
    // A record cut one byte short of its text tag, or shorter than the 8-byte head, is refused
    // outright.
    EXPECT_FALSE(call.DecodePacket(record.data(), record.size() - 1, kT0));
    EXPECT_FALSE(call.DecodePacket(record.data(), 7, kT0));
    record = CallRecord(9, 0, 1, Cat({TextTlv(1, "abc"), Bytes{5, 4, 0, 0}}));
    ASSERT_TRUE(call.DecodePacket(record.data(), record.size(), kT0)) << "a truncated TLV only stops the walk";
    EXPECT_EQ(call.GetOrigNumber(), "abc");
    EXPECT_EQ(call.GetStartTime(), 0u);
}

TEST_F(BLFCallInfoTest, StaleAndEndedAges)
{
    BLFCallInfo call(9);
    const Bytes active = CallRecord(9, 0, 2, TextTlv(1, "x"));
    ASSERT_TRUE(call.DecodePacket(active.data(), active.size(), kT0));
    EXPECT_FALSE(call.IsStale(200, kT0 + 200));
    EXPECT_TRUE(call.IsStale(200, kT0 + 201));
    EXPECT_FALSE(call.IsEndedLongerThan(60, kT0 + 1000));

    // Ending clears the state and texts but keeps the stamp, so the ended age counts from kT0: 60
    // seconds on is not longer than 60, 61 is.
    call.ForceEnded();
    EXPECT_EQ(call.GetState(), 0u);
    EXPECT_TRUE(call.GetOrigNumber().empty());
    EXPECT_EQ(call.GetLastUpdate(), kT0);
    EXPECT_FALSE(call.IsStale(200, kT0 + 1000));
    EXPECT_FALSE(call.IsEndedLongerThan(60, kT0 + 60));
    EXPECT_TRUE(call.IsEndedLongerThan(60, kT0 + 61));
}

}  // namespace
