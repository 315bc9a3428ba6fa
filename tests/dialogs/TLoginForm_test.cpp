// The login dialog: its checks before any request (message and focus), and whole logins against
// the simulated server and desk phones: the handset choice with the saved handset first, the
// server setup's values reaching loginInfo.ini, each server status and phone result shown with
// its message while the dialog stays usable, and the one retry after "too many connections".
#include "pc_clients/dorvane/presentation/dialogs/TLoginForm.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/common/utilities/StringUtils.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/server/SimulatedServer.h"
#include "tests/support/LogLines.h"
#include "tests/support/SimDeskPhone.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

namespace {

// Every wait in these tests gives up after this many milliseconds.
constexpr int kPatienceMs = 10000;
// The number of desk phones started. The first user may log on to all of them.
constexpr std::size_t kDeskPhones = 3;

// One simulated desk phone of the site.
struct DeskPhone {
    // The members are built in declaration order (phone, auth, calls), so all three exist before
    // StartDeskPhone uses them.
    explicit DeskPhone(const dvsim::Site& site, const dvsim::Handset& handset)
        : phone(handset), auth(dvsim::PhoneAuth::ForHandset(site, handset))
    {
        StartDeskPhone(phone, auth, calls);
    }
    // The simulator stops before its members are destroyed.
    ~DeskPhone() { phone.Stop(); }

    dvsim::PhoneSimulator phone;
    dvsim::PhoneAuth auth;
    dvsim::PhoneCalls calls;
};

// A TCP port on the phones' address where nothing answers: bound, never listening.
class DeadPort {
public:
    // The zero-initialised sockaddr asks for port 0, so the system picks a free port, and
    // getsockname reads it back. listen is never called, so no connection to this port is
    // accepted.
    explicit DeadPort(const std::string& address) : fd_(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = inet_addr(address.c_str());
        socklen_t length = sizeof at;
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length), 0);
        port_ = ntohs(at.sin_port);
    }
    // Closing the socket frees the port.
    ~DeadPort() { close(fd_); }
    DeadPort(const DeadPort&) = delete;
    DeadPort& operator=(const DeadPort&) = delete;
    std::uint16_t Port() const { return port_; }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

class LoginFormTest : public ::testing::Test {
protected:
    // The callbacks are registered with the phone control before any dialog is opened with them.
    LoginFormTest()
    {
        control_->SetCallback(&callbacks_);
        InitWebClient();
        InitRpcLayer();
    }

    // Teardown runs in a fixed order. The dialog goes first, then the callbacks are cleared and
    // the control disconnects, then the phones and the server stop, and finally the shared config
    // is cleared for the next test.
    ~LoginFormTest() override
    {
        form_.reset();
        control_->ClearCallback();
        control_->Disconnect();
        phones_.clear();
        server_.reset();
        config_->Clear();
    }

    // A site whose first user may log on to the three desk phones, the second to one of them.
    void StartSite()
    {
        dvsim::SiteShape shape;
        shape.extensions = 4;
        shape.users = 2;
        shape.phoneAddress = "127.0.0.2";
        shape.firstPhonePort = 0;  // the system's choice, so tests that run at the same time never meet
        site_ = dvsim::GenerateSite(shape);
        // The first user's handsets are rebuilt so that user owns exactly the three started desk
        // phones.
        site_.users[0].handsets.clear();
        for (std::size_t i = 0; i < kDeskPhones; ++i) {
            // Handsets that no generated user owns have no desk phone yet.
            dvsim::Handset& handset = site_.handsets[i];
            if (handset.phoneAddress.empty())
                handset.phoneAddress = shape.phoneAddress;
            // A handset without a MAC gets "02:00:00:00:00:0" followed by its number; for i = 0
            // that is "02:00:00:00:00:01".
            if (handset.mac.empty())
                handset.mac = "02:00:00:00:00:0" + std::to_string(i + 1);
            phones_.push_back(std::make_unique<DeskPhone>(site_, site_.handsets[i]));
            // The phone's port is known only once it is running, so it is copied back into the
            // site before the server is built from that site.
            site_.handsets[i].phonePort = phones_.back()->phone.Port();
            site_.users[0].handsets.push_back(site_.handsets[i].nodeId);
        }
        // The server is created last, so it reads the final addresses, ports and handset owners.
        server_ = std::make_unique<SimulatedServer>(site_);
    }

