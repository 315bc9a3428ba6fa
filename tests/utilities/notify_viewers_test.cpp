/*
 * Tests NotifyViewers, which calls a given member function with one argument on every viewer in a
 * list, in list order. The second test has a viewer that removes itself and adds another while
 * being told. It shows the call runs over the list as it stood at the start, so such changes show
 * only in the next round.
 */
#include "pc_clients/common/utilities/NotifyViewers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Viewer;
using Viewers = std::vector<Viewer*>;

// A viewer that writes down what it was told and may leave the list, or bring another in, when told.
struct Viewer {
    std::string name;
    std::vector<std::string>& told;
    Viewers* leaveFrom = nullptr;
    Viewer* bringIn = nullptr;

    void Changed(const std::string& what)
    {
        told.push_back(name + ":" + what);
        if (leaveFrom != nullptr)
            std::erase(*leaveFrom, this);
        if (bringIn != nullptr)
            leaveFrom->push_back(bringIn);
    }
};

TEST(NotifyViewers, TellsEveryViewerInTheOrderTheyRegistered)
{
    std::vector<std::string> told;
    Viewer a{"a", told}, b{"b", told}, c{"c", told};
    // The list is const here: notifying only calls the viewers and never changes the list.
    const Viewers viewers = {&a, &b, &c};
    NotifyViewers(viewers, &Viewer::Changed, std::string("x"));
    EXPECT_EQ(told, (std::vector<std::string>{"a:x", "b:x", "c:x"}));
}

TEST(NotifyViewers, AViewerThatLeavesOrBringsAnotherWhileToldChangesOnlyTheNextRound)
{
    std::vector<std::string> told;
    Viewers viewers;
    Viewer late{"late", told};
    Viewer a{"a", told, &viewers, &late}, b{"b", told};
    viewers = {&a, &b};
    NotifyViewers(viewers, &Viewer::Changed, std::string("1"));
    NotifyViewers(viewers, &Viewer::Changed, std::string("2"));
    // Round 1 still tells b after a left, and does not yet tell late. Round 2 sees the new list of
    // b and late.
    EXPECT_EQ(told, (std::vector<std::string>{"a:1", "b:1", "b:2", "late:2"}));
}

}  // namespace
