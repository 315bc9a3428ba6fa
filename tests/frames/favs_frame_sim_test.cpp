// The favourites pane against the simulated desk phone: a call of the user's own dropped on a
// favourite extension is blind-transferred to it, and a favourite external number, dialled from
// its popup or by a double click, makes the phone dial the number behind the line-access plan.
#include <gtest/gtest.h>

#include <QAction>
#include <QDrag>
#include <QMenu>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/ExternalNum.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/frames/TFavsFrame.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "platform/BootClock.h"
#include "tests/frames/FramesTestEnv.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

namespace {

// One call id serves three places: the simulated incoming call, the MyCall report and the drag.
// This lets the transfer frame be matched against it.
constexpr std::uint32_t kCall = 0x00B00031;
// Dialled external numbers carry this prefix, so "5551234" is expected as "95551234".
constexpr const char* kLineAccessPlan = "9";
// This is the longest any test waits for a frame to reach the simulated phone.
constexpr auto kPatience = std::chrono::milliseconds(10000);

class FavsFrameSimTest : public FramesTest {
protected:
    // The handset the phone simulates and the credentials it checks both come from the site's
    // first handset.
    FavsFrameSimTest()
        : site_(SmallSiteWithPhonesAt("127.0.31.2")),
          phone_(site_.handsets.front()),
          auth_(dvsim::PhoneAuth::ForHandset(site_, site_.handsets.front()))
    {
        ServerTimeDiff::Initialize();
        // The external numbers read the line-access plan when they are made.
        MapConfigSource source = MinimalConfig();
        source.values["LineAccessPlan"] = kLineAccessPlan;
        // Load must return 0. The line-access plan has to be in the configuration before any
        // ExternalNum is made.
        EXPECT_EQ(config_->Load(source, "user", "digest", "127.0.7.1", false, ""), 0);
        // The simulated phone is started before the manager and control are wired up, so
        // Authenticate has a phone to reach.
        StartDeskPhone(phone_, auth_, calls_);
        manager_.SetLoginWindow(login_.Handle());
        manager_.SetMainWindow(main_.Handle());
        control_->SetCallback(&manager_);
        frame_.resize(420, 200);
        frame_.Start();
    }

    // Teardown runs in the reverse order of the constructor: the frame stops first, the callback
    // is cleared before the connection drops, and the phone stops before the configuration is
    // cleared and ServerTimeDiff is uninitialized.
    ~FavsFrameSimTest() override
    {
        frame_.Stop();
        control_->ClearCallback();
        control_->Disconnect();
        phone_.Stop();
        config_->Clear();
        ServerTimeDiff::Uninitialize();
    }

    void Authenticate() { AuthenticateAtDeskPhone(control_, site_, phone_, login_, manager_); }

    // The favourites as the manager hands them to the pane.
    void ShowFavourites()
    {
        std::vector<PhoneExt*> phoneExts;
        for (const auto& phoneExt : phoneExts_)
            phoneExts.push_back(phoneExt.get());
        std::vector<ExternalNum*> externalNums;
        for (const auto& number : externalNums_)
            externalNums.push_back(number.get());
        // FavsChanged takes five lists. These tests fill only the extensions and the external
        // numbers and pass the other three empty.
        frame_.FavsChanged(phoneExts, {}, {}, {}, externalNums);
    }

    // The dial frame the phone received for the number, when one comes.
    std::optional<dvsim::PhoneFrame> WaitForDialOf(const std::string& number)
    {
        // This matches a received frame only if it has the dial code and its number text equals
        // the full expected number, plan prefix included.
        const auto received = phone_.Received().WaitFor(
            [&](const dvsim::ReceivedPhoneFrame& f) {
                return f.frame && f.frame->code == dvsim::phonecmd::kDialCall &&
                       f.frame->Text(dvsim::phonetag::kNumber) == number;
            },
            kPatience);
        // This is nullopt when no matching frame arrived within kPatience.
        return received ? received->frame : std::nullopt;
    }

