// The dial pad window and its manager offscreen, with a stand-in call selected on the real phone
// commander: keys by mouse and keyboard, refused keys, the paste menu, the release button, and when
// the manager opens and closes pads.
#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/DialString.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/presentation/dialogs/DialPadMgr.h"
#include "pc_clients/dorvane/presentation/gui/DialPadParams.h"
#include "tests/dialogs/LoginDialogsTestKit.h"

namespace {

// A call that takes digits and can be ended; it sends, or refuses, what the pad hands it, and marks
// the dial string as the real call does.
class PadCall : public CommandParam {
public:
    bool CanSpeedDial() const override { return dialable_; }
    bool CanEnd() const override { return true; }
    bool SpeedDial(CommandParam& digits) override
    {
        auto& dialString = dynamic_cast<DialString&>(digits);
        received_.push_back(dialString.GetDigits());
        dialString.SetOutcome(phoneTakes_ ? DialString::Outcome::kSent : DialString::Outcome::kRefused);
        return phoneTakes_;
    }
    bool End() override
    {
        ++ends_;
        return true;
    }

    std::vector<std::string> received_;
    int ends_ = 0;
    bool phoneTakes_ = true;
    bool dialable_ = true;
};

class DialPadTest : public ::testing::Test {
protected:
    DialPadTest() { cmdr_->AddCmdParam(&call_, kOwnerMyCalls, call_.GetID()); }
    ~DialPadTest() override { cmdr_->RemoveCmdParam(&call_, kOwnerMyCalls, call_.GetID()); }

