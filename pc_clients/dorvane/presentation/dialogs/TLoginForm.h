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
// The server login and the connect to the phone run as server jobs, never on the GUI thread: the
// dialog shows its busy state and keeps painting, and each job's end arrives as a posted message
// that continues the attempt in the same order. Cancel abandons a job at once; its result is
// never applied.
//
// Threads: GUI thread only; the jobs' ends and the phone link's result arrive as posted messages.
#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/presentation/dialogs/THandsetsDialog.h"
#include "pc_clients/dorvane/presentation/dialogs/TSetupServerForm.h"
#include "pc_clients/dorvane/presentation/gui/DialogTimer.h"
#include "pc_clients/dorvane/presentation/gui/WindowMessageBinding.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "pc_clients/dorvane/server/ServerJob.h"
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

    // What a server login left for the dialog, written by the job and read after its end; the
    // credential is wiped when it goes, also after an abandoned attempt.
    struct ServerLogin {
        ServerLogin() = default;
        ServerLogin(const ServerLogin&) = delete;
        ServerLogin& operator=(const ServerLogin&) = delete;
        ~ServerLogin() { wipeBytes(credential); }

        std::uint8_t status = 0;
        std::array<std::uint8_t, kCredentialBytes> credential{};
        UserHandsetVec handsets;
    };
    static void wipeBytes(std::array<std::uint8_t, kCredentialBytes>& bytes);

    bool validateInput();
    void loginToServer();
    void serverLoginDone(ServerLogin& login);
    // Shows the message of a failed server login; true when the status is success.
    bool serverLoginSucceeded(std::uint8_t status);
    void takeHandset(const CfgLoggedOnUserHandset& handset);
    void connectToHandset();
    // Starts the connect to the phone; a handset MAC that is none, or a connect that fails, ends
    // the attempt with its message.
    void LogonToPhone();
    // Runs the work as the dialog's one job, and `done` on the GUI thread once it has run.
    void startJob(const char* name, ServerJob::Work work, std::function<void()> done);
    void jobEnded(std::uint32_t ticket);
    void abandonJob();
    void setBusy(bool busy);
    void showServerIP();
    void loadLoginInfo();
    void saveLoginInfo();
    void logPhoneConfig();
    void showMessage(const char* key, QWidget* focus);
    void showText(const QString& text, QWidget* focus);
    void wipeCredential();

    // Keeps the configuration, and with it the handset records of a login, alive while the
    // dialog uses them, whoever else holds it.
    ServerConfig config_;
    PhoneControlCBMgr* const callbacks_;
    const bool noReuse_;
    // Shared with a server login in progress, which may outlive an abandoned attempt.
    std::shared_ptr<LoginInfo> loginInfo_;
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
    std::uint32_t jobTickets_ = 0;
    std::unique_ptr<ServerJob> job_;
    std::function<void()> jobDone_;
    std::vector<std::uint32_t> deferredAuthResults_;
    WindowMessageBinding messages_{
        [this](std::uint32_t msg, platform::WPARAM w, platform::LPARAM l) { return Dispatch(msg, w, l); }};
};

// Runs the login dialog modally at start-up; true when it ended with a successful login.
bool RunLoginDialog(PhoneControlCBMgr* callbacks, bool noReuse);
