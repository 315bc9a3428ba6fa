/*
 * Checks the site model's helpers against one small site that has one entry of each kind. The
 * tests cover the order and kind that AllNodes reports, the index each node carries into its
 * kind's list, and lookups of users by name and handsets by node id. They also cover ValidateSite
 * returning a message for the first fault it meets. Every test builds its own site from SmallSite,
 * so a change made in one case never reaches another.
 */
#include "tools/sim/SiteModel.h"

#include <gtest/gtest.h>

namespace dvsim {
namespace {

// Every entry has its own node id (10, 20, 30, 40, 50, 60), so a clash or a lookup miss is easy to
// stage. The ACD queue points at call queue 40 and at agent index 0, and user ann owns handset 10.
Site SmallSite()
{
    Site site;
    site.handsets = {{.nodeId = 10, .name = "Reception", .number = "1000", .extension = "1000"}};
    site.outsideLines = {{.nodeId = 20, .name = "Line 1", .appearanceName = "L1"}};
    site.parkingOrbits = {{.nodeId = 30, .number = "701"}};
    site.callQueues = {{.nodeId = 40, .name = "Sales", .answerDialString = "*40", .number = "400"}};
    site.callMonitors = {{.nodeId = 50, .name = "Mon", .number = "500"}};
    site.acdAgents = {{.agent = "a1", .displayName = "Ann", .extension = "1000", .nodeId = 60}};
    site.acdQueues = {{.id = 0, .callQueueNodeId = 40, .members = {{.agentIndex = 0}}}};
    site.users = {{.name = "ann", .password = "pw", .handsets = {10}}};
    return site;
}

// The expected order is fixed by kind, not by node id: parking orbits, call monitors, call queues,
// outside lines, handsets, then ACD agents. Users and ACD queues add no entries, so six nodes are
// expected.
TEST(SiteModel, ListsEveryNodeWithItsKind)
{
    const std::vector<SiteNode> nodes = AllNodes(SmallSite());
    const std::vector<std::pair<NodeId, NodeKind>> expected = {
        {30, NodeKind::ParkingOrbit}, {50, NodeKind::CallMonitor}, {40, NodeKind::CallQueue},
        {20, NodeKind::OutsideLine},  {10, NodeKind::Handset},     {60, NodeKind::AcdAgent}};
    ASSERT_EQ(nodes.size(), expected.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].nodeId, expected[i].first);
        EXPECT_EQ(nodes[i].kind, expected[i].second);
    }
}

TEST(SiteModel, EachNodeKnowsItsPlaceInTheListOfItsKind)
{
    Site site = SmallSite();
    site.handsets.push_back({.nodeId = 11, .name = "Desk", .number = "1001", .extension = "1001"});
    // Inserting at the front moves agent a1 from index 0 to index 1. The check therefore fails
    // unless each index is the agent's current position in the list.
    site.acdAgents.insert(site.acdAgents.begin(), {.agent = "a0", .extension = "999", .nodeId = 61});
    for (const SiteNode& node : AllNodes(site)) {
        if (node.kind == NodeKind::Handset) {
            EXPECT_EQ(site.handsets.at(node.index).nodeId, node.nodeId);
        } else if (node.kind == NodeKind::AcdAgent) {
            EXPECT_EQ(site.acdAgents.at(node.index).nodeId, node.nodeId);
        }
    }
}

TEST(SiteModel, FindsUsersAndHandsets)
{
    const Site site = SmallSite();
    ASSERT_NE(FindUser(site, "ann"), nullptr);
    // Lookup by user name is case sensitive: "Ann" does not find "ann".
    EXPECT_EQ(FindUser(site, "Ann"), nullptr);
    ASSERT_NE(FindHandset(site, 10), nullptr);
    EXPECT_EQ(FindHandset(site, 11), nullptr);
}

TEST(SiteModel, ValidationNamesTheFirstFault)
{
    struct Case {
        const char* what;
        void (*spoil)(Site&);
        const char* expectedFragment;
    };
    // Each case spoils one field of an otherwise valid site. ValidateSite must return a message
    // that contains the case's fragment; the rest of the wording is free.
    const Case cases[] = {
        {"duplicate node", [](Site& s) { s.outsideLines[0].nodeId = 10; }, "used twice"},
        {"node id 0", [](Site& s) { s.parkingOrbits[0].nodeId = 0; }, "node id 0"},
        {"comma in a name",
         [](Site& s) {
             // SmallSite has no extensions, so this case adds one whose second field contains a
             // comma.
             s.extensions.push_back({"1", "Doe, J", "1"});
         },
         "list separator"},
        {"semicolon in a line", [](Site& s) { s.outsideLines[0].name = "a;b"; }, "list separator"},
        {"user twice", [](Site& s) { s.users.push_back(s.users[0]); }, "listed twice"},
        {"user name with &", [](Site& s) { s.users[0].name = "a&b"; }, "download path"},
        {"unknown handset", [](Site& s) { s.users[0].handsets.push_back(99); }, "lacks"},
        {"unknown agent", [](Site& s) { s.acdQueues[0].members[0].agentIndex = 3; }, "lacks"},
        {"quote in a presence",
         [](Site& s) {
             // A legend entry for user u whose presence text holds double quotes.
             s.legend.users.push_back({"u", {"in \"meeting\""}});
         },
         "quote"},
    };
    // The unspoiled site must pass, so each fault below comes from its one change alone.
    EXPECT_EQ(ValidateSite(SmallSite()), std::nullopt);
    for (const Case& c : cases) {
        Site site = SmallSite();
        c.spoil(site);
        const auto fault = ValidateSite(site);
        ASSERT_TRUE(fault.has_value()) << c.what;
        // Only the fragment is matched; on failure the full message is printed next to the case
        // name.
        EXPECT_NE(fault->find(c.expectedFragment), std::string::npos) << c.what << ": " << *fault;
    }
}

}  // namespace
}  // namespace dvsim
