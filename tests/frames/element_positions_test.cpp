/*
 * These tests check ElementPositions, which finds an element's index, by its address, in the list
 * last assigned.
 */
#include <gtest/gtest.h>

#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/presentation/frames/ElementPositions.h"
#include "tests/frames/FrameTestEnv.h"

namespace {

// Elements need the panes' environment to be made, though only their addresses are used here.
using ElementPositionsTest = FrameTest;

TEST_F(ElementPositionsTest, FindsEachListedElementAtItsFirstPlace)
{
    PhoneExt a("Ann", "", "201"), b("Ben", "", "202"), c("Cid", "", "203"), unlisted("Dee", "", "204");
    ElementPositions positions;
    // Ann is listed twice, but Find gives her first index, 1. An element that was never listed, or
    // null, gives nullopt.
    positions.Assign({&b, &a, &c, &a});

    const struct {
        const CommandParam* element;
        std::optional<int> place;
    } cases[] = {{&b, 0}, {&a, 1}, {&c, 2}, {&unlisted, std::nullopt}, {nullptr, std::nullopt}};
    for (const auto& wanted : cases)
        EXPECT_EQ(positions.Find(wanted.element), wanted.place);
}

TEST_F(ElementPositionsTest, AnotherListOrNoneReplacesTheLast)
{
    PhoneExt a("Ann", "", "201"), b("Ben", "", "202");
    ElementPositions positions;
    positions.Assign({&a, &b});
    // A new Assign replaces the old list, so Ann is no longer found. Clear leaves nothing to find.
    positions.Assign({&b});
    EXPECT_EQ(positions.Find(&b), 0);
    EXPECT_EQ(positions.Find(&a), std::nullopt);
    positions.Clear();
    EXPECT_EQ(positions.Find(&b), std::nullopt);
}

}  // namespace
