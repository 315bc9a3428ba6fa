// The busy-lamp callback managers against a registered test window: stored reports, posted
// messages, take operations, id wrap-around, a window that is gone, and the server detector's
// coalescing of repeats.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/blf/BLFReportMerge.h"
#include "pc_clients/dorvane/blf/BLFServerDetectorCBMgr.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TestWindow.h"

namespace {

// Upper bound, in milliseconds, on waiting for each posted message; a manager that posts nothing
// fails the test after it rather than hanging it.
constexpr int kWaitMs = 10000;

// The id of the next posted message, which must be the given one.
std::uint32_t NextId(TestWindow& window, std::uint32_t message)
{
    TestWindow::Msg got;
    // On a timeout the test is failed and 0 returned, which the checks further down treat as no
    // message.
    if (!window.WaitForMessage(got, kWaitMs)) {
        ADD_FAILURE() << "no message";
        return 0;
    }
    EXPECT_EQ(got.msg, message);
    EXPECT_EQ(got.wParam, 0u);
    // The report's id travels in lParam with wParam left 0; the window then takes the report from
    // the manager by this id.
    return static_cast<std::uint32_t>(got.lParam);
}

bool NothingPosted(TestWindow& window)
{
    TestWindow::Msg got;
    // A zero wait looks only at what is already queued, so a message posted later would not be
    // seen.
    return !window.WaitForMessage(got, 0);
}

BLFNodeInfo Node(std::uint32_t id) { return BLFNodeInfo(id); }

class BLFCallbackManagersTest : public ::testing::Test {
protected:
    // The data home the managers log into, read back by LoggedMessages and LogFileText.
    ScopedDataHome home;
    TestWindow window;
};

TEST_F(BLFCallbackManagersTest, EachReportKindIsPostedAndTakenFromItsOwnStore)
{
    BLFNCListenerCBMgr manager(window.Handle());
    manager.UpdateBLFNodes({Node(20), Node(30)});
    manager.UpdateBLFCalls({BLFCallInfo(0x80000001)});
    manager.UpdateBLFUserInfos({BLFDecUserInfo("alice", "In a meeting")});

    // Messages come in the order the kinds were first reported: nodes, then calls, then user
    // infos.
    const std::uint32_t nodesId = NextId(window, blf::kMsgUpdateNodes);
    const std::uint32_t callsId = NextId(window, blf::kMsgUpdateCalls);
    const std::uint32_t usersId = NextId(window, blf::kMsgUpdateUserInfos);
    EXPECT_EQ(nodesId, 1u);
    EXPECT_EQ(callsId, 1u) << "each kind counts its own ids";
    EXPECT_EQ(usersId, 1u);

    // Equal ids, yet each take finds only its own kind.
    const auto calls = manager.GetUpdateBLFCallsParams(callsId);
    ASSERT_NE(calls, nullptr);
    ASSERT_EQ(calls->calls.size(), 1u);
    EXPECT_EQ(calls->calls[0].GetCallId(), 0x80000001u);
    const auto nodes = manager.GetUpdateBLFNodesParams(nodesId);
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->nodes.size(), 2u);
    EXPECT_EQ(nodes->nodes[1].GetNodeId(), 30u);
    const auto users = manager.GetUpdateBLFUserInfosParams(usersId);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->users[0].GetPresenceText(), "In a meeting");

    EXPECT_EQ(manager.GetUpdateBLFNodesParams(nodesId), nullptr) << "a second take finds nothing";
    EXPECT_EQ(manager.GetUpdateBLFCallsParams(77), nullptr) << "an id never stored";
}

TEST_F(BLFCallbackManagersTest, IdsWrapFromTheLastToOneAndAReusedIdHoldsTheNewReport)
{
    // The second argument is the first id handed out; after 0x8FFFFFFF the next id is 1, neither 0
    // nor 0x90000000.
    BLFNCListenerCBMgr manager(window.Handle(), 0x8FFFFFFF);
    manager.UpdateBLFNodes({Node(1)});
    EXPECT_EQ(NextId(window, blf::kMsgUpdateNodes), 0x8FFFFFFFu);
    EXPECT_EQ(manager.GetUpdateBLFNodesParams(0x8FFFFFFF)->nodes[0].GetNodeId(), 1u);
    manager.UpdateBLFNodes({Node(2)});
    EXPECT_EQ(NextId(window, blf::kMsgUpdateNodes), 1u);
    EXPECT_EQ(manager.GetUpdateBLFNodesParams(1)->nodes[0].GetNodeId(), 2u);
}

