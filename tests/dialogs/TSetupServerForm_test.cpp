// The server setup: what OK accepts and refuses (message and focus), what the dialog opens with,
// the quads' typing, and a server search that fills the quads.
#include "pc_clients/dorvane/presentation/dialogs/TSetupServerForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tools/sim/BlfServer.h"

namespace {

// The fixture keeps env_ for the whole test. Each test opens its own forms, shown, so visibility
// and focus can be checked.
class SetupServerTest : public ::testing::Test {
protected:
    // Builds the dialog with no parent and a stored address, remote flag and key, then shows it.
    // The returned pointer owns the dialog, so it is destroyed at the end of each loop pass or
    // test.
    std::unique_ptr<TSetupServerForm> Open(const std::string& address, bool remote = false, const std::string& key = "")
    {
        auto form = std::make_unique<TSetupServerForm>(nullptr, false, address, remote, key);
        form->show();
        return form;
    }

    // Element i goes into the field named "edQuad" + (i + 1), for example quads[0] into edQuad1.
    // setText is used, so no typing rules run.
    static void SetQuads(TSetupServerForm& form, const std::array<const char*, 4>& quads)
    {
        for (std::size_t i = 0; i < quads.size(); ++i)
            Part<QLineEdit>(form, ("edQuad" + std::to_string(i + 1)).c_str())->setText(QString::fromLatin1(quads[i]));
    }