    // Store writes loginInfo with an empty handset name before Open, so the next dialog reads
    // these values at start.
    void Store(const std::string& user, const std::string& password, const std::string& server,
               const std::string& mac = "", bool remote = false, const std::string& key = "")
    {
        LoginInfo(env_.Home().DataDir()).SaveInfo(user, password, server, mac, "", remote, key);
    }

    // Open replaces any earlier dialog, which destroys it, and gives the new one the fake timers
    // so tests can fire its retry by hand.
    TLoginForm& Open()
    {
        form_ = std::make_unique<TLoginForm>(nullptr, &callbacks_, true, timers_.Factory());
        form_->show();
        return *form_;
    }

    void ClickLogin() { QTest::mouseClick(Part<QPushButton>(*form_, "btnLogin"), Qt::LeftButton); }
    QString Message() const { return LabelText(*form_, "lbErrorMessage"); }

    // Waits until the dialog has left the busy state, or has ended.
    bool Settled() const
    {
        // This also counts a dialog that closed as settled, so a successful login does not wait
        // out the full patience.
        return QTest::qWaitFor([&] { return !form_->IsBusy() || !form_->isVisible(); }, kPatienceMs);
    }

    // The server login runs beside the dialog: its handset choice opens once the login has come.
    bool HandsetsChoiceOpens() const
    {
        return QTest::qWaitFor([&] { return form_->HandsetsForm() != nullptr; }, kPatienceMs);
    }

    // Usable means the dialog is shown and not busy, and both Login and Setup accept clicks.
    bool Usable() const
    {
        return form_->isVisible() && !form_->IsBusy() && Part<QPushButton>(*form_, "btnLogin")->isEnabled() &&
               Part<QPushButton>(*form_, "btnSetup")->isEnabled();
    }

    // Saved reads loginInfo from disk again, not from any dialog.
    LoginInfo Saved() const { return LoginInfo(env_.Home().DataDir()); }

    LoginDialogsEnv env_;
    FakeDialogTimers timers_;
    // Start-up holds these for the whole run.
    ServerConfig config_;
    PhoneControlCBMgr callbacks_;
    PhoneControl control_;
    dvsim::Site site_;
    std::vector<std::unique_ptr<DeskPhone>> phones_;
    std::unique_ptr<SimulatedServer> server_;
    std::unique_ptr<TLoginForm> form_;
};

struct CheckCase {
    const char* name;
    const char* storedServer;
    const char* user;
    const char* password;
    const char* message;
    const char* focus;
};

// Each case stores its own server and opens a fresh dialog. The user name is checked before the
// password and the server, so all-empty input shows the user name message. A server with a leading
// zero counts as no address, and loopback fails as an unloaded configuration.
TEST_F(LoginFormTest, ChecksBeforeAnyRequestShowTheirMessageAndFocusTheFieldToCorrect)
{
    const CheckCase cases[] = {
        {"no user name", "10.0.0.2", "", "pw", "LGN_NoUsername_Msg", "edUsername"},
        {"no password", "10.0.0.2", "user1", "", "LGN_NoPassword_Msg", "edPassword"},
        {"user name checked first", "", "", "", "LGN_NoUsername_Msg", "edUsername"},
        {"no server", "", "user1", "pw", "LGN_NoIPAddress_Msg", "btnSetup"},
        {"server with a leading zero", "010.0.0.2", "user1", "pw", "LGN_NoIPAddress_Msg", "btnSetup"},
        {"loopback", "127.0.0.1", "user1", "pw", "LGN_LoadFail_Msg", "btnSetup"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        Store("stored", "stored-pw", c.storedServer);
        TLoginForm& form = Open();
        EXPECT_EQ(Part<QLineEdit>(form, "edUsername")->text(), "stored");
        // The password field's length limit is the dialog's kMaxPasswordLength.
        EXPECT_EQ(Part<QLineEdit>(form, "edPassword")->maxLength(), TLoginForm::kMaxPasswordLength);
        EXPECT_EQ(FocusName(form), "edUsername");
        Part<QLineEdit>(form, "edUsername")->setText(QString::fromLatin1(c.user));
        Part<QLineEdit>(form, "edPassword")->setText(QString::fromLatin1(c.password));
        ClickLogin();
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Message(), Shipped(c.message));
        EXPECT_EQ(FocusName(form), c.focus);
        EXPECT_TRUE(Usable());
        // Typing in a field empties the message.
        QTest::keyClick(Part<QLineEdit>(form, "edUsername"), Qt::Key_A);
        EXPECT_TRUE(Message().isEmpty());
    }
    // With nothing stored, the server label shows LGN_NoServer_String.
    Store("", "", "");
    Open();
    EXPECT_EQ(LabelText(*form_, "lbServerIP"), Shipped("LGN_NoServer_String"));
    ClickLogin();
    Snapshot(*form_, "login_no_user");
}