// Reports that come before the window has taken the last message wait merged: one message, the
// latest state of each node or user in the place its first report took, and a count in the log.
TEST_F(BLFCallbackManagersTest, ReportsWaitingForTheWindowAreMergedPerNodeWithTheLatestWinning)
{
    // Nothing is taken until all these reports are in, so each kind's first message is still
    // waiting when its later reports arrive, and those are merged into it.
    BLFNCListenerCBMgr manager(window.Handle());
    manager.UpdateBLFUserInfos({BLFDecUserInfo("alice", "Away"), BLFDecUserInfo("bob", "In")});
    manager.UpdateBLFUserInfos({BLFDecUserInfo("carol", "Out"), BLFDecUserInfo("alice", "Back")});
    constexpr int kFlood = 10000;
    // Each pass reports node 7 and one of 0, 1 and 2 (i % 3), so 20000 node records merge into 4
    // nodes: 7 first, then 0, 1, 2 in the order they first came.
    for (int i = 0; i < kFlood; ++i)
        manager.UpdateBLFNodes({Node(7), Node(static_cast<std::uint32_t>(i % 3))});
    manager.UpdateBLFCalls({BLFCallInfo(5)});
    // Call 5 is reported twice and call 6 once, merging into 2 calls.
    manager.UpdateBLFCalls({BLFCallInfo(5), BLFCallInfo(6)});

    const std::uint32_t usersId = NextId(window, blf::kMsgUpdateUserInfos);
    const std::uint32_t nodesId = NextId(window, blf::kMsgUpdateNodes);
    const std::uint32_t callsId = NextId(window, blf::kMsgUpdateCalls);
    EXPECT_TRUE(NothingPosted(window)) << "one message per kind while it waits";

    const auto users = manager.GetUpdateBLFUserInfosParams(usersId);
    ASSERT_NE(users, nullptr);
    // alice and bob from the first report, carol from the second; alice's second report updates
    // her first place instead of adding a fourth.
    ASSERT_EQ(users->users.size(), 3u);
    EXPECT_EQ(users->users[0].GetSystemUserName(), "alice");
    EXPECT_EQ(users->users[0].GetPresenceText(), "Back") << "the latest state wins";
    EXPECT_EQ(users->users[1].GetSystemUserName(), "bob");
    EXPECT_EQ(users->users[2].GetSystemUserName(), "carol");
    const auto nodes = manager.GetUpdateBLFNodesParams(nodesId);
    ASSERT_NE(nodes, nullptr);
    std::vector<std::uint32_t> ids;
    for (const BLFNodeInfo& node : nodes->nodes)
        ids.push_back(node.GetNodeId());
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{7, 0, 1, 2})) << "bounded by the nodes, not the reports";
    const auto calls = manager.GetUpdateBLFCallsParams(callsId);
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls->calls.size(), 2u);
    // Info lines of the Blf category from the data home's log, searched for the merge line.
    const std::vector<std::string> info = LoggedMessages(home.DataDir(), "Blf", "Info");
    EXPECT_EQ(std::count_if(info.begin(), info.end(),
                            [](const std::string& line) {
                                return line.find("intermediate busy-lamp states merged") != std::string::npos;
                            }),
              1)
        << "one line with the count, not one per merge";

    // Taken: the next report is posted again.
    manager.UpdateBLFNodes({Node(9)});
    const auto next = manager.GetUpdateBLFNodesParams(NextId(window, blf::kMsgUpdateNodes));
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->nodes.size(), 1u);
    EXPECT_EQ(next->nodes[0].GetNodeId(), 9u);
}