    std::unique_ptr<TDialPadForm> Show(const std::string& accessCode = "9")
    {
        auto form = std::make_unique<TDialPadForm>(nullptr, accessCode);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    static void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    LoginDialogsEnv env_;
    PhoneCtrlCmdr cmdr_;
    PadCall call_;
};

TEST_F(DialPadTest, TypedKeysGoOutOneCommandEachInOrder)
{
    auto form = Show();
    EXPECT_EQ(form->DisplayText(), QStringLiteral("_"));
    EXPECT_EQ(form->windowTitle(), Shipped("DLPAD_Caption"));

    QTest::keyPress(form.get(), Qt::Key_1);
    EXPECT_TRUE(form->IsKeyPressed('1'));
    EXPECT_TRUE(call_.received_.empty()) << "a key goes out when it is released";
    QTest::keyRelease(form.get(), Qt::Key_1);
    EXPECT_FALSE(form->IsKeyPressed('1'));
    QTest::keyClick(form.get(), Qt::Key_2);
    QTest::keyPress(form.get(), Qt::Key_3, Qt::ShiftModifier);
    EXPECT_TRUE(form->IsKeyPressed('#'));
    QTest::keyRelease(form.get(), Qt::Key_3, Qt::ShiftModifier);
    QTest::keyClick(form.get(), Qt::Key_Asterisk, Qt::KeypadModifier);
    QTest::keyClick(form.get(), Qt::Key_A);  // not a pad key

    EXPECT_EQ(call_.received_, (std::vector<std::string>{"1", "2", "#", "*"}));
    EXPECT_EQ(form->Number(), "12#*");
    EXPECT_EQ(form->DisplayText(), QStringLiteral("12#*_"));
    // The commander let go of the dial string after each digit: the call alone is selected.
    EXPECT_NE(cmdr_->GetAvailableCommands() & kCmdrSpeedDial, 0u);
    Snapshot(*form, "dial_pad_typed");
}

TEST_F(DialPadTest, MouseButtonsOnAKey)
{
    auto form = Show();
    DialPadKey* five = form->Key('5');
    ASSERT_NE(five, nullptr);
    QTest::mousePress(five, Qt::LeftButton);
    EXPECT_TRUE(form->IsKeyPressed('5'));
    Snapshot(*form, "dial_pad_key_pressed");
    QTest::mouseRelease(five, Qt::LeftButton);
    EXPECT_FALSE(form->IsKeyPressed('5'));

    // A right-button release sends without the pressed picture.
    QTest::mousePress(form->Key('0'), Qt::RightButton);
    EXPECT_FALSE(form->IsKeyPressed('0'));
    QTest::mouseRelease(form->Key('0'), Qt::RightButton);
    EXPECT_EQ(call_.received_, (std::vector<std::string>{"5", "0"}));
}

TEST_F(DialPadTest, RefusedKeysShowAsRefused)
{
    auto form = Show();
    QTest::keyClick(form.get(), Qt::Key_4);

    call_.phoneTakes_ = false;
    QTest::keyClick(form.get(), Qt::Key_5);
    EXPECT_EQ(call_.received_, (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(form->Number(), "4");
    EXPECT_TRUE(form->ShowsRefusal());
    EXPECT_EQ(form->DisplayText(), Shipped("DLPAD_Refused") + QStringLiteral(" 5"));
    Snapshot(*form, "dial_pad_refused");

    // A call that cannot take digits: the commander is not even asked, and keeps only the call.
    call_.phoneTakes_ = true;
    call_.dialable_ = false;
    cmdr_->RemoveCmdParam(&call_, kOwnerMyCalls, call_.GetID());
    cmdr_->AddCmdParam(&call_, kOwnerMyCalls, call_.GetID());
    QTest::keyClick(form.get(), Qt::Key_6);
    EXPECT_EQ(call_.received_.size(), 2u);
    EXPECT_EQ(form->DisplayText(), Shipped("DLPAD_Refused") + QStringLiteral(" 6"));

    // The next key that goes out shows the number again.
    call_.dialable_ = true;
    cmdr_->RemoveCmdParam(&call_, kOwnerMyCalls, call_.GetID());
    cmdr_->AddCmdParam(&call_, kOwnerMyCalls, call_.GetID());
    QTest::keyClick(form.get(), Qt::Key_7);
    EXPECT_FALSE(form->ShowsRefusal());
    EXPECT_EQ(form->DisplayText(), QStringLiteral("47_"));
}

TEST_F(DialPadTest, NothingSelectedRefusesWithoutLeavingTheDialStringSelected)
{
    cmdr_->RemoveCmdParam(&call_, kOwnerMyCalls, call_.GetID());
    auto form = Show();
    QTest::keyClick(form.get(), Qt::Key_1);
    EXPECT_TRUE(form->ShowsRefusal());
    EXPECT_EQ(cmdr_->GetAvailableCommands(), 0u);
    // The call selected afterwards is the commander's only object.
    cmdr_->AddCmdParam(&call_, kOwnerMyCalls, call_.GetID());
    QTest::keyClick(form.get(), Qt::Key_1);
    EXPECT_EQ(call_.received_, (std::vector<std::string>{"1"}));
}

TEST_F(DialPadTest, PasteMenuItemsFollowTheClipboard)
{
    auto form = Show("9");
    QMenu* menu = form->PasteMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);

    SetClipboard(QStringLiteral("no digits here"));
    form->pasteMenuPopup();
    EXPECT_FALSE(items[0]->isVisible());
    EXPECT_FALSE(items[1]->isVisible());

    QGuiApplication::clipboard()->setMimeData(new QMimeData);  // nothing as text
    form->pasteMenuPopup();
    EXPECT_FALSE(items[0]->isVisible());

    SetClipboard(QStringLiteral("555-0123\nsecond line 77"));
    form->pasteMenuPopup();
    EXPECT_TRUE(items[0]->isVisible());
    EXPECT_TRUE(items[1]->isVisible());
    const QString paste = Shipped("DLPAD_Paste");
    EXPECT_EQ(items[0]->text(), paste + QStringLiteral(" 5550123"));
    EXPECT_EQ(items[1]->text(), paste + QStringLiteral(" 9 + 5550123"));

    items[1]->trigger();
    EXPECT_EQ(call_.received_, (std::vector<std::string>{"9", "5", "5", "5", "0", "1", "2", "3"}));
    EXPECT_EQ(form->DisplayText(), QStringLiteral("95550123_"));
    items[0]->trigger();
    EXPECT_EQ(form->Number(), "955501235550123");
}

TEST_F(DialPadTest, PasteWithoutAccessCodeAndPasteLimits)
{
    // The access code keeps only dialable characters; here none is left.
    auto form = Show(",;");
    EXPECT_EQ(form->AccessCode(), "");
    SetClipboard(QString(150, QLatin1Char('4')));
    form->pasteMenuPopup();
    const QList<QAction*> items = form->PasteMenu()->actions();
    EXPECT_EQ(items[1]->text(), Shipped("DLPAD_Paste") + QStringLiteral("  + ") + QString(100, QLatin1Char('4')));
    items[1]->trigger();
    EXPECT_EQ(call_.received_.size(), 100u);

    // Ctrl+V sends the clipboard's digits at once; a refusal stops the rest.
    call_.received_.clear();
    SetClipboard(QStringLiteral("12345"));
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(call_.received_.size(), 5u);
    call_.phoneTakes_ = false;
    QTest::keyClick(form.get(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(call_.received_.size(), 6u) << "the paste stops at the first refused key";
}

TEST_F(DialPadTest, ReleaseButtonEndsTheSelectedCall)
{
    auto form = Show();
    QWidget* release = form->findChild<QWidget*>(QStringLiteral("releaseButton"));
    ASSERT_NE(release, nullptr);
    QTest::mouseClick(release, Qt::RightButton);
    EXPECT_EQ(call_.ends_, 0);
    QTest::mouseClick(release, Qt::LeftButton);
    EXPECT_EQ(call_.ends_, 1);
}

// The manager, with a window as the pads' owner.
class DialPadMgrTest : public ::testing::Test {
protected:
    DialPadMgrTest() { owner_.resize(400, 400); }

    LoginDialogsEnv env_;
    QWidget owner_;
    DialPadMgr mgr_{&owner_, [] { return std::string("9"); }};

    void WaitClosed()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !mgr_.IsOpen(); }, 5000));
    }
};

TEST_F(DialPadMgrTest, OpensForTheFirstDiallingCallAndClosesWithIt)
{
    mgr_.OnCallAdded(7, false);
    EXPECT_FALSE(mgr_.IsOpen());
    mgr_.OnCallAdded(7, true);
    ASSERT_TRUE(mgr_.IsOpen());
    EXPECT_EQ(mgr_.CallId(), 7u);
    EXPECT_EQ(mgr_.Form()->AccessCode(), "9");
    EXPECT_EQ(mgr_.Form()->parentWidget(), &owner_);

    // A second dialling call gets no pad, and its changes close nothing.
    mgr_.OnCallAdded(8, true);
    mgr_.OnCallChanged(8, false);
    mgr_.OnCallRemoved(8);
    EXPECT_EQ(mgr_.CallId(), 7u);
    ASSERT_TRUE(mgr_.IsOpen());

    // The call connects: the pad closes and is deleted.
    QPointer<TDialPadForm> form = mgr_.Form();
    mgr_.OnCallChanged(7, false);
    WaitClosed();
    EXPECT_EQ(mgr_.CallId(), DialPadMgr::kNoCall);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));

    // The second call gets a pad only on its next change that still says dialling.
    mgr_.OnCallChanged(8, true);
    EXPECT_EQ(mgr_.CallId(), 8u);
    mgr_.OnCallRemoved(8);
    WaitClosed();
}

