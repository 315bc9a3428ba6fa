// A call of the user's own dragged onto an extension row, against the simulated desk phone: the
// drop gives the commander the transfer with the row's element on top of the call, and the phone
// receives the blind transfer to that extension.
#include <gtest/gtest.h>

#include <QDrag>
#include <chrono>
#include <memory>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "platform/BootClock.h"
#include "tests/frames/FramesTestEnv.h"
#include "tests/frames/PhoneExtsFrameKit.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

namespace {

constexpr std::uint32_t kCall = 0x00B00027;

class PhoneExtsTransferSimTest : public FramesTest {
protected:
    PhoneExtsTransferSimTest()
        : site_(SmallSiteWithPhonesAt("127.0.27.2")),
          phone_(site_.handsets.front()),
          auth_(dvsim::PhoneAuth::ForHandset(site_, site_.handsets.front()))
    {
        ServerTimeDiff::Initialize();
        StartDeskPhone(phone_, auth_, calls_);
        manager_.SetLoginWindow(login_.Handle());
        manager_.SetMainWindow(main_.Handle());
        control_->SetCallback(&manager_);
    }

    ~PhoneExtsTransferSimTest() override
    {
        control_->ClearCallback();
        control_->Disconnect();
        phone_.Stop();
        ServerTimeDiff::Uninitialize();
    }

    void Authenticate() { AuthenticateAtDeskPhone(control_, site_, phone_, login_, manager_); }

    dvsim::Site site_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    dvsim::PhoneCalls calls_;
    TestWindow login_;
    TestWindow main_;
    PhoneControlCBMgr manager_;
    PhoneControl control_;
};

TEST_F(PhoneExtsTransferSimTest, AnOwnCallDroppedOnAnExtensionRowIsBlindTransferredToIt)
{
    Authenticate();
    ASSERT_TRUE(calls_.IncomingCall(kCall, "ca1", "305", "Dana"));
    // Answered at the phone: the transfer first holds the call, which a ringing call refuses.
    ASSERT_EQ(control_->AnswerCall(kCall), 0);

    // The call as the my-calls pane lists it, answered, and selected there (owner kind 0).
    MyCall::PhoneCallReport report;
    report.callId = kCall;
    report.state = 2;
    report.appearanceId = "ca1";
    report.callerName = "Dana";
    report.callerNumber = "305";
    report.mark = platform::BootClockSeconds();
    auto call = std::make_unique<MyCall>(report, nullptr);
    commander_->AddCmdParam(call.get(), kOwnerMyCalls, call->GetID());

    ExtensionList list;
    list.AddExtension(site_.extensions[1].extension, site_.extensions[1].name);
    PhoneExt* target = list.AddExtension(site_.extensions[2].extension, site_.extensions[2].name);
    TPhoneExtsFrame frame(nullptr);
    frame.resize(400, 300);
    frame.Start();
    frame.PhoneExtsChanged(list.Pointers());

    // The drag as the my-calls row starts it, dropped on the target's row.
    QObject myCallsRow;
    const std::unique_ptr<QDrag> drag(MyCallsDragObj::Create(&myCallsRow, kCall));
    const QPoint onTarget = frame.RowOf(target)->GetRect().center();
    ASSERT_TRUE(frame.CanDropAt(onTarget, &myCallsRow, drag->mimeData()));
    ASSERT_TRUE(frame.DropAt(onTarget, &myCallsRow, drag->mimeData()));

    const auto transfer =
        phone_.Received().WaitForCode(dvsim::phonecmd::kTransferCall, std::chrono::milliseconds(10000));
    ASSERT_TRUE(transfer && transfer->frame);
    EXPECT_EQ(transfer->frame->Number(dvsim::phonetag::kCallId), kCall);
    EXPECT_EQ(transfer->frame->Text(dvsim::phonetag::kNumber), target->GetExtensionText());
    EXPECT_FALSE(transfer->frame->Number(dvsim::phonetag::kTransferCallId)) << "blind: no second call";
    call.reset();
}

}  // namespace