// A full refresh of a large site (every node changed) is handed over a bounded portion per
// message, so the window never holds all of it at once; every node arrives once, in order, and a
// state that comes meanwhile for a node still waiting replaces it there.
TEST_F(BLFCallbackManagersTest, AFullRefreshIsHandedOverInBoundedPortionsWithNothingLost)
{
    // The most nodes one message may hand over.
    constexpr std::size_t kPortion = blf::kReportPortion<BLFNodeInfo>;
    constexpr std::uint32_t kNodes = 20000;
    constexpr std::uint32_t kPerDatagram = 123;
    BLFNCListenerCBMgr manager(window.Handle());
    // Every node is reported once, in 163 datagrams of up to 123 ids (the last holds 74), all
    // before any take, so the whole refresh waits at once.
    for (std::uint32_t first = 0; first < kNodes; first += kPerDatagram) {
        std::vector<BLFNodeInfo> datagram;
        for (std::uint32_t id = first; id < std::min(first + kPerDatagram, kNodes); ++id)
            datagram.push_back(Node(id));
        manager.UpdateBLFNodes(std::move(datagram));
    }

    std::vector<std::uint32_t> ids;
    bool replacedWhileWaiting = false;
    // Portions are taken one at a time; the loop stops once 20000 ids have arrived.
    while (ids.size() < kNodes) {
        const auto nodes = manager.GetUpdateBLFNodesParams(NextId(window, blf::kMsgUpdateNodes));
        ASSERT_NE(nodes, nullptr);
        ASSERT_FALSE(nodes->nodes.empty());
        ASSERT_LE(nodes->nodes.size(), kPortion) << "one portion per message";
        for (const BLFNodeInfo& node : nodes->nodes)
            ids.push_back(node.GetNodeId());
        if (!replacedWhileWaiting) {
            // A node of a later portion and one already handed over change again.
            replacedWhileWaiting = true;
            // After the first take node 0 has been handed over, so its new report goes to the end,
            // while node 19999, still waiting in a later portion as long as a portion holds fewer
            // than 20000 nodes, is replaced in place.
            manager.UpdateBLFNodes({Node(kNodes - 1), Node(0)});
        }
    }
    EXPECT_TRUE(NothingPosted(window)) << "no message once everything is taken";
    std::vector<std::uint32_t> expected(kNodes);
    for (std::uint32_t id = 0; id < kNodes; ++id)
        expected[id] = id;
    // The re-sent node 0 follows node 19999; since the loop stops at 20000 ids, it must arrive in
    // the same message as 19999 for the count to reach 20001.
    expected.push_back(0);
    EXPECT_EQ(ids.size(), expected.size());
    EXPECT_TRUE(ids == expected) << "each waiting node once, in its first place; a node already taken again";
}

// A record for a node that already waits, arriving when the last portion is full, replaces the
// waiting one and opens no portion: none is handed over empty, and no report of nothing is posted.
TEST_F(BLFCallbackManagersTest, NoPortionIsHandedOverEmpty)
{
    constexpr std::uint32_t kPortion = blf::kReportPortion<BLFNodeInfo>;
    BLFNCListenerCBMgr manager(window.Handle());
    std::vector<BLFNodeInfo> full;
    for (std::uint32_t id = 0; id < kPortion; ++id)
        full.push_back(Node(id));
    // Exactly one full portion: nodes 0 up to kPortion - 1.
    manager.UpdateBLFNodes(std::move(full));
    manager.UpdateBLFNodes({Node(0)});
    manager.UpdateBLFNodes({});

    const auto nodes = manager.GetUpdateBLFNodesParams(NextId(window, blf::kMsgUpdateNodes));
    ASSERT_NE(nodes, nullptr);
    // All kPortion nodes arrive in the one message; had node 0 opened a second portion, a second
    // message would follow.
    EXPECT_EQ(nodes->nodes.size(), kPortion);
    EXPECT_TRUE(NothingPosted(window)) << "no message for an empty portion";

    manager.UpdateBLFCalls({});
    EXPECT_TRUE(NothingPosted(window)) << "no message for an empty report";
}

TEST_F(BLFCallbackManagersTest, ANullWindowIsRefused)
{
    // The unary plus turns each captureless lambda into a plain function pointer, so both share
    // one type in the braced list the loop walks.
    for (auto make : {+[] { BLFNCListenerCBMgr manager(0); }, +[] { BLFServerDetectorCBMgr manager(0); }}) {
        try {
            make();
            // Reached only when the constructor returned instead of throwing.
            ADD_FAILURE() << "a null handle must be refused";
        } catch (const AppError& error) {
            EXPECT_EQ(error.GetMessage(), "Invalid handle to GUI");
        }
    }
}

