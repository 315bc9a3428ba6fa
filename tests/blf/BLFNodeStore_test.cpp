/*
 * Tests BLFNodeStore, which registers nodes by 16-bit id and hands them out through Find. Add
 * refuses ids above 0xFFFF and accepts an id already held without replacing its node. A node's
 * decoded state persists while more ids are added and after ShrinkToFit. ForEachInIdOrder visits
 * nodes in ascending id order regardless of the order they were added.
 */
#include "pc_clients/dorvane/blf/BLFNodeStore.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/blf/BlfTestBytes.h"
#include "tests/support/ScopedDataHome.h"

using namespace blftest;

namespace {

class BLFNodeStoreTest : public ::testing::Test {
protected:
    // Collects ids in the order the store visits them. It also checks that each visited node's own
    // id matches the id it is passed under.
    std::vector<std::uint32_t> VisitedIds()
    {
        std::vector<std::uint32_t> ids;
        store.ForEachInIdOrder([&](std::uint32_t id, BLFNodeInfo& node) {
            EXPECT_EQ(node.GetNodeId(), id);
            ids.push_back(id);
        });
        return ids;
    }

    ScopedDataHome home;
    BLFNodeStore store;
};

TEST_F(BLFNodeStoreTest, FindsRegisteredIdsUpToTheEdgesOfTheSixteenBitRange)
{
    // Includes both ends of the range and both sides of 0x8000. The unknown ids are direct
    // neighbours of registered ones, so a lookup that hit an adjacent slot would show up.
    const std::uint32_t registered[] = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    for (std::uint32_t id : registered)
        ASSERT_TRUE(store.Add(id)) << id;
    for (std::uint32_t id : registered) {
        const BLFNodeInfo* node = store.Find(id);
        ASSERT_NE(node, nullptr) << id;
        EXPECT_EQ(node->GetNodeId(), id);
    }
    for (std::uint32_t unknown : {2u, 0x7FFEu, 0x8001u, 0xFFFDu})
        EXPECT_EQ(store.Find(unknown), nullptr) << unknown;
    EXPECT_EQ(store.Size(), std::size(registered));
}

// No record can name such an id, so its node would never change: it is refused, not kept.
TEST_F(BLFNodeStoreTest, IdsBeyondSixteenBitsAreRefused)
{
    ASSERT_TRUE(store.Add(0xFFFF));
    for (std::uint32_t id : {0x10000u, 0x1FFFFu, 0xFFFFFFFFu}) {
        EXPECT_FALSE(store.Add(id)) << id;
        EXPECT_EQ(store.Find(id), nullptr) << id;
    }
    EXPECT_EQ(store.Size(), 1u);
    EXPECT_EQ(VisitedIds(), (std::vector<std::uint32_t>{0xFFFF}));
}

TEST_F(BLFNodeStoreTest, ARegisteredIdKeepsItsNodeWhileTheStoreGrows)
{
    ASSERT_TRUE(store.Add(5));
    const Bytes record = NodeRecord(5, 3, TextTlv(1, "5550100"));
    bool changed = false;
    ASSERT_TRUE(store.Find(5)->DecodePacket(record.data(), record.size(), changed));
    ASSERT_TRUE(changed);

    // Adding an id already held returns true and leaves its node in place, so the size of 2001
    // counts id 5 once.
    EXPECT_TRUE(store.Add(5));
    for (std::uint32_t id = 1000; id < 3000; ++id)
        store.Add(id);
    const BLFNodeInfo* node = store.Find(5);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetState(), 3u);
    EXPECT_EQ(node->GetText1(), "5550100");
    EXPECT_EQ(store.Size(), 2001u);
    EXPECT_EQ(store.Find(2999)->GetNodeId(), 2999u);
}

TEST_F(BLFNodeStoreTest, ShrinkingKeepsEveryNodeWithItsStateAndTheStoreStillGrows)
{
    for (std::uint32_t id = 1000; id < 1100; ++id)
        ASSERT_TRUE(store.Add(id));
    const Bytes record = NodeRecord(1050, 2, TextTlv(1, "5550100"));
    bool changed = false;
    ASSERT_TRUE(store.Find(1050)->DecodePacket(record.data(), record.size(), changed));

    store.ShrinkToFit();
    EXPECT_EQ(store.Size(), 100u);
    EXPECT_EQ(store.Find(1050)->GetState(), 2u);
    EXPECT_EQ(store.Find(1050)->GetText1(), "5550100");
    // The store still accepts ids after shrinking. Id 7, being the smallest, is visited first,
    // before the 1000 to 1099 block.
    EXPECT_TRUE(store.Add(7));
    EXPECT_EQ(store.Find(1050)->GetState(), 2u);
    EXPECT_EQ(VisitedIds().size(), 101u);
    EXPECT_EQ(VisitedIds().front(), 7u);
}

TEST_F(BLFNodeStoreTest, VisitsTheNodesInAscendingIdOrderWhateverTheOrderOfRegistration)
{
    // 0x10000 is refused, so it does not appear among the visited ids.
    for (std::uint32_t id : {0xFFFFu, 7u, 0x8000u, 0u, 300u, 0x10000u})
        store.Add(id);
    EXPECT_EQ(VisitedIds(), (std::vector<std::uint32_t>{0, 7, 300, 0x8000, 0xFFFF}));
}

}  // namespace