TEST_F(LoginFormTest, LogsInWithTheChosenHandsetAndSavesWhatWasUsed)
{
    StartSite();
    const dvsim::User& user = site_.users[0];
    // Stored: another server, and the second handset as the last one used.
    Store(user.name, "", "10.9.9.9", site_.handsets[1].mac);
    TLoginForm& form = Open();
    Part<QLineEdit>(form, "edPassword")->setText(QString::fromStdString(user.password));

    // The setup points the login at the simulator, in remote mode with the user's key.
    QTest::mouseClick(Part<QPushButton>(form, "btnSetup"), Qt::LeftButton);
    TSetupServerForm* setup = form.SetupForm();
    ASSERT_NE(setup, nullptr);
    std::vector<std::string> quads;
    // The server's dotted address splits into four parts, which fill edQuad1 to edQuad4 in order.
    tokenize(server_->Address(), ".", quads);
    for (std::size_t i = 0; i < 4; ++i)
        Part<QLineEdit>(*setup, ("edQuad" + std::to_string(i + 1)).c_str())->setText(QString::fromStdString(quads[i]));
    Part<QCheckBox>(*setup, "ckRemote")->setChecked(true);
    Part<QLineEdit>(*setup, "edPlugNPlay")->setText(QString::fromStdString(user.pnpKey));
    QTest::mouseClick(Part<QPushButton>(*setup, "btnOk"), Qt::LeftButton);
    // OK in the setup closes it, and the dialog's setup pointer goes back to null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.SetupForm() == nullptr; }, kPatienceMs));
    EXPECT_EQ(LabelText(form, "lbServerIP").toStdString(), server_->Address());
    EXPECT_EQ(Part<QLineEdit>(form, "edPassword")->text().toStdString(), user.password) << "typed text survives";
    EXPECT_EQ(Part<QLineEdit>(form, "edPassword")->displayText(),
              QString(static_cast<qsizetype>(user.password.size()), '*'))
        << "the password echoes as stars";
    Snapshot(form, "login_ready");

    ClickLogin();
    ASSERT_TRUE(HandsetsChoiceOpens()) << Message().toStdString();
    THandsetsDialog* choice = form.HandsetsForm();
    EXPECT_TRUE(form.IsBusy());
    auto* list = Part<QListWidget>(*choice, "listHandsets");
    // The list holds one line per desk phone. The saved handsets[1] is first and current, and the
    // others follow in the server's order.
    ASSERT_EQ(list->count(), static_cast<int>(kDeskPhones));
    EXPECT_EQ(list->item(0)->text().toStdString(), site_.handsets[1].name) << "the saved handset first";
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(1)->text().toStdString(), site_.handsets[0].name);
    EXPECT_EQ(list->item(2)->text().toStdString(), site_.handsets[2].name);
    Snapshot(*choice, "login_handset_choice");
    // Row 2 is handsets[2], so the login must welcome phones_[2] and save its MAC and name.
    list->setCurrentRow(2);
    QTest::mouseClick(Part<QPushButton>(*choice, "btnOk"), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, kPatienceMs)) << Message().toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(phones_[2]->auth.Welcomes(), 1u);
    EXPECT_EQ(phones_[0]->auth.Welcomes() + phones_[1]->auth.Welcomes(), 0u);

    struct stat info {};
    ASSERT_EQ(stat(env_.Home().File("loginInfo.ini").c_str(), &info), 0);
    // loginInfo.ini is written readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string name, password, server, mac, handset, key;
    bool remote = false;
    Saved().GetInfo(name, password, server, mac, handset, remote, key);
    EXPECT_EQ(name, user.name);
    EXPECT_EQ(password, user.password);
    EXPECT_EQ(server, server_->Address());
    EXPECT_EQ(mac, site_.handsets[2].mac);
    EXPECT_EQ(handset, site_.handsets[2].name);
    EXPECT_TRUE(remote);
    EXPECT_EQ(key, user.pnpKey);
}

