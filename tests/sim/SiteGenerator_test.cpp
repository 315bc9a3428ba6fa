/*
 * Tests GenerateSite, which builds a whole Site from a SiteShape. The tests check that the same
 * shape and seed give the same site, that large shapes stay valid with distinct names, and that
 * users get handsets with numbered desk-phone ports. They also check that ACD queues follow the
 * call queues, that agents start in one shared status shortly before statusTime, and that
 * impossible shapes throw invalid_argument. Each test builds its own shape from the defaults, so
 * the tests share no state.
 */
#include "tools/sim/SiteGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace dvsim {
namespace {

TEST(SiteGenerator, SameShapeAndSeedGiveTheSameSite)
{
    SiteShape shape;
    const Site first = GenerateSite(shape);
    const Site second = GenerateSite(shape);
    // Repeatability is checked on the admin key secret and on the last handset's name; changing
    // only the seed must change the secret.
    EXPECT_EQ(first.adminKeySecret, second.adminKeySecret);
    EXPECT_EQ(first.handsets.back().name, second.handsets.back().name);
    shape.seed = 2;
    EXPECT_NE(GenerateSite(shape).adminKeySecret, first.adminKeySecret);
}

TEST(SiteGenerator, MakesLargeSitesWithDistinctNodesAndNames)
{
    SiteShape shape;
    shape.extensions = 5000;
    shape.users = 50;
    shape.callQueues = 20;
    shape.agentsPerQueue = 10;
    const Site site = GenerateSite(shape);
    EXPECT_EQ(site.extensions.size(), 5000u);
    EXPECT_EQ(site.handsets.size(), 5000u);
    EXPECT_EQ(site.acdQueues.size(), 20u);
    // 29 counts distinct agents, against 200 queue memberships.
    EXPECT_EQ(site.acdAgents.size(), 29u);  // neighbouring queues share agents
    // nullopt from ValidateSite means it found no problem.
    EXPECT_EQ(ValidateSite(site), std::nullopt);
    std::set<std::string> names;
    for (const Extension& extension : site.extensions)
        names.insert(extension.name);
    EXPECT_EQ(names.size(), site.extensions.size());
}

TEST(SiteGenerator, GivesEachUserAHandsetWithADeskPhone)
{
    SiteShape shape;
    shape.users = 3;
    shape.phoneAddress = "127.0.5.41";
    shape.firstPhonePort = 4300;
    const Site site = GenerateSite(shape);
    ASSERT_EQ(site.users.size(), 3u);
    for (std::size_t i = 0; i < site.users.size(); ++i) {
        const User& user = site.users[i];
        EXPECT_EQ(user.name, GeneratedUserName(i + 1));
        EXPECT_EQ(user.password, GeneratedPassword(i + 1));
        EXPECT_EQ(user.pnpKey.size(), 16u);
        ASSERT_EQ(user.handsets.size(), 1u);
        const Handset* handset = FindHandset(site, user.handsets[0]);
        ASSERT_NE(handset, nullptr);
        EXPECT_EQ(handset->phoneAddress, "127.0.5.41");
        // Ports count up from firstPhonePort, one per user in order: 4300, 4301, 4302.
        EXPECT_EQ(handset->phonePort, 4300 + i);
        EXPECT_EQ(site.legend.users[i].sysUserName, user.name);
    }
    // The handset after the three users' ones has no phone address.
    EXPECT_TRUE(site.handsets[3].phoneAddress.empty());
    // The first user supervises every call queue and the second supervises none.
    EXPECT_EQ(site.users[0].callQueueSupervisor, std::vector<bool>(shape.callQueues, true));
    EXPECT_EQ(site.users[1].callQueueSupervisor, std::vector<bool>(shape.callQueues, false));
    // Both forms of the active calls: with caller ids, and without them for user2.
    EXPECT_EQ(site.users[0].activeCallsViewable, activecalls::kWithCallerIds);
    EXPECT_EQ(site.users[1].activeCallsViewable, activecalls::kWithoutCallerIds);
    EXPECT_EQ(site.users[2].activeCallsViewable, activecalls::kWithCallerIds);
}

TEST(SiteGenerator, FirstPhonePortZeroLeavesEveryPhonesPortToTheSystem)
{
    // Numbering on from 0 would give the second user's phone port 1 in every test's site alike.
    SiteShape shape;
    shape.users = 3;
    shape.firstPhonePort = 0;
    const Site site = GenerateSite(shape);
    // Port 0 on every phone leaves the choice of port to the system.
    for (std::size_t i = 0; i < site.users.size(); ++i)
        EXPECT_EQ(site.handsets[i].phonePort, 0) << i;
}

TEST(SiteGenerator, AcdQueuesFollowTheirCallQueues)
{
    const Site site = GenerateSite({});
    ASSERT_EQ(site.acdQueues.size(), site.callQueues.size());
    for (std::size_t q = 0; q < site.acdQueues.size(); ++q) {
        const AcdQueue& queue = site.acdQueues[q];
        EXPECT_EQ(queue.id, static_cast<std::int32_t>(q));
        EXPECT_EQ(queue.callQueueNodeId, site.callQueues[q].nodeId);
        for (const AcdMembership& member : queue.members) {
            EXPECT_EQ(member.servicingQueue, member.status == AcdAgentStatus::Busy ? queue.id : -1);
        }
    }
}

// Nobody is on a call when a site starts, and an agent does one thing at a time: the entries of the
// queues it is logged in to share its status (idle or wrap-up) and the moment that began, in the
// half hour before the status time. No agent is a user, whose desk phone only its user moves.
TEST(SiteGenerator, AgentsDoOneThingAtATimeSinceMomentsBeforeTheStatusTime)
{
    SiteShape shape;
    shape.extensions = 60;
    shape.users = 5;
    shape.callQueues = 3;
    // A fixed statusTime lets every lastStatusChange be checked against a known moment, within
    // (statusTime - 1800, statusTime].
    shape.statusTime = 2'000'000'000;
    const Site site = GenerateSite(shape);
    EXPECT_TRUE(site.activeCalls.empty());
    // Keeps the first logged-in membership seen for each agent index; every later membership of
    // that agent must match its status and time.
    std::map<std::size_t, const AcdMembership*> doing;
    std::size_t loggedIn = 0;
    for (const AcdQueue& queue : site.acdQueues) {
        for (const AcdMembership& member : queue.members) {
            SCOPED_TRACE("queue " + std::to_string(queue.id) + ", agent " + std::to_string(member.agentIndex));
            EXPECT_NE(member.status, AcdAgentStatus::Busy);
            EXPECT_EQ(member.servicingQueue, -1);
            EXPECT_LE(member.lastStatusChange, shape.statusTime);
            EXPECT_GT(member.lastStatusChange, shape.statusTime - 30 * 60);
            if (member.status == AcdAgentStatus::LoggedOut)
                continue;
            ++loggedIn;
            const auto [first, isFirst] = doing.emplace(member.agentIndex, &member);
            if (!isFirst) {
                EXPECT_EQ(member.status, first->second->status);
                EXPECT_EQ(member.lastStatusChange, first->second->lastStatusChange);
            }
        }
    }
    EXPECT_GT(loggedIn, 0u);
    // No agent's extension is the extension of any user's first handset.
    for (const AcdAgent& agent : site.acdAgents) {
        for (const User& user : site.users)
            EXPECT_NE(FindHandset(site, user.handsets.front())->extension, agent.extension) << user.name;
    }
}

TEST(SiteGenerator, RefusesShapesItCannotMeet)
{
    // Too many users, too many nodes, and phone ports numbered from 65534 must each make
    // GenerateSite throw invalid_argument.
    SiteShape tooManyUsers;
    tooManyUsers.users = 21;
    SiteShape tooManyNodes;
    tooManyNodes.extensions = 65000;
    tooManyNodes.outsideLines = 600;
    SiteShape portsRunOut;
    portsRunOut.firstPhonePort = 65534;
    for (const SiteShape& shape : {tooManyUsers, tooManyNodes, portsRunOut}) {
        EXPECT_THROW(GenerateSite(shape), std::invalid_argument);
    }
}

}  // namespace
}  // namespace dvsim
