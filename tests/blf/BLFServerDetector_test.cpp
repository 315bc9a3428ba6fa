// The server search's detector and its callback manager against the simulator's beacons and
// crafted datagrams, with a test window as the server-search dialog.
#include "pc_clients/dorvane/blf/BLFServerDetector.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFServerDetectorCBMgr.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "tests/blf/BlfTestBytes.h"
#include "tests/blf/BlfUdpPeer.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/BlfServer.h"

using namespace blftest;
using namespace std::chrono_literals;

namespace {

// An empty node packet naming the server, with a zero authenticator.
Bytes Beacon(std::array<std::uint8_t, 4> server) { return Packet(0x01, server, {}); }

class BLFServerDetectorTest : public ::testing::Test {
protected:
    // The next finding posted to the window, taken from the manager; null when none came.
    std::unique_ptr<DetectedBLFServerParams> NextFinding()
    {
        TestWindow::Msg got;
        if (!window.WaitForMessage(got, 10000))
            return nullptr;
        EXPECT_EQ(got.msg, blf::kMsgServerDetected);
        return manager.GetDetectedServer(static_cast<std::uint32_t>(got.lParam));
    }

    ScopedDataHome home;
    TestWindow window;
    BLFServerDetectorCBMgr manager{window.Handle()};
};

TEST_F(BLFServerDetectorTest, FindsTheSimulatorsBeaconsOnTheSearchPortOnceWhateverTheirNumber)
{
    constexpr const char* kServer = "127.0.0.71";
    constexpr const char* kOther = "127.0.0.72";
    BLFServerDetector detector(&manager, BLFServerDetector::kSearchPort, false);
    dvsim::BlfServerOptions options;
    options.address = kServer;
    options.siteKey = {9, 9, 9, 9, 9, 9, 9, 9};  // a key the detector does not know
    options.beaconAddress = "127.255.255.255";   // every searcher on the port hears it
    dvsim::BlfServer sim({}, options);
    sim.Start();
    for (int k = 0; k < 50; ++k)
        ASSERT_TRUE(sim.SendBeacon());
    // A last beacon from another server: once it is reported, the flood has been handled.
    UdpPeer other(kOther);
    ASSERT_TRUE(platform::SetBroadcast(other.Socket()));
    ASSERT_TRUE(other.SendTo("127.255.255.255", BLFServerDetector::kSearchPort, Beacon({127, 0, 0, 72})));

    // Nothing is taken before two findings have come (the server's, then the other's): a taken
    // finding may be reported again, and the flood must be over first.
    std::vector<std::uint32_t> ids;
    while (ids.size() < 2) {
        TestWindow::Msg got;
        ASSERT_TRUE(window.WaitForMessage(got, 10000)) << "the beacons were not reported";
        ASSERT_EQ(got.msg, blf::kMsgServerDetected);
        ids.push_back(static_cast<std::uint32_t>(got.lParam));
    }
    std::vector<std::unique_ptr<DetectedBLFServerParams>> findings;
    for (std::uint32_t id : ids)
        findings.push_back(manager.GetDetectedServer(id));
    // Searches in other tests may broadcast on the port as well; only ours count.
    auto otherSeen = [&] {
        return std::any_of(findings.begin(), findings.end(),
                           [&](const auto& finding) { return finding && finding->serverAddress == inet_addr(kOther); });
    };
    while (!otherSeen()) {
        findings.push_back(NextFinding());
        ASSERT_NE(findings.back(), nullptr) << "the other server was not reported";
    }
    int fromServer = 0;
    for (const auto& finding : findings) {
        ASSERT_NE(finding, nullptr);
        if (finding->serverAddress == inet_addr(kServer)) {
            EXPECT_EQ(finding->sourceAddress, inet_addr(kServer));
            ++fromServer;
        }
    }
    EXPECT_EQ(fromServer, 1) << "repeats waiting to be taken are coalesced";
}

TEST_F(BLFServerDetectorTest, OnlyWellFormedPacketsAreReportedWithTheirRealSource)
{
    BLFServerDetector detector(&manager, 0, false);
    UdpPeer relay("127.0.0.73");
    Bytes wrongMagic = Beacon({10, 1, 1, 1});
    wrongMagic[0] = 0x0C;
    Bytes wrongLength = Beacon({10, 1, 1, 2});
    wrongLength[15] = 1;
    for (const Bytes& refused : {wrongMagic, wrongLength, Bytes{0x0B}})
        ASSERT_TRUE(relay.SendTo("127.0.0.1", detector.GetPort(), refused));
    // Type 3, relayed, with a made-up authenticator: well formed all the same.
    Bytes accepted = Packet(0x23, {10, 1, 1, 3}, {1, 2, 3});
    accepted[8] = 0x5A;
    ASSERT_TRUE(relay.SendTo("127.0.0.1", detector.GetPort(), accepted));

    const auto finding = NextFinding();
    ASSERT_NE(finding, nullptr);
    EXPECT_EQ(finding->serverAddress, inet_addr("10.1.1.3")) << "the datagrams before it were not reported";
    EXPECT_EQ(finding->sourceAddress, inet_addr("127.0.0.73"));
}

TEST_F(BLFServerDetectorTest, ADetectorWhosePortIsTakenFailsToStart)
{
    UdpPeer taken("127.0.0.1");
    try {
        BLFServerDetector detector(&manager, taken.Port(), true);
        ADD_FAILURE() << "the start should fail";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "BLFServerDetector failed to start");
    }
    EXPECT_NE(
        LogFileText(home.DataDir()).find("BLFServerDetector::BLFServerDetector(): BLFListener constructor failed"),
        std::string::npos);
}

}  // namespace