TEST_F(LoginFormTest, CancelInTheHandsetChoiceLeavesTheDialogUsableWithoutAMessage)
{
    StartSite();
    Store(site_.users[0].name, site_.users[0].password, server_->Address());
    TLoginForm& form = Open();
    ClickLogin();
    ASSERT_TRUE(HandsetsChoiceOpens()) << Message().toStdString();
    // Nothing was saved as the handset, so no row starts selected.
    EXPECT_EQ(Part<QListWidget>(*form.HandsetsForm(), "listHandsets")->currentRow(), -1) << "no saved handset";
    QTest::mouseClick(Part<QPushButton>(*form.HandsetsForm(), "btnCancel"), Qt::LeftButton);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Usable());
    EXPECT_TRUE(Message().isEmpty());
    // Cancelling the choice connects to none of the desk phones.
    EXPECT_EQ(phones_[0]->phone.ConnectionCount() + phones_[1]->phone.ConnectionCount() +
                  phones_[2]->phone.ConnectionCount(),
              0u);
}

// FailureCase describes one failed login: an optional server fault, an optional password override
// and site edit, and the message and focus expected.
struct FailureCase {
    const char* name;
    const char* serverFault;  // "" for none
    const char* password;     // null: the user's own
    std::function<void(dvsim::Site&)> edit;
    const char* message;
    const char* focus;  // null: not checked
};

TEST_F(LoginFormTest, EachFailureShowsItsMessageAndLeavesTheDialogUsable)
{
    StartSite();
    // DeadPort opens on the phones' address, so the "phone not answering" case can point
    // handsets[1] at a port that accepts nothing.
    DeadPort dead(site_.handsets[1].phoneAddress);
    const std::uint16_t deadPort = dead.Port();
    const FailureCase cases[] = {
        {"wrong password", "", "wrong", {}, "LGN_InvalidLogon_Msg", "edUsername"},
        {"malformed request", "status=3", nullptr, {}, "LGN_Malformed_Msg", "btnCancel"},
        {"server version", "zero-version", nullptr, {}, "LGN_SW_Version_Msg", "btnCancel"},
        {"incomplete configuration", "bad-key-lengths", nullptr, {}, "LGN_PhonePCError_Msg", "edUsername"},
        {"configuration not loaded", "download-404=2", nullptr, {}, "LGN_LoadFail_Msg", "btnSetup"},
        {"another phone at the handset's address", "", nullptr,
         [](dvsim::Site& site) { site.handsets[1].mac = "02:00:00:00:00:99"; }, "LGN_PhoneAuth_Msg", "btnCancel"},
        {"phone not answering", "", nullptr, [deadPort](dvsim::Site& site) { site.handsets[1].phonePort = deadPort; },
         "LGN_PhoneComm_Msg", "btnCancel"},
        // However the server spells the MAC, the phone's is checked against it.
        {"another phone, its MAC spelt without marks", "", nullptr,
         [](dvsim::Site& site) { site.handsets[1].mac = "020000000099"; }, "LGN_PhoneAuth_Msg", "btnCancel"},
        {"another phone, its MAC spelt in dotted groups", "", nullptr,
         [](dvsim::Site& site) { site.handsets[1].mac = "0200.0000.0099"; }, "LGN_PhoneAuth_Msg", "btnCancel"},
        {"a handset MAC that is no MAC", "", nullptr,
         [](dvsim::Site& site) { site.handsets[1].mac = "02:00:00:00:00:0G"; }, "LGN_BadHandsetMac_Msg", nullptr},
    };
    const dvsim::User& user = site_.users[1];  // owns the second desk phone only
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        (*server_)->SetFaults({});
        if (*c.serverFault != '\0')
            server_->SetFault(c.serverFault);
        // A copy of the site is kept so the case's edit can be undone afterwards.
        const dvsim::Site original = site_;
        if (c.edit)
            (*server_)->EditSite(c.edit);
        Store(user.name, c.password != nullptr ? c.password : user.password, server_->Address());
        TLoginForm& form = Open();
        ClickLogin();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Message() == Shipped(c.message); }, kPatienceMs))
            << Message().toStdString();
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(Usable());
        if (c.focus != nullptr) {
            EXPECT_EQ(FocusName(form), c.focus);
        }
        std::string artefact = std::string("login_failure_") + c.name;
        std::replace(artefact.begin(), artefact.end(), ' ', '_');
        Snapshot(form, artefact.c_str());
        (*server_)->EditSite([&](dvsim::Site& site) { site = original; });
        // Usable: the next Login with everything right logs in.
        if (c.password != nullptr || c.edit) {
            (*server_)->SetFaults({});
            Part<QLineEdit>(form, "edPassword")->setText(QString::fromStdString(user.password));
            ClickLogin();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, kPatienceMs)) << Message().toStdString();
            EXPECT_EQ(form.result(), QDialog::Accepted);
        }
    }
    // Every attempt after the first logged in to the same server again: no error for that.
    EXPECT_EQ(LogFileText(env_.Home().DataDir()).find("failed to register"), std::string::npos);
}

