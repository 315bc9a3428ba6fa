// The my-calls pane against the simulated desk phone: an outgoing call that starts dialling is
// selected and announced to the main window, whose dial pad manager then opens the pad for it;
// once connected, the call dragged from the pane onto an extension row is transferred there.
#include <gtest/gtest.h>

#include <QDrag>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/presentation/dialogs/DialPadMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"
#include "pc_clients/dorvane/presentation/frames/MyCallsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/TMyCallsFrame.h"
#include "pc_clients/dorvane/presentation/gui/WindowMessageBinding.h"
#include "tests/frames/FramesTestEnv.h"
#include "tests/frames/PhoneExtsFrameKit.h"
#include "tests/support/MyCallsDispatch.h"
#include "tests/support/SimPhoneLink.h"
#include "tests/support_qt/Artefacts.h"
#include "tests/support_qt/QtWaitUntil.h"

namespace {

namespace cmd = dvsim::phonecmd;
namespace tag = dvsim::phonetag;

constexpr std::uint8_t kActive = 2;
constexpr std::uint8_t kCapturingDigits = 3;

class MyCallsFrameSimTest : public FramesTest {
protected:
    MyCallsFrameSimTest() { ServerTimeDiff::Initialize(); }
    ~MyCallsFrameSimTest() override
    {
        if (myCalls_) {
            myCalls_->RemoveViewer(frame_.get());
            frame_->Stop();
            myCalls_->Clear();
        }
        ServerTimeDiff::Uninitialize();
    }

    // Hands the phone's reports to the model, and the window's own messages to the main window
    // stand-in, until done() holds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // Short waits for the phone's reports, so that the window's own messages are not kept waiting.
        static constexpr std::chrono::milliseconds kReportWait{20};
        const auto takeReport = [this](std::chrono::milliseconds left) {
            TestWindow::Msg message;
            if (phone_.Main().WaitForMessage(message, static_cast<int>(std::min(left, kReportWait).count())))
                Dispatch(message.msg, static_cast<std::uint32_t>(message.lParam));
        };
        return WaitUntilProcessingEvents(done, std::chrono::milliseconds(SimPhoneLink::kPatienceMs), takeReport);
    }

    void Dispatch(std::uint32_t msg, std::uint32_t id) { DispatchToMyCalls(phone_.Manager(), *myCalls_, msg, id); }

    SimPhoneLink phone_;
    QWidget owner_;
    DialPadMgr mgr_{&owner_, [] { return std::string("9"); }};
    // The main window's dispatch of the pane's messages, as the main window will do it.
    WindowMessageBinding mainWindow_{[this](std::uint32_t msg, platform::WPARAM, platform::LPARAM lParam) {
        mgr_.HandleMessage(msg, lParam, true);
        return platform::LRESULT{0};
    }};
    std::unique_ptr<TMyCallsFrame> frame_;
    std::unique_ptr<MyCallsMaster> myCalls_;
};

TEST_F(MyCallsFrameSimTest, DiallingCallOpensThePadAndTheCallDraggedOntoAnExtensionIsTransferred)
{
    phone_.Authenticate();
    myCalls_ = std::make_unique<MyCallsMaster>();
    frame_ = std::make_unique<TMyCallsFrame>(nullptr, &mgr_, mainWindow_.Handle(), QtDialogTimers(), false);
    frame_->resize(345, 200);
    frame_->show();
    frame_->Start();
    myCalls_->AddViewer(frame_.get());

    StationCallApp appearance("ca1", "");
    ASSERT_TRUE(appearance.CreateCall());
    ASSERT_TRUE(PumpUntil([&] { return frame_->GetRowCount() == 1; }));
    EXPECT_FALSE(mgr_.IsOpen()) << "a call that is not dialling yet";

    // The phone starts taking digits: the pane selects the call and the pad opens for it.
    const auto dial = phone_.WaitForFrame(cmd::kDialCall, {});
    ASSERT_TRUE(dial);
    const std::uint32_t callId = dial->Number(tag::kCallId).value_or(0);
    ASSERT_TRUE(phone_.SetCallState(callId, kCapturingDigits));
    ASSERT_TRUE(PumpUntil([&] { return mgr_.IsOpen(); }));
    EXPECT_EQ(mgr_.CallId(), callId);
    ASSERT_EQ(frame_->GetRowCount(), 1);
    EXPECT_TRUE(frame_->GetRow(0).IsSelected());
    SaveArtefact(*frame_, "my_calls_sim_dialling");

    // The call connects: the pad closes, and the call dragged onto an extension is transferred.
    ASSERT_TRUE(phone_.SetCallState(callId, kActive));
    ASSERT_TRUE(PumpUntil([&] {
        const MyCall* call = myCalls_->FindCall(callId);
        return call != nullptr && call->GetDisplayState() == MyCall::kDisplayActive;
    }));
    EXPECT_FALSE(mgr_.IsOpen());
    ExtensionDropTarget target;

    const auto since = std::chrono::steady_clock::now();
    std::unique_ptr<QDrag> drag(frame_->MakeCallDrag(frame_->GetCallRow(0)));
    ASSERT_TRUE(target.Pane().DropAt(target.OnRow(), drag->source(), drag->mimeData()));
    const auto transfer = phone_.WaitForFrame(cmd::kTransferCall, since);

    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->Number(tag::kCallId), callId);
    EXPECT_EQ(transfer->Text(tag::kNumber), "202");
}

}  // namespace