    ServerConfig config_;
    dvsim::Site site_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    dvsim::PhoneCalls calls_;
    TestWindow login_;
    TestWindow main_;
    PhoneControlCBMgr manager_;
    PhoneControl control_;
    std::vector<std::unique_ptr<PhoneExt>> phoneExts_;
    std::vector<std::unique_ptr<ExternalNum>> externalNums_;
    // The frame is declared last, so it is destroyed before the favourites it shows.
    TFavsFrame frame_{nullptr};
};

TEST_F(FavsFrameSimTest, AnOwnCallDroppedOnAFavouriteExtensionIsBlindTransferredToIt)
{
    Authenticate();
    // The incoming call uses appearance "ca1" from 305, Dana; the report below repeats these
    // values.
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
    // The report's mark is taken from the boot clock.
    report.mark = platform::BootClockSeconds();
    auto call = std::make_unique<MyCall>(report, nullptr);
    commander_->AddCmdParam(call.get(), kOwnerMyCalls, call->GetID());

    // Another favourite beside it, so the drop has to find the right row.
    phoneExts_.push_back(std::make_unique<PhoneExt>(site_.extensions[1].name, "", site_.extensions[1].extension));
    // The second extension favourite, extensions[2], is the target, so its number is what the
    // transfer frame must carry.
    phoneExts_.push_back(std::make_unique<PhoneExt>(site_.extensions[2].name, "", site_.extensions[2].extension));
    externalNums_.push_back(std::make_unique<ExternalNum>("Taxi", "5551234"));
    ShowFavourites();
    const PhoneExt* target = phoneExts_[1].get();

    // The drag as the my-calls row starts it, dropped on the target's row.
    QObject myCallsRow;
    // The drag carries kCall, with myCallsRow as its source object.
    const std::unique_ptr<QDrag> drag(MyCallsDragObj::Create(&myCallsRow, kCall));
    ASSERT_NE(frame_.RowOf(target), nullptr);
    const QPoint onTarget = frame_.RowOf(target)->GetRect().center();
    // CanDropAt must accept the drop before DropAt is tried, at the centre of the target's row.
    ASSERT_TRUE(frame_.CanDropAt(onTarget, &myCallsRow, drag->mimeData()));
    ASSERT_TRUE(frame_.DropAt(onTarget, &myCallsRow, drag->mimeData()));

    // The transfer is read from the frames the phone received, waiting up to kPatience.
    const auto transfer = phone_.Received().WaitForCode(dvsim::phonecmd::kTransferCall, kPatience);
    ASSERT_TRUE(transfer && transfer->frame);
    EXPECT_EQ(transfer->frame->Number(dvsim::phonetag::kCallId), kCall);
    EXPECT_EQ(transfer->frame->Text(dvsim::phonetag::kNumber), site_.extensions[2].extension);
    // A blind transfer names only the call being moved, so it carries no second call id.
    EXPECT_FALSE(transfer->frame->Number(dvsim::phonetag::kTransferCallId)) << "blind: no second call";
    call.reset();
}

TEST_F(FavsFrameSimTest, AFavouriteExternalNumberDialsThroughTheLineAccessPlan)
{
    Authenticate();
    externalNums_.push_back(std::make_unique<ExternalNum>("Taxi", "5551234"));
    // This number includes * and #, and the dial must still be the plan plus the full text,
    // "9*5550000#".
    externalNums_.push_back(std::make_unique<ExternalNum>("Florist", "*5550000#"));
    ShowFavourites();

    struct Case {
        const char* route;
        const ExternalNum* number;
        void (*act)(TFavsFrame& frame, QPoint onRow);
    };
    const Case cases[] = {
        {"popup Dial", externalNums_[0].get(),
         [](TFavsFrame& frame, QPoint onRow) {
             // The popup is opened at the row and its global position. It must hold exactly one
             // visible action, which is triggered and then the popup is closed.
             ASSERT_TRUE(frame.PopupAt(onRow, frame.mapToGlobal(onRow)));
             QMenu* popup = frame.GetPopup();
             ASSERT_NE(popup, nullptr);
             ASSERT_EQ(popup->actions().size(), 1);
             ASSERT_TRUE(popup->actions().at(0)->isVisible());
             popup->actions().at(0)->trigger();
             popup->close();
         }},
        {"double click", externalNums_[1].get(), [](TFavsFrame& frame, QPoint onRow) { frame.DoubleClickAt(onRow); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        ASSERT_NE(frame_.RowOf(c.number), nullptr);
        c.act(frame_, frame_.RowOf(c.number)->GetRect().center());
        // The expected dial is the plan followed by the favourite's number, for example "95551234"
        // for the first case.
        const auto dial = WaitForDialOf(kLineAccessPlan + c.number->GetNumber());
        ASSERT_TRUE(dial.has_value()) << "the phone dials the plan and the number";
        // The dial must be on the appearance of the user's own phone.
        EXPECT_EQ(dial->Text(dvsim::phonetag::kAppearance), OwnAppearanceName()) << "on the own phone's appearance";
    }
}

}  // namespace