struct UntoldFailureCase {
    const char* name;
    const char* serverFault;  // "" for none
    const char* user;         // null: the user's own name
    QString message;
    const char* focus;
    bool sent;  // the login reached the server
};

// Failures without a text of their own still say what happened: a server status is named, and a
// user name the request cannot carry is told as such before anything is sent.
TEST_F(LoginFormTest, AFailureWithoutATextOfItsOwnStillSaysWhatHappened)
{
    StartSite();
    const QString status = Shipped("LGN_ServerStatus_Msg");
    // The status text must carry %1, because each status case fills it with the server's number.
    ASSERT_TRUE(status.contains(QLatin1String("%1"))) << "the status text names the status";
    const QString badName = Shipped("LGN_BadUsername_Msg");
    const UntoldFailureCase cases[] = {
        {"server status 2", "status=2", nullptr, status.arg(2), "btnCancel", true},
        {"server status 200", "status=200", nullptr, status.arg(200), "btnCancel", true},
        {"a blank in the name", "", "first last", badName, "edUsername", false},
        {"a trailing blank", "", "user1 ", badName, "edUsername", false},
        {"only a blank", "", " ", badName, "edUsername", false},
        {"an ampersand", "", "sales&support", badName, "edUsername", false},
        {"a hash", "", "desk#2", badName, "edUsername", false},
        {"a question mark", "", "who?", badName, "edUsername", false},
        {"a tab", "", "first\tlast", badName, "edUsername", false},
        {"a delete", "", "first\x7f", badName, "edUsername", false},
        // Marks the request carries as they are still reach the server, which knows no such user.
        {"ordinary marks", "", "first.last-2@site", Shipped("LGN_InvalidLogon_Msg"), "edUsername", true},
    };
    const dvsim::User& user = site_.users[1];
    for (const UntoldFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        (*server_)->SetFaults({});
        if (*c.serverFault != '\0')
            server_->SetFault(c.serverFault);
        (*server_)->ClearRequests();
        Store(user.name, user.password, server_->Address());
        TLoginForm& form = Open();
        if (c.user != nullptr)
            Part<QLineEdit>(form, "edUsername")->setText(QString::fromLatin1(c.user));
        ClickLogin();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Message() == c.message; }, kPatienceMs)) << Message().toStdString();
        EXPECT_TRUE(Settled());
        EXPECT_TRUE(Usable());
        EXPECT_EQ(FocusName(form), c.focus);
        // A user name rejected in the dialog sends nothing. Server statuses and names with
        // ordinary marks do reach the server.
        EXPECT_EQ(!(*server_)->Requests().empty(), c.sent);
        std::string artefact = std::string("login_untold_") + c.name;
        std::replace(artefact.begin(), artefact.end(), ' ', '_');
        Snapshot(form, artefact.c_str());
    }
}

