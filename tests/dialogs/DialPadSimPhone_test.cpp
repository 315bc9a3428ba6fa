// The dial pad against the simulated desk phone: an outgoing call that starts dialling opens the
// pad, every key goes out as exactly one speed-dial frame, the release button ends the call, and
// the end closes the pad. A small viewer of the my-calls model stands in for the my-calls pane's
// messages to the manager.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/presentation/dialogs/DialPadMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"
#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/support/MyCallsDispatch.h"
#include "tests/support/SimPhoneLink.h"

namespace {

namespace cmd = dvsim::phonecmd;
namespace tag = dvsim::phonetag;

// The phone's call state while the user keys in digits.
constexpr std::uint8_t kCapturingDigits = 3;

// What the my-calls pane tells the dial pad manager: a dialling call is selected and opens the pad.
class PaneStandIn : public MyCallsViewer {
public:
    explicit PaneStandIn(DialPadMgr& mgr) : mgr_(mgr) {}
    void CallAdded(MyCall& call) override { Tell(call); }
    void CallChanged(MyCall& call) override { Tell(call); }
    void CallRemoved(MyCall& call) override { mgr_.OnCallRemoved(call.GetCallId()); }

private:
    void Tell(MyCall& call)
    {
        if (call.IsOutboundDialing() && !mgr_.IsOpen())
            cmdr_->AddCmdParam(&call, kOwnerMyCalls, call.GetID());
        mgr_.OnCallChanged(call.GetCallId(), call.IsOutboundDialing());
    }
    DialPadMgr& mgr_;
    PhoneCtrlCmdr cmdr_;
};

class DialPadSimTest : public ::testing::Test {
protected:
    DialPadSimTest() { ServerTimeDiff::Initialize(); }
    ~DialPadSimTest() override
    {
        if (myCalls_) {
            myCalls_->RemoveViewer(&pane_);
            myCalls_->Clear();
        }
        ServerTimeDiff::Uninitialize();
    }

    // Hands the phone's reports to the model until done() holds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto dispatch = [this](const TestWindow::Msg& message) {
            Dispatch(message.msg, static_cast<std::uint32_t>(message.lParam));
        };
        return phone_.Main().DispatchUntil(done, dispatch, std::chrono::milliseconds(SimPhoneLink::kPatienceMs));
    }

    void Dispatch(std::uint32_t msg, std::uint32_t id) { DispatchToMyCalls(phone_.Manager(), *myCalls_, msg, id); }

    LoginDialogsEnv env_;
    SimPhoneLink phone_;
    PhoneCtrlCmdr cmdr_;
    QWidget owner_;
    DialPadMgr mgr_{&owner_, [] { return std::string("9"); }};
    PaneStandIn pane_{mgr_};
    std::unique_ptr<MyCallsMaster> myCalls_;
};

TEST_F(DialPadSimTest, DiallingCallOpensThePadKeysGoOutOnceAndReleaseClosesIt)
{
    phone_.Authenticate();
    myCalls_ = std::make_unique<MyCallsMaster>();
    myCalls_->AddViewer(&pane_);

    StationCallApp appearance("ca1", "");
    ASSERT_TRUE(appearance.CreateCall());
    ASSERT_TRUE(PumpUntil([&] { return myCalls_->Count() == 1; }));
    EXPECT_FALSE(mgr_.IsOpen()) << "a call that is not dialling yet";

    // The phone starts taking digits: the pad opens for the call.
    const auto dial = phone_.WaitForFrame(cmd::kDialCall, {});
    ASSERT_TRUE(dial);
    const std::uint32_t callId = dial->Number(tag::kCallId).value_or(0);
    ASSERT_TRUE(phone_.SetCallState(callId, kCapturingDigits));
    ASSERT_TRUE(PumpUntil([&] { return mgr_.IsOpen(); }));
    EXPECT_EQ(mgr_.CallId(), callId);
    TDialPadForm* form = mgr_.Form();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));

    const auto since = std::chrono::steady_clock::now();
    QTest::keyClick(form, Qt::Key_1);
    QTest::mouseClick(form->Key('2'), Qt::LeftButton);
    QTest::keyClick(form, Qt::Key_3, Qt::ShiftModifier);
    // Each key's frame is written before its command returns.
    std::vector<std::string> digits;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return phone_.Received(cmd::kSpeedDial, since) == 3; }, SimPhoneLink::kPatienceMs));
    for (const dvsim::PhoneFrame& frame : phone_.FramesOf(cmd::kSpeedDial, since)) {
        digits.push_back(frame.Text(tag::kNumber).value_or("?"));
        EXPECT_EQ(frame.Number(tag::kCallId), callId);
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"1", "2", "#"}));
    EXPECT_EQ(form->DisplayText(), QStringLiteral("12#_"));
    Snapshot(*form, "dial_pad_sim_dialling");

    // Release ends the call on the phone; its end closes the pad.
    QPointer<TDialPadForm> watched = form;
    QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("releaseButton")), Qt::LeftButton);
    ASSERT_TRUE(phone_.WaitForFrame(cmd::kEndCall, since));
    ASSERT_TRUE(PumpUntil([&] { return myCalls_->Count() == 0; }));
    EXPECT_FALSE(mgr_.IsOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, SimPhoneLink::kPatienceMs));
    EXPECT_EQ(phone_.Received(cmd::kSpeedDial, since), 3u) << "no key went out twice";
}

}  // namespace