TEST_F(DialPadMgrTest, SwitchedOffOrClosedByTheUser)
{
    mgr_.SetEnabled(false);
    mgr_.OnCallAdded(7, true);
    mgr_.Open(7);
    EXPECT_FALSE(mgr_.IsOpen());

    mgr_.SetEnabled(true);
    mgr_.Open(7);
    ASSERT_TRUE(mgr_.IsOpen());
    QTest::keyClick(mgr_.Form(), Qt::Key_Escape);
    WaitClosed();
    mgr_.Open(9);
    EXPECT_EQ(mgr_.CallId(), 9u);
}

TEST_F(DialPadMgrTest, MessagesAreTakenActiveOrNot)
{
    auto post = [](std::uint32_t callId, bool dialing) {
        return reinterpret_cast<platform::LPARAM>(new DialPadParams{callId, static_cast<std::uint8_t>(dialing)});
    };
    // While the window is not active the records are freed (the leak check would see them) and
    // nothing opens.
    EXPECT_TRUE(mgr_.HandleMessage(DialPadParams::kCallAdded, post(5, true), false));
    EXPECT_FALSE(mgr_.IsOpen());
    EXPECT_FALSE(mgr_.HandleMessage(0x8095, 0, true));

    EXPECT_TRUE(mgr_.HandleMessage(DialPadParams::kCallAdded, post(5, true), true));
    EXPECT_TRUE(mgr_.IsOpen());
    EXPECT_TRUE(mgr_.HandleMessage(DialPadParams::kCallChanged, post(5, true), true));
    EXPECT_TRUE(mgr_.IsOpen());
    EXPECT_TRUE(mgr_.HandleMessage(DialPadParams::kCallRemoved, post(5, false), true));
    WaitClosed();
    EXPECT_TRUE(mgr_.HandleMessage(DialPadParams::kCallChanged, 0, true)) << "a message without a record";
}

TEST(DialPadMgrLife, AManagerDeletesItsOpenPad)
{
    LoginDialogsEnv env;
    QWidget owner;
    QPointer<TDialPadForm> form;
    {
        DialPadMgr mgr(&owner, [] { return std::string(); });
        mgr.Open(3);
        form = mgr.Form();
        ASSERT_FALSE(form.isNull());
    }
    EXPECT_TRUE(form.isNull());
}

}  // namespace