TEST_F(LoginFormTest, TooManyConnectionsIsRetriedOnceAfterTwoSeconds)
{
    StartSite();
    const dvsim::User& user = site_.users[1];
    Store(user.name, user.password, server_->Address());
    DeskPhone& phone = *phones_[1];
    phone.auth.SetOutcome(dvsim::PhoneAuthOutcome::TooManyConnections);
    TLoginForm& form = Open();
    // The dialog's first fake timer serves as the retry timer, and it is fired by hand instead of
    // waiting two seconds.
    FakeDialogTimers::Timer& retry = timers_[0];

    ClickLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return retry.IsActive(); }, kPatienceMs)) << Message().toStdString();
    // The retry uses the dialog's kRetryLogonMs interval. While the retry is pending the dialog
    // stays busy and shows no message.
    EXPECT_EQ(retry.Interval(), TLoginForm::kRetryLogonMs);
    EXPECT_TRUE(form.IsBusy());
    EXPECT_TRUE(Message().isEmpty());
    retry.Fire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Message() == Shipped("LGN_PhoneConnect_Msg"); }, kPatienceMs))
        << Message().toStdString();
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Usable());
    EXPECT_FALSE(retry.IsActive()) << "one retry per click";
    // Two connections: the first attempt plus the single retry, after which the phone message is
    // shown.
    EXPECT_EQ(phone.phone.ConnectionCount(), 2u);

    // Each click re-arms the retry, and a retry that gets in logs in.
    ClickLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return retry.IsActive(); }, kPatienceMs));
    // The phone's outcome changes before the retry fires, so this retry is welcomed and the dialog
    // accepts.
    phone.auth.SetOutcome(dvsim::PhoneAuthOutcome::Welcome);
    retry.Fire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, kPatienceMs)) << Message().toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(LoginFormTest, AResultForAnotherPhoneIsIgnored)
{
    StartSite();
    const dvsim::User& user = site_.users[1];
    Store(user.name, user.password, server_->Address());
    DeskPhone& phone = *phones_[1];
    // NoWelcome leaves the phone connected without a result, so the dialog keeps waiting.
    phone.auth.SetOutcome(dvsim::PhoneAuthOutcome::NoWelcome);
    TLoginForm& form = Open();
    ClickLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return phone.phone.ConnectionCount() == 1; }, kPatienceMs));
    // A stale success naming another phone must not end the login.
    callbacks_.AuthResults("127.0.0.250", 0);
    QCoreApplication::processEvents();  // delivers the posted result
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.IsBusy());
    EXPECT_FALSE(Part<QPushButton>(form, "btnLogin")->isEnabled()) << "no second connection while waiting";
    // Cancel works while the phone is waited for.
    QTest::mouseClick(Part<QPushButton>(form, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// A server that takes the request and never answers: the dialog stays busy but keeps working,
// and Cancel ends it at once, with nothing stored and no later result applied.
TEST_F(LoginFormTest, CancelAbandonsAStalledServerLoginAtOnce)
{
    StartSite();
    // With download-stall the server takes the request and never answers it, so the dialog stays
    // busy.
    server_->SetFault("download-stall");
    const dvsim::User& user = site_.users[1];
    Store(user.name, user.password, server_->Address());
    TLoginForm& form = Open();
    ClickLogin();
    EXPECT_TRUE(form.IsBusy());
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    Snapshot(form, "login_server_stalled");
    QTest::mouseClick(Part<QPushButton>(form, "btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    QCoreApplication::processEvents();
    // After Cancel, processing events delivers no late result: no handset choice opens and no
    // message appears.
    EXPECT_EQ(form.HandsetsForm(), nullptr) << "no late result applied";
    EXPECT_TRUE(Message().isEmpty());
    std::string name, password, server, mac, handset, key;
    bool remote = false;
    Saved().GetInfo(name, password, server, mac, handset, remote, key);
    // No handset MAC was saved, because the login never finished.
    EXPECT_EQ(mac, "") << "nothing stored";
    form_.reset();
}

}  // namespace
