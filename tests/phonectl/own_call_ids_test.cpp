/*
 * Tests OwnCallIds, which hands out call ids from a range chosen by mode, wraps to the range start
 * after its last id, tells whether an id belongs to a mode, and moves its next id past ids the
 * phone reports. As the cases show, mode 1 hands out 0x20000001 to 0x2ffffffd, and any other mode
 * hands out 0x10000001 to 0x1fffffff. The last test checks that PhoneControl handles reach one
 * shared object whose SetCallIdMode restarts the sequence.
 */
#include <gtest/gtest.h>

#include "pc_clients/dorvane/phonectl/OwnCallIds.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControl_impl.h"
#include "tests/phonectl/PcpLogTest.h"

namespace {

TEST(OwnCallIdsTest, EachModeRunsThroughItsRangeAndStartsAgain)
{
    const struct {
        std::int32_t mode;
        std::uint32_t first;
        std::uint32_t last;
    } cases[] = {
        {0, 0x10000001, 0x1fffffff},
        {1, 0x20000001, 0x2ffffffd},
        {5, 0x10000001, 0x1fffffff},  // any mode but 1 is mode 0
        {-1, 0x10000001, 0x1fffffff},
    };
    for (const auto& c : cases) {
        // With only a mode, the sequence starts at the mode's first id.
        OwnCallIds fresh(c.mode);
        EXPECT_EQ(fresh.Next(), c.first) << c.mode;
        EXPECT_EQ(fresh.Next(), c.first + 1) << c.mode;
        // The second argument is the next id to hand out; starting at last - 1 yields last - 1,
        // then last, then the first id again, e.g. in mode 1: 0x2ffffffc, 0x2ffffffd, 0x20000001.
        OwnCallIds nearEnd(c.mode, c.last - 1);
        EXPECT_EQ(nearEnd.Next(), c.last - 1) << c.mode;
        EXPECT_EQ(nearEnd.Next(), c.last) << c.mode;
        EXPECT_EQ(nearEnd.Next(), c.first) << c.mode;
    }
}

// IsOwn is static and uses no sequence. It accepts ids that Next never returns, such as 0x10000000
// and 0x50000001 in mode 0, or 0x2fffffff in mode 1.
TEST(OwnCallIdsTest, OwnTestLooksAtTheRangeBitsOnly)
{
    const struct {
        std::uint32_t id;
        bool ownInMode0;
        bool ownInMode1;
    } cases[] = {
        {0x10000001, true, false}, {0x1fffffff, true, false},  {0x10000000, true, false},  {0x20000001, false, true},
        {0x2fffffff, false, true}, {0x00000A01, false, false}, {0x7ffffffe, false, false}, {0x7fffffff, false, false},
        {0, false, false},         {0x50000001, true, false},  // bits above the range's two are not looked at
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OwnCallIds::IsOwn(0, c.id), c.ownInMode0) << std::hex << c.id;
        EXPECT_EQ(OwnCallIds::IsOwn(1, c.id), c.ownInMode1) << std::hex << c.id;
    }
}

// MovePast(seen) sets the next id to seen + 1, but only when seen is in the mode's handed-out
// range and ahead of the next id by less than half the range, counting across the wrap. For
// example, with next 0x1ffffffe, seen 0x10000002 is ahead after the wrap and next becomes
// 0x10000003; with next 0x10000003, seen 0x1ffffffe is behind and nothing changes.
TEST(OwnCallIdsTest, AnIdThePhoneReportsAheadOfTheNextMovesItPast)
{
    // Half the number of ids in mode 0's range; being exactly this far ahead counts as behind, as
    // the two boundary cases below show.
    constexpr std::uint32_t kHalf = (OwnCallIds::kMode0Last - OwnCallIds::kMode0First + 1) / 2;
    const struct {
        const char* what;
        std::int32_t mode;
        std::uint32_t next;
        std::uint32_t seen;
        std::uint32_t nextAfter;
    } cases[] = {
        {"the next id itself", 0, 0x10000001, 0x10000001, 0x10000002},
        {"ahead", 0, 0x10000001, 0x10000005, 0x10000006},
        {"handed out before", 0, 0x10000005, 0x10000004, 0x10000005},
        {"the last id", 0, 0x10000001, 0x1fffffff, 0x10000001},
        {"ahead after the range starts again", 0, 0x1ffffffe, 0x10000002, 0x10000003},
        {"behind, before the range started again", 0, 0x10000003, 0x1ffffffe, 0x10000003},
        {"less than half the range ahead", 0, 0x10000001, 0x10000001 + kHalf - 1, 0x10000001 + kHalf},
        {"half the range ahead", 0, 0x10000001, 0x10000001 + kHalf, 0x10000001},
        {"below the range", 0, 0x10000001, 0x10000000, 0x10000001},
        {"the other mode's", 0, 0x10000001, 0x20000005, 0x10000001},
        {"the phone's own", 0, 0x10000001, 0x00000A01, 0x10000001},
        {"no call", 0, 0x10000001, 0x7ffffffe, 0x10000001},
        {"mode 1 ahead", 1, 0x20000001, 0x20000007, 0x20000008},
        {"mode 1's last id", 1, 0x20000001, 0x2ffffffd, 0x20000001},
        {"above mode 1's range", 1, 0x20000001, 0x2ffffffe, 0x20000001},
        {"mode 0's in mode 1", 1, 0x20000001, 0x10000005, 0x20000001},
    };
    for (const auto& c : cases) {
        OwnCallIds ids(c.mode, c.next);
        ids.MovePast(c.seen);
        EXPECT_EQ(ids.Next(), c.nextAfter) << c.what;
    }
}

using PhoneControlHandleTest = PcpLogTest;

// Separately constructed handles return the same object from operator->, and destroying one leaves
// the other usable. SetCallIdMode restarts ids at the new mode's first id.
TEST_F(PhoneControlHandleTest, HandlesShareOneObjectWhoseModeRestartsTheIds)
{
    PhoneControl first;
    {
        PhoneControl second;
        // Comparing operator-> results checks that both handles reach the same object, not merely
        // equal ones.
        EXPECT_EQ(first.operator->(), second.operator->());
    }
    first->SetCallIdMode(1);
    EXPECT_EQ(first->NewCallId(), 0x20000001u);
    EXPECT_TRUE(first->IsOwnCallId(0x20000001));
    EXPECT_FALSE(first->IsOwnCallId(0x10000001));
    // Mode 5 acts as mode 0, and the sequence restarts at 0x10000001 rather than continuing from
    // mode 1's ids.
    first->SetCallIdMode(5);
    EXPECT_EQ(first->NewCallId(), 0x10000001u);
    EXPECT_EQ(first->NewCallId(), 0x10000002u);
}

}  // namespace