    LoginDialogsEnv env_;
};

// processEvents lets the layout settle before sizes and positions are read. mapTo gives each
// part's corner in the form's coordinates, so the rectangles can be compared with form->rect().
TEST_F(SetupServerTest, OpensAtItsClientSizeWithEveryPartInside)
{
    const auto form = Open("10.0.0.2", true, "key");
    QApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(TSetupServerForm::kClientWidth, TSetupServerForm::kClientHeight));
    // If the layout needed more height than kClientHeight, the fixed size would clip its lowest
    // parts.
    EXPECT_LE(form->layout()->minimumSize().height(), TSetupServerForm::kClientHeight);
    for (const char* name : {"grpServerIP", "grpRemote", "lbError", "btnOk", "btnCancel"}) {
        SCOPED_TRACE(name);
        const QWidget* part = Part<QWidget>(*form, name);
        const QRect inForm(part->mapTo(form.get(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(form->rect().contains(inForm)) << inForm.y() << "+" << inForm.height();
    }
    Snapshot(*form, "setup_server_client_size");
}

// message and focus hold a shipped text key and a widget name. Both are null when the case must be
// accepted.
struct OkCase {
    const char* name;
    std::array<const char*, 4> quads;
    bool remote;
    const char* key;
    const char* message;  // null: accepted
    const char* focus;
};

TEST_F(SetupServerTest, OkRefusesWhatCannotBeAServerWithItsMessageAndFocus)
{
    const OkCase cases[] = {
        {"empty first quad", {"", "0", "0", "2"}, false, "", "SVRSET_InvalidIP_Error", "edQuad1"},
        {"empty third quad before a wrong first",
         {"300", "0", "", "2"},
         false,
         "",
         "SVRSET_InvalidIP_Error",
         "edQuad3"},
        {"empty fourth quad", {"10", "0", "0", ""}, false, "", "SVRSET_InvalidIP_Error", "edQuad4"},
        {"quad above 255", {"300", "0", "0", "2"}, false, "", "SVRSET_InvalidIP_Error", "edQuad1"},
        {"quad above 255 at the end", {"10", "0", "0", "256"}, false, "", "SVRSET_InvalidIP_Error", "edQuad1"},
        {"broadcast", {"255", "255", "255", "255"}, false, "", "SVRSET_InvalidIP_Error", "edQuad1"},
        {"leading zero", {"10", "0", "010", "2"}, false, "", "SVRSET_InvalidIP_Error", "edQuad1"},
        {"remote without key", {"10", "0", "0", "2"}, true, "", "SVRSET_NoKey_Error", "edPlugNPlay"},
        {"remote with key", {"10", "0", "0", "2"}, true, "k", nullptr, nullptr},
        {"local without key", {"192", "168", "1", "20"}, false, "", nullptr, nullptr},
        {"zeros", {"0", "0", "0", "0"}, false, "", nullptr, nullptr},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty stored address, so only the typed quads decide.
        auto form = Open("");
        SetQuads(*form, c.quads);
        Part<QCheckBox>(*form, "ckRemote")->setChecked(c.remote);
        Part<QLineEdit>(*form, "edPlugNPlay")->setText(QString::fromLatin1(c.key));
        // A real click runs the form's own check on OK.
        QTest::mouseClick(Part<QPushButton>(*form, "btnOk"), Qt::LeftButton);
        if (c.message == nullptr) {
            EXPECT_EQ(form->result(), QDialog::Accepted);
            EXPECT_TRUE(LabelText(*form, "lbError").isEmpty());
            EXPECT_EQ(form->GetServerAddress(),
                      std::string(c.quads[0]) + "." + c.quads[1] + "." + c.quads[2] + "." + c.quads[3]);
            EXPECT_EQ(form->IsRemote(), c.remote);
            EXPECT_EQ(form->GetPlugNPlayKey(), c.key);
        } else {
            // A refusal leaves the dialog open, shows the shipped text for the message key and
            // moves the focus as listed.
            EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
            EXPECT_EQ(LabelText(*form, "lbError"), Shipped(c.message));
            EXPECT_EQ(FocusName(*form), c.focus);
        }
    }
}

TEST_F(SetupServerTest, AnAddressStoredBeforeTheMissingKeyStaysStored)
{
    // The address is valid but the key is empty in remote mode, so OK must refuse for the key.
    auto form = Open("10.0.0.9", true, "");
    QTest::mouseClick(Part<QPushButton>(*form, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(LabelText(*form, "lbError"), Shipped("SVRSET_NoKey_Error"));
    Snapshot(*form, "setup_server_no_key");
    SetQuads(*form, {"10", "0", "0", "7"});
    QTest::mouseClick(Part<QPushButton>(*form, "btnOk"), Qt::LeftButton);
    // The second OK stores the new address before it refuses again for the missing key.
    EXPECT_EQ(form->GetServerAddress(), "10.0.0.7");
    EXPECT_FALSE(form->result() == QDialog::Accepted);
}

// The address given to the dialog at open, and the four quads it must show for it.
struct OpenCase {
    const char* stored;
    std::array<const char*, 4> quads;
};

TEST_F(SetupServerTest, OpensWithTheStoredValuesOrFourEmptyQuads)
{
    // Only a well-formed address is split into the quads. Empty, broadcast, three-part and
    // leading-zero addresses all open with four empty quads.
    const OpenCase cases[] = {
        {"192.168.10.7", {"192", "168", "10", "7"}},
        {"", {"", "", "", ""}},
        {"255.255.255.255", {"", "", "", ""}},
        {"10.0.0", {"", "", "", ""}},
        {"010.0.0.1", {"", "", "", ""}},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.stored);
        auto form = Open(c.stored, true, "secret-key");
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Part<QLineEdit>(*form, ("edQuad" + std::to_string(i + 1)).c_str())->text(),
                      QString::fromLatin1(c.quads[i]));
        }
        // Whatever address is shown, the focus starts in edQuad1, and the remote flag and key are
        // kept as given.
        EXPECT_EQ(FocusName(*form), "edQuad1");
        EXPECT_TRUE(Part<QCheckBox>(*form, "ckRemote")->isChecked());
        EXPECT_EQ(form->GetPlugNPlayKey(), "secret-key");
    }
}

TEST_F(SetupServerTest, TheKeyIsHiddenUnlessShownAndUsableOnlyInRemoteMode)
{
    // Opened local, the key field is masked and disabled.
    auto form = Open("10.0.0.2", false, "abc");
    auto* key = Part<QLineEdit>(*form, "edPlugNPlay");
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(key->isEnabled());
    // A real click on ckRemote enables the key field. Checking ckShowKey switches it to readable
    // echo.
    QTest::mouseClick(Part<QCheckBox>(*form, "ckRemote"), Qt::LeftButton);
    EXPECT_TRUE(key->isEnabled());
    Part<QCheckBox>(*form, "ckShowKey")->setChecked(true);
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
    Snapshot(*form, "setup_server_key_shown");
    // Unchecked Remote still hands the key back; the login decides not to keep it.
    QTest::mouseClick(Part<QCheckBox>(*form, "ckRemote"), Qt::LeftButton);
    EXPECT_FALSE(key->isEnabled());
    EXPECT_EQ(form->GetPlugNPlayKey(), "abc");
}

TEST_F(SetupServerTest, ADotMovesToTheNextQuadAndAnyKeyEmptiesTheError)
{
    auto form = Open("");
    // Activating the window lets focus moves from typing be seen by FocusName.
    form->activateWindow();
    // OK with four empty quads fills the error label, which the first typed key must empty.
    QTest::mouseClick(Part<QPushButton>(*form, "btnOk"), Qt::LeftButton);
    ASSERT_FALSE(LabelText(*form, "lbError").isEmpty());
    // The dot does not stay in edQuad1. It sends the next keys to edQuad2, and the same holds for
    // each following quad.
    QTest::keyClicks(Part<QLineEdit>(*form, "edQuad1"), "10.");
    EXPECT_TRUE(LabelText(*form, "lbError").isEmpty());
    QTest::keyClicks(Part<QLineEdit>(*form, "edQuad2"), "1.");
    QTest::keyClicks(Part<QLineEdit>(*form, "edQuad3"), "255.");
    // In edQuad4 the dot is dropped and the digits around it stay, giving "91".
    QTest::keyClicks(Part<QLineEdit>(*form, "edQuad4"), "9.1");
    EXPECT_EQ(Part<QLineEdit>(*form, "edQuad1")->text(), "10");
    EXPECT_EQ(Part<QLineEdit>(*form, "edQuad2")->text(), "1");
    EXPECT_EQ(Part<QLineEdit>(*form, "edQuad3")->text(), "255");
    EXPECT_EQ(Part<QLineEdit>(*form, "edQuad4")->text(), "91") << "the last quad takes no dot";
    EXPECT_EQ(FocusName(*form), "edQuad4");
    // Only the "1" fits; the "2" would be a fourth digit.
    QTest::keyClicks(Part<QLineEdit>(*form, "edQuad4"), "12");
    EXPECT_EQ(Part<QLineEdit>(*form, "edQuad4")->text(), "911") << "three digits at most";
}

TEST_F(SetupServerTest, CancelKeepsNothing)
{
    auto form = Open("10.0.0.2");
    // The quads change on screen only. Cancel must leave the stored address as it was opened.
    SetQuads(*form, {"10", "0", "0", "3"});
    QTest::mouseClick(Part<QPushButton>(*form, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(form->GetServerAddress(), "10.0.0.2");
}

TEST_F(SetupServerTest, AServerFoundBySearchFillsTheQuadsAndWaitsForOk)
{
    auto form = Open("10.0.0.2");
    // With port 0 the search's port is known only once it listens. The test therefore waits for a
    // nonzero SearchPort before aiming the beacon there.
    form->SetSearchPort(0);
    QTest::mouseClick(Part<QPushButton>(*form, "btnSearch"), Qt::LeftButton);
    TSvrSearchForm* search = form->SearchForm();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->SearchPort() != 0; }, 10000));

    dvsim::BlfServerOptions options;
    options.address = "127.0.0.91";
    options.beaconAddress = "127.0.0.91";
    options.beaconPort = search->SearchPort();
    dvsim::BlfServer server({}, options);
    server.Start();
    ASSERT_TRUE(server.SendBeacon());
    auto* ok = Part<QPushButton>(*search, "btnOk");
    // The search's OK button appears only after it has detected the beacon.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isVisible(); }, 10000));
    QTest::mouseClick(ok, Qt::LeftButton);
    // Accepting the search makes the setup form drop it. That happens through events, hence the
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->SearchForm() == nullptr; }, 10000));

    // Only the first and last quads are checked, and the focus moves to the setup's OK.
    EXPECT_EQ(Part<QLineEdit>(*form, "edQuad1")->text(), "127");
    EXPECT_EQ(Part<QLineEdit>(*form, "edQuad4")->text(), "91");
    EXPECT_EQ(FocusName(*form), "btnOk");
    EXPECT_EQ(form->GetServerAddress(), "10.0.0.2") << "only OK validates and stores";
    QTest::mouseClick(Part<QPushButton>(*form, "btnOk"), Qt::LeftButton);
    // OK checks and stores the address the search filled in.
    EXPECT_EQ(form->GetServerAddress(), "127.0.0.91");
}

}  // namespace
