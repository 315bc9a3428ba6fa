// The own phone's call appearance and the paging zone against the simulated desk phone, through
// the one phone-control object that their handles share.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/PagingZone.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "tests/calls/CmdrTestObjects.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

namespace {

namespace cmd = dvsim::phonecmd;
namespace tag = dvsim::phonetag;

// Both waits, for the dial frame and for the new-call message, give up after this many
// milliseconds. A timeout comes back as nullopt or nullptr, and the tests' ASSERTs turn that into
// a failure.
constexpr int kPatienceMs = 10000;
// The phone's own appearance in the simulator's station configuration.
constexpr const char* kOwnAppearance = "station";

// Builds a site of two extensions, one user and two paging zones, with its phone on 127.0.0.2. The
// fixture takes the first handset for the simulated phone and its credentials, and a test takes
// the first paging zone.
dvsim::Site MakeSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 2;
    shape.users = 1;
    shape.pagingZones = 2;
    shape.phoneAddress = "127.0.0.2";
    shape.firstPhonePort = 0;  // the system's choice, so parallel tests never meet
    return dvsim::GenerateSite(shape);
}

// Only bits 28 and 29 count, and they must read 01: 0x10000005 passes, while 0x30000005 and
// 0x00000005 fail.
bool IsOwnCallId(std::uint32_t callId) { return (callId & 0x30000000u) == 0x10000000u; }

class StationCallAppE2ETest : public ::testing::Test {
protected:
    // Starts the simulated desk phone before anything talks to it. Then it points the callback
    // manager at both test windows and hooks the manager into the phone control, so events reach
    // main_ as window messages.
    StationCallAppE2ETest()
        : site_(MakeSite()),
          phone_(site_.handsets.front()),
          auth_(dvsim::PhoneAuth::ForHandset(site_, site_.handsets.front()))
    {
        StartDeskPhone(phone_, auth_, calls_);
        manager_.SetLoginWindow(login_.Handle());
        manager_.SetMainWindow(main_.Handle());
        control_->SetCallback(&manager_);
    }

    ~StationCallAppE2ETest() override
    {
        control_->ClearCallback();
        control_->Disconnect();
        // The phone's threads call the calls declared after it: they end before those go.
        phone_.Stop();
    }

    void Authenticate() { AuthenticateAtDeskPhone(control_, site_, phone_, login_, manager_); }

    // The dial command the phone received last, waiting for it.
    std::optional<dvsim::PhoneFrame> DialReceived(std::chrono::steady_clock::time_point since)
    {
        // Only dial frames stamped at or after since count, so a dial sent before the request
        // cannot match; each caller takes since before it issues the request.
        const auto received = phone_.Received().WaitFor(
            [&](const dvsim::ReceivedPhoneFrame& f) {
                return f.time >= since && f.frame && f.frame->code == cmd::kDialCall;
            },
            std::chrono::milliseconds(kPatienceMs));
        return received ? received->frame : std::nullopt;
    }

    // The new call the main window hears of next.
    std::unique_ptr<PCPNewCallParams> NextNewCall()
    {
        TestWindow::Msg message;
        // Messages with other codes are skipped. For the 0x8032 message, the parameters are
        // fetched from the manager by the id carried in lParam. Returns nullptr once a wait runs
        // out.
        while (main_.WaitForMessage(message, kPatienceMs)) {
            if (message.msg == 0x8032) {
                return manager_.TakeMsg<PCPNewCallParams>(static_cast<std::uint32_t>(message.lParam));
            }
        }
        return nullptr;
    }

    int Logged(const std::string& source, const std::string& message) const
    {
        // Counts Error lines in the log under this test's data directory. The counts add up within
        // a test, which is why the second paging failure expects 2.
        return CountLogged(home_.DataDir(), source, "Error", message);
    }

    // Members are built in this order and destroyed in reverse, so the data home outlives
    // everything that logs into it.
    ScopedDataHome home_;
    dvsim::Site site_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    dvsim::PhoneCalls calls_;
    TestWindow login_;
    TestWindow main_;
    PhoneControlCBMgr manager_;
    PhoneControl control_;
};

