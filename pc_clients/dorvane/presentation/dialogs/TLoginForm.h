#pragma once
// The login dialog, the program's first window: the stored user name, password and server; the
// server setup; the server login that downloads the configuration and returns the phone's
// credential and the user's handsets; the handset choice; the connection to that handset's desk
// phone; and the wait for the phone's authentication result (window message 0x8030). Only a
// successful authentication ends it with OK, after the login data has been saved.
//
// The login data is loaded once, when the dialog first shows. The 8-byte phone credential lives
// from the server login to the end of the attempt: it is kept for the one retry after result 3
// and wiped after success and when the dialog closes.
//
// Threads: GUI thread only; the phone link's result arrives as a posted message.
#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/dorvane/presentation/dialogs/DialogTimer.h"
#include "pc_clients/dorvane/presentation/dialogs/THandsetsDialog.h"
#include "pc_clients/dorvane/presentation/dialogs/TSetupServerForm.h"
#include "pc_clients/dorvane/presentation/gui/WindowMessageBinding.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "platform/WindowMessages.h"

class LoginInfo;
class PhoneControlCBMgr;
class QLabel;
class QLineEdit;
class QPushButton;

class TLoginForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRetryLogonMs = 2000;
    static constexpr int kMaxPasswordLength = 128;
    static constexpr std::size_t kCredentialBytes = 8;

    TLoginForm(QWidget* owner, PhoneControlCBMgr* callbacks, bool noReuse,
               DialogTimerFactory timers = QtDialogTimers());
    ~TLoginForm() override;

    platform::WindowHandle Handle() const;
    bool IsBusy() const { return busy_; }
    // The child dialog that is open, if any.
    TSetupServerForm* SetupForm() const { return setup_; }
    THandsetsDialog* HandsetsForm() const { return handsetsDialog_; }

    // Cancel and Esc: end with Cancel at any time, also while the phone is being waited for.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::LRESULT Dispatch(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);
    void PCPAuthResults(std::uint32_t id);
    void FormActivate();
    void btnSetupClick();
    void setupFinished(int result);
    void btnLoginClick();
    void handsetsFinished(int result);
    void timerRetryLogonTimer();

    bool validateInput();
    bool loginToServer(UserHandsetVec& handsets);
    void takeHandset(const CfgLoggedOnUserHandset& handset);
    void connectToHandset();
    // Starts the log-on to the handset's phone: null when it started, else the key of the
    // message that tells the user why not.
    const char* LogonToPhone();
    void setBusy(bool busy);
    void showServerIP();
    void loadLoginInfo();
    void saveLoginInfo();
    void logPhoneConfig();
    void showMessage(const char* key, QWidget* focus);
    void wipeCredential();

    // Keeps the configuration, and with it the handset records of a login, alive while the
    // dialog uses them, whoever else holds it.
    ServerConfig config_;
    PhoneControlCBMgr* const callbacks_;
    const bool noReuse_;
    std::unique_ptr<LoginInfo> loginInfo_;
    std::string serverAddress_;
    bool remote_ = false;
    std::string pnpKey_;
    std::string handsetMac_;
    std::string handsetName_;
    std::string phoneAddress_;
    std::int32_t phonePort_ = 0;
    std::array<std::uint8_t, kCredentialBytes> credential_{};
    // The phone address of the attempt in progress: a result naming another phone is stale.
    std::string attemptAddress_;
    bool retryPending_ = false;
    bool active_ = false;
    bool activated_ = false;
    bool busy_ = false;

    QLabel* lbUsername_;
    QLineEdit* edUsername_;
    QLabel* lbPassword_;
    QLineEdit* edPassword_;
    QLabel* lbIPCaption_;
    QLabel* lbServerIP_;
    QPushButton* btnSetup_;
    QLabel* lbErrorMessage_;
    QPushButton* btnLogin_;
    QPushButton* btnCancel_;
    std::unique_ptr<DialogTimer> timerRetryLogon_;
    QPointer<TSetupServerForm> setup_;
    QPointer<THandsetsDialog> handsetsDialog_;
    WindowMessageBinding messages_{[this](std::uint32_t msg, platform::WPARAM w, platform::LPARAM l) {
        return Dispatch(msg, w, l);
    }};
};

// Runs the login dialog modally at start-up; true when it ended with a successful login.
bool RunLoginDialog(PhoneControlCBMgr* callbacks, bool noReuse);