TEST_F(BLFCallbackManagersTest, AReportToAWindowThatIsGoneIsDroppedAndLogged)
{
    auto gone = std::make_unique<TestWindow>();
    const platform::WindowHandle handle = gone->Handle();
    // The handle outlives its window, so it names no live window when the manager is built.
    gone.reset();
    BLFNCListenerCBMgr manager(handle);
    manager.UpdateBLFCalls({BLFCallInfo(5)});
    // A new manager's first id is 1, so this is where the report would have been kept.
    EXPECT_EQ(manager.GetUpdateBLFCallsParams(1), nullptr) << "nothing is kept for a window that is gone";
    // The drop leaves a line naming the manager in the data home's log.
    EXPECT_NE(LogFileText(home.DataDir()).find("BLFNCListenerCBMgr: window"), std::string::npos);

    BLFServerDetectorCBMgr detector(handle);
    detector.ServerDetected(inet_addr("127.0.0.5"), inet_addr("127.0.0.5"));
    // The detector, too, keeps nothing for the window that is gone.
    EXPECT_EQ(detector.GetDetectedServer(1), nullptr);
}

TEST_F(BLFCallbackManagersTest, DetectedServerCarriesTheNamedAndTheRealSource)
{
    BLFServerDetectorCBMgr manager(window.Handle());
    // The address the finding names and the address it came from differ here, and the taken
    // finding keeps each in its own field.
    manager.ServerDetected(inet_addr("10.0.0.9"), inet_addr("127.0.0.44"));
    const auto taken = manager.GetDetectedServer(NextId(window, blf::kMsgServerDetected));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->serverAddress, inet_addr("10.0.0.9"));
    EXPECT_EQ(taken->sourceAddress, inet_addr("127.0.0.44"));
}

TEST_F(BLFCallbackManagersTest, RepeatsOfAFindingWaitingToBeTakenAreCoalesced)
{
    BLFServerDetectorCBMgr manager(window.Handle());
    const std::uint32_t server = inet_addr("127.0.0.45");
    // The same server from the same source 500 times, nothing taken in between.
    for (int k = 0; k < 500; ++k)
        manager.ServerDetected(server, server);
    const std::uint32_t first = NextId(window, blf::kMsgServerDetected);
    EXPECT_TRUE(NothingPosted(window)) << "one message for the whole flood";

    // The same server heard from another source is a finding of its own.
    manager.ServerDetected(server, inet_addr("127.0.0.46"));
    // A second message for the same server, its source differing.
    const std::uint32_t relayed = NextId(window, blf::kMsgServerDetected);

    ASSERT_NE(manager.GetDetectedServer(first), nullptr);
    manager.ServerDetected(server, server);
    EXPECT_NE(NextId(window, blf::kMsgServerDetected), 0u) << "once taken, the server is reported again";
    // Taking the first finding left the relayed one in place: each finding is taken by its own id.
    EXPECT_NE(manager.GetDetectedServer(relayed), nullptr);
}

TEST_F(BLFCallbackManagersTest, FindingsWaitingToBeTakenAreBoundedAndTheRestCountedInTheLog)
{
    BLFServerDetectorCBMgr manager(window.Handle());
    // The most findings that may wait untaken at once.
    const std::size_t limit = BLFServerDetectorCBMgr::kMaxWaitingReports;
    for (std::uint32_t k = 0; k < limit + 150; ++k)
        manager.ServerDetected(htonl(0x0A000000 + k), inet_addr("127.0.0.47"));
    std::optional<std::uint32_t> firstId;
    // Exactly limit messages arrive; the first id is kept so one finding can be taken later.
    for (std::size_t k = 0; k < limit; ++k) {
        const std::uint32_t id = NextId(window, blf::kMsgServerDetected);
        if (!firstId)
            firstId = id;
    }
    EXPECT_TRUE(NothingPosted(window));
    const std::string log = LogFileText(home.DataDir());
    // The log names the drop counts 10 and 100 but not 11, so not every drop gets a line of its
    // own.
    EXPECT_NE(log.find("(10 dropped so far)"), std::string::npos);
    EXPECT_NE(log.find("(100 dropped so far)"), std::string::npos);
    EXPECT_EQ(log.find("(11 dropped so far)"), std::string::npos) << "a flood does not flood the log";

    ASSERT_NE(manager.GetDetectedServer(*firstId), nullptr);
    manager.ServerDetected(inet_addr("10.9.9.9"), inet_addr("127.0.0.47"));
    EXPECT_NE(NextId(window, blf::kMsgServerDetected), 0u) << "a taken finding makes room";
}

}  // namespace
