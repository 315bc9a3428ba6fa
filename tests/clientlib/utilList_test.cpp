/*
 * Tests an intrusive doubly linked list whose nodes sit inside caller-owned Item records, so the
 * list never allocates. Node pointers come back as void* and are cast to Item*. The fixture builds
 * the list 1, 2, 3 before each test. utilLstCheck returns 1 when head, tail, links and count agree
 * and 0 otherwise.
 */
#include "clientlib/utilList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The link is the first member, so an Item's address serves as its node address; Values and the
// pop test cast returned pointers straight to Item*.
struct Item {
    UtilListNode link;
    int value;
};

std::vector<int> Values(const UtilList& list)
{
    std::vector<int> values;
    // Walks forward from utilLstFirst through utilLstNext until a null pointer ends the list.
    for (void* n = utilLstFirst(&list); n != nullptr; n = utilLstNext(n))
        values.push_back(static_cast<Item*>(n)->value);
    return values;
}

class UtilListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        utilLstInit(&list);
        for (int k = 0; k < 3; ++k) {
            items[k].value = k + 1;
            utilLstAppend(&list, &items[k]);
        }
    }
    UtilList list;
    Item items[3];
};

TEST_F(UtilListTest, AppendKeepsOrderAndCount)
{
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(utilLstCount(&list), 3);
    EXPECT_EQ(utilLstCheck(&list), 1);
}

TEST_F(UtilListTest, InsertAfterNodeAndAtHead)
{
    Item head{{}, 0}, middle{{}, 9};
    // A null position inserts at the head; inserting after items[1] lands before 3 and leaves the
    // tail on items[2].
    utilLstInsertAfter(&list, nullptr, &head);
    utilLstInsertAfter(&list, &items[1], &middle);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 9, 3}));
    EXPECT_EQ(list.tail, &items[2].link);
    EXPECT_EQ(utilLstCheck(&list), 1);
}

TEST_F(UtilListTest, RemoveHeadMiddleAndTail)
{
    // Removes the middle, then the tail, which moves the tail back to items[0], then the last
    // node, which must leave head, tail and count all empty.
    utilLstRemove(&list, &items[1]);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    utilLstRemove(&list, &items[2]);
    EXPECT_EQ(list.tail, &items[0].link);
    utilLstRemove(&list, &items[0]);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(utilLstCheck(&list), 1);
}

TEST_F(UtilListTest, PopFrontEmptiesInOrder)
{
    std::vector<int> popped;
    while (void* n = utilLstPopFront(&list))
        popped.push_back(static_cast<Item*>(n)->value);
    EXPECT_EQ(popped, (std::vector<int>{1, 2, 3}));
    // Popping an empty list returns nullptr and leaves the count at 0.
    EXPECT_EQ(utilLstPopFront(&list), nullptr);
    EXPECT_EQ(utilLstCount(&list), 0);
}

TEST_F(UtilListTest, NthCountsFromOneWithinRange)
{
    EXPECT_EQ(utilLstNth(&list, 1), &items[0]);
    EXPECT_EQ(utilLstNth(&list, 2), &items[1]);
    EXPECT_EQ(utilLstNth(&list, 3), &items[2]);  // walked back from the tail
    EXPECT_EQ(utilLstNth(&list, 0), nullptr);
    EXPECT_EQ(utilLstNth(&list, 4), nullptr);
}

TEST_F(UtilListTest, NthFromTailFollowsBackLinks)
{
    // Break the back link into the last node: only a walk from the tail sees it.
    items[2].link.prev = &items[0].link;
    // Forward links would give items[1] for position 2, so getting items[0] shows this position is
    // reached from the tail through the broken back link, which the check then rejects.
    EXPECT_EQ(utilLstNth(&list, 2), &items[0]);
    EXPECT_EQ(utilLstCheck(&list), 0);
}

TEST_F(UtilListTest, CheckRejectsWrongCountsAndNull)
{
    // A null list is rejected, as are a count too small or too large by one and a tail that is not
    // the last node.
    EXPECT_EQ(utilLstCheck(nullptr), 0);
    list.count = 2;
    EXPECT_EQ(utilLstCheck(&list), 0);
    list.count = 4;
    EXPECT_EQ(utilLstCheck(&list), 0);
    list.count = 3;
    list.tail = &items[1].link;
    EXPECT_EQ(utilLstCheck(&list), 0);
}

}  // namespace