TEST_F(StationCallAppE2ETest, CreateCallGoesOffHookWithAnOwnCallId)
{
    Authenticate();
    StationCallApp appearance("ca1", "Line 1");
    const auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(appearance.CreateCall());

    const auto frame = DialReceived(since);
    ASSERT_TRUE(frame);
    const std::uint32_t callId = frame->Number(tag::kCallId).value_or(0);
    EXPECT_TRUE(IsOwnCallId(callId)) << std::hex << callId;
    EXPECT_EQ(frame->Text(tag::kAppearance), "ca1");
    // Nothing to dial and no name: a plain off-hook.
    EXPECT_FALSE(frame->Text(tag::kNumber));
    EXPECT_FALSE(frame->Text(tag::kCallerIdName));

    auto call = NextNewCall();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->callId, callId);
    EXPECT_EQ(call->appearance, "ca1");
    // The simulator's own call table also holds the id, so the call exists on the phone side and
    // not only in the client.
    EXPECT_EQ(calls_.StateOf(callId).has_value(), true);
}

TEST_F(StationCallAppE2ETest, PagingZoneDialsItsStringOnTheOwnAppearance)
{
    Authenticate();
    const dvsim::PagingZone& zone = site_.pagingZones.front();
    PagingZone paging(zone.name, zone.dialString);
    const auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(paging.Dial());

    const auto frame = DialReceived(since);
    ASSERT_TRUE(frame);
    const std::uint32_t callId = frame->Number(tag::kCallId).value_or(0);
    EXPECT_TRUE(IsOwnCallId(callId)) << std::hex << callId;
    // A paging zone has no appearance of its own: it dials its dial string on the phone's own
    // appearance.
    EXPECT_EQ(frame->Text(tag::kAppearance), kOwnAppearance);
    EXPECT_EQ(frame->Text(tag::kNumber), zone.dialString);

    auto call = NextNewCall();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->callId, callId);
}

TEST_F(StationCallAppE2ETest, RefusedRequestsFailWithOneLogLine)
{
    StationCallApp appearance("ca1", "");
    PagingZone paging("Warehouse", "*71");
    // Not yet authenticated: the phone control refuses.
    EXPECT_FALSE(appearance.CreateCall());
    EXPECT_FALSE(paging.Dial());
    EXPECT_EQ(Logged("CallAppID", "CreateCall callApp[ca1] FAILED --not authenticated\n"), 1);
    EXPECT_EQ(Logged("PagingZone", "PagingZone::Dial() DialCallAppearance() failed\n"), 1);

    Authenticate();
    // Makes the next dial command fail with reason 5, which the log spells as an invalid call
    // state.
    calls_.FailNext(cmd::kDialCall, 5);
    EXPECT_FALSE(appearance.CreateCall());
    EXPECT_EQ(Logged("CallAppID", "CreateCall callApp[ca1] FAILED --invalid call state for command\n"), 1);
    // A reason without a text of its own reads as the unknown error.
    calls_.FailNext(cmd::kDialCall, 99);
    EXPECT_FALSE(appearance.CreateCall());
    EXPECT_EQ(Logged("CallAppID", "CreateCall callApp[ca1] FAILED --unknown but defined error\n"), 1);
    calls_.FailNext(cmd::kDialCall, 5);
    EXPECT_FALSE(paging.Dial());
    // The count is two because the paging failure logged before authentication is still counted.
    EXPECT_EQ(Logged("PagingZone", "PagingZone::Dial() DialCallAppearance() failed\n"), 2);
}

TEST(StationCallApp, OffersOnlyCreateCallAndSortsByName)
{
    ScopedDataHome home;
    StationCallApp appearance("ca1", "Line 1");
    PhoneCtrlCmdr_impl cmdr;
    // Registered for the owner dial menu, the appearance leaves exactly the mask 0x4000 available.
    cmdr.AddCmdParam(&appearance, kOwnerDialMenu, appearance.GetID());
    EXPECT_EQ(cmdr.GetAvailableCommands(), 0x4000u);

    const StationCallApp shorter("ca2", "Line");
    const StationCallApp upper("ca3", "Zed");
    const StationCallApp lower("ca4", "alpha");
    EXPECT_TRUE(StationCallApp::LessByName(shorter, appearance));
    EXPECT_FALSE(StationCallApp::LessByName(appearance, shorter));
    EXPECT_TRUE(StationCallApp::LessByName(upper, lower));  // byte order, not case-blind

    // Dial strings compare as text, not as numbers: "12" comes before "2" because '1' < '2'.
    EXPECT_TRUE(PagingZone::LessByDialString(PagingZone("b", "12"), PagingZone("a", "2")));
    EXPECT_FALSE(PagingZone::LessByDialString(PagingZone("a", "2"), PagingZone("b", "12")));
}

}  // namespace
