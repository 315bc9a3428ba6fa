/*
 * Runs the two-stage log-on of the PC client. Login checks the input and starts a server-login job
 * on copies of the fields; its result wipes and replaces the credential and yields the user's
 * handsets. None ends with a message, one is taken at once, and several open THandsetsDialog
 * without a nested loop. A phone-connect job then sends the credential to the chosen handset. The
 * phone's verdict arrives later as an AuthResults message through Dispatch, and its parameters are
 * taken from the callback manager by id. While an attempt runs, busy_ blocks Login and Setup. Each
 * job carries a ticket, so the end of an abandoned job is ignored. Success saves the login data
 * and accepts.
 */
#include "pc_clients/dorvane/presentation/dialogs/TLoginForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/phonectl/PCCBMgrParams.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "pc_clients/dorvane/presentation/dialogs/LoginAddressText.h"
#include "pc_clients/dorvane/presentation/dialogs/LoginDialogsLook.h"
#include "pc_clients/dorvane/presentation/dialogs/THandsetsDialog.h"
#include "pc_clients/dorvane/presentation/dialogs/TSetupServerForm.h"
#include "pc_clients/dorvane/server/LoginInfo.h"

namespace {

// The password field's echo: '*' for each character, not the style's dot.
class StarEchoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Every other hint falls through to the wrapped style, so only the echo character changes.
        return hint == SH_LineEdit_PasswordCharacter ? '*' : QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr const char* kLogSource = "Login";

// The server login's statuses that the dialog tells apart.
enum ServerLoginStatus : std::uint8_t {
    kServerLoginOk = 0,
    kServerLoginInvalid = 1,
    kServerLoginMalformed = 3,
    kServerLoginVersion = 97,
    kServerLoginIncomplete = 98,
    kServerLoginLoadFail = 99,
};

// The phone's authentication results.
enum AuthResult : std::uint8_t {
    kAuthSuccess = 0,
    kAuthNoNetwork = 1,
    kAuthFailed = 2,
    kAuthTooManyConnections = 3,
    kAuthPhoneError = 4,
    kAuthPCError = 5,
    kAuthCancelled = 6,
    kAuthTimeout = 7,
};

// Gives the label an object name so it can be found by name.
QLabel* namedLabel(QWidget* parent, const char* name)
{
    QLabel* label = makeDialogLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Formats the six-or-so MAC bytes for the log, separated by two spaces, e.g. {0x00, 0x1a} gives
// "phone MAC[0x00  0x1a]".
std::string macText(const std::array<std::uint8_t, StationAppearanceConfig::kMacBytes>& mac)
{
    std::string text = "phone MAC[";
    for (std::size_t i = 0; i < mac.size(); ++i) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "%s0x%02x", i > 0 ? "  " : "", mac[i]);
        text += byte;
    }
    return text + "]";
}

}  // namespace

// callbacks may be null; every use below checks it. The retry timer is made here but started only
// by a too-many-connections result.
TLoginForm::TLoginForm(QWidget* owner, PhoneControlCBMgr* callbacks, bool noReuse, DialogTimerFactory timers)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      callbacks_(callbacks),
      noReuse_(noReuse),
      lbUsername_(namedLabel(this, "lbUsername")),
      edUsername_(named(new QLineEdit(this), "edUsername")),
      lbPassword_(namedLabel(this, "lbPassword")),
      edPassword_(named(new QLineEdit(this), "edPassword")),
      lbIPCaption_(namedLabel(this, "lbIPCaption")),
      lbServerIP_(namedLabel(this, "lbServerIP")),
      btnSetup_(named(new QPushButton(this), "btnSetup")),
      lbErrorMessage_(makeDialogLabel(this, true)),
      btnLogin_(named(new QPushButton(this), "btnLogin")),
      btnCancel_(named(new QPushButton(this), "btnCancel")),
      timerRetryLogon_(timers(this, [this] { timerRetryLogonTimer(); }))
{
    setObjectName(QStringLiteral("TLoginForm"));
    applyDialogLook(*this);
    lbErrorMessage_->setObjectName(QStringLiteral("lbErrorMessage"));
    QFont underlined = dialogFont(11);
    underlined.setUnderline(true);
    lbServerIP_->setFont(underlined);
    // The echo takes its character from the style when it is set.
    auto* starEcho = new StarEchoStyle;
    // setStyle does not take the style over, so parenting it to the edit ties its lifetime to the
    // field.
    starEcho->setParent(edPassword_);
    edPassword_->setStyle(starEcho);
    edPassword_->setEchoMode(QLineEdit::Password);
    // Both edits are watched so any key press in them clears the error line; see eventFilter.
    edUsername_->installEventFilter(this);
    edPassword_->installEventFilter(this);
    btnLogin_->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(lbUsername_, 0, 0);
    fields->addWidget(edUsername_, 0, 1, 1, 2);
    fields->addWidget(lbPassword_, 1, 0);
    fields->addWidget(edPassword_, 1, 1, 1, 2);
    fields->addWidget(lbIPCaption_, 2, 0);
    fields->addWidget(lbServerIP_, 2, 1);
    fields->addWidget(btnSetup_, 2, 2);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin_);
    buttons->addWidget(btnCancel_);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(10, 6, 10, 8);
    content->addLayout(fields);
    content->addWidget(lbErrorMessage_);
    content->addStretch();
    content->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeDialogBanner(this));
    layout->addLayout(content);
    resize(415, 224);

    connect(btnLogin_, &QPushButton::clicked, this, [this] { btnLoginClick(); });
    connect(btnSetup_, &QPushButton::clicked, this, [this] { btnSetupClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &TLoginForm::reject);
}

// Abandons the job first, so no pending completion can run on a form being destroyed. active_ is
// cleared so a late auth result is not taken here, and the login window is withdrawn from the
// callback manager.
TLoginForm::~TLoginForm()
{
    abandonJob();
    messages_.Unregister();
    active_ = false;
    loginInfo_.reset();
    if (callbacks_ != nullptr)
        callbacks_->ClearLoginWindow();
    wipeCredential();
}

platform::WindowHandle TLoginForm::Handle() const { return messages_.Handle(); }

void TLoginForm::wipeCredential() { wipeBytes(credential_); }

void TLoginForm::wipeBytes(std::array<std::uint8_t, kCredentialBytes>& bytes)
{
    // volatile writes, so the wipe is not dropped as a store nobody reads.
    volatile std::uint8_t* data = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        data[i] = 0;
}

void TLoginForm::showEvent(QShowEvent* event)
{
    // The base handling runs first, so the window exists before FormActivate hands its handle on.
    QDialog::showEvent(event);
    // Once: the child dialogs open without a nested loop, and what was typed before one opened
    // must survive its closing.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TLoginForm::FormActivate()
{
    // From here on, PCPAuthResults takes results; the callback manager is told which window to
    // send AuthResults to.
    active_ = true;
    if (callbacks_ != nullptr)
        callbacks_->SetLoginWindow(Handle());
    setWindowTitle(dialogText("LGN_Dialog_Caption"));
    lbUsername_->setText(dialogText("LGN_Username_Label"));
    lbPassword_->setText(dialogText("LGN_Password_Label"));
    lbIPCaption_->setText(dialogText("LGN_ServerIP_Label"));
    btnSetup_->setText(dialogText("LGN_Setup_Btn_Caption"));
    btnLogin_->setText(dialogText("LGN_Logon_Btn_Caption"));
    btnCancel_->setText(dialogText("LGN_Cancel_Btn_Caption"));
    lbErrorMessage_->clear();
    edPassword_->setMaxLength(kMaxPasswordLength);

    std::string folder;
    AppDataDir::Get().GetPath(folder);
    // A fresh LoginInfo on the application data folder each activation; the server job shares the
    // same object through its copy of the pointer.
    loginInfo_ = std::make_shared<LoginInfo>(folder);
    loadLoginInfo();
    edUsername_->setFocus();
    timerRetryLogon_->Stop();
    setBusy(false);
}

void TLoginForm::loadLoginInfo()
{
    std::string userName;
    std::string password;
    if (loginInfo_) {
        // Fills the server, handset and remote settings straight into the members; only the user
        // name and password go to the fields.
        loginInfo_->GetInfo(userName, password, serverAddress_, handsetMac_, handsetName_, remote_, pnpKey_);
    } else {
        serverAddress_.clear();
        handsetMac_.clear();
        handsetName_.clear();
        remote_ = false;
        pnpKey_.clear();
    }
    edUsername_->setText(QString::fromStdString(userName));
    edPassword_->setText(QString::fromStdString(password));
    showServerIP();
    lbErrorMessage_->clear();
}

void TLoginForm::showServerIP()
{
    lbServerIP_->setText(serverAddress_.empty() ? dialogText("LGN_NoServer_String")
                                                : QString::fromStdString(serverAddress_));
}

void TLoginForm::setBusy(bool busy)
{
    // Cancel stays enabled, so a running attempt can always be left.
    busy_ = busy;
    btnLogin_->setEnabled(!busy);
    btnSetup_->setEnabled(!busy);
    const QCursor cursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    for (QWidget* widget : {static_cast<QWidget*>(btnLogin_), static_cast<QWidget*>(btnSetup_),
                            static_cast<QWidget*>(edPassword_), static_cast<QWidget*>(edUsername_),
                            static_cast<QWidget*>(lbErrorMessage_), static_cast<QWidget*>(lbServerIP_)}) {
        widget->setCursor(cursor);
    }
    setCursor(cursor);
}

void TLoginForm::showMessage(const char* key, QWidget* focus) { showText(dialogText(key), focus); }

void TLoginForm::showText(const QString& text, QWidget* focus)
{
    lbErrorMessage_->setText(text);
    if (focus != nullptr)
        focus->setFocus();
}

bool TLoginForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == edUsername_ || watched == edPassword_))
        lbErrorMessage_->clear();
    // The filter never eats the key; the edit still receives it after the message is cleared.
    return QDialog::eventFilter(watched, event);
}

void TLoginForm::reject()
{
    // Drops a running job and any deferred phone results, and wipes the credential, before the
    // dialog closes.
    abandonJob();
    lbErrorMessage_->clear();
    timerRetryLogon_->Stop();
    retryPending_ = false;
    wipeCredential();
    QDialog::reject();
}

void TLoginForm::btnSetupClick()
{
    lbErrorMessage_->clear();
    // At most one setup dialog at a time, and none while an attempt runs.
    if (busy_ || setup_)
        return;
    setup_ = new TSetupServerForm(this, noReuse_, serverAddress_, remote_, pnpKey_);
    connect(setup_, &QDialog::finished, this, [this](int result) { setupFinished(result); });
    // open() shows it window-modal and returns; the outcome arrives in setupFinished.
    setup_->open();
}

void TLoginForm::setupFinished(int result)
{
    // The pointer is cleared first, so Setup can be clicked again. The dialog is deleted later
    // because this runs from its own finished signal.
    TSetupServerForm* setup = setup_;
    setup_ = nullptr;
    if (result == QDialog::Accepted) {
        // Only an accepted setup replaces the address, remote flag and key; a cancelled one leaves
        // them as they were.
        serverAddress_ = setup->GetServerAddress();
        remote_ = setup->IsRemote();
        pnpKey_ = setup->GetPlugNPlayKey();
        btnLogin_->setFocus();
    }
    setup->deleteLater();
    showServerIP();
}

bool TLoginForm::validateInput()
{
    // Checks run in order and the first failure wins, moving focus to the field or button that can
    // fix it.
    if (edUsername_->text().isEmpty()) {
        showMessage("LGN_NoUsername_Msg", edUsername_);
        return false;
    }
    // Sent as it is, such a name would reach the server cut short or not at all.
    if (!LoginInfo::IsSendableUserName(edUsername_->text().toStdString())) {
        showMessage("LGN_BadUsername_Msg", edUsername_);
        return false;
    }
    if (edPassword_->text().isEmpty()) {
        showMessage("LGN_NoPassword_Msg", edPassword_);
        return false;
    }
    // A stored address the setup would refuse (a leading zero, say) is sent to the setup too.
    if (!isValidServerAddress(serverAddress_)) {
        showMessage("LGN_NoIPAddress_Msg", btnSetup_);
        return false;
    }
    return true;
}

void TLoginForm::btnLoginClick()
{
    // A second click during an attempt does nothing; setBusy already disables the button.
    if (busy_)
        return;
    lbErrorMessage_->clear();
    // Allows one automatic retry if the phone reports too many connections; see PCPAuthResults.
    retryPending_ = true;
    if (!validateInput()) {
        setBusy(false);
        return;
    }
    setBusy(true);
    phoneAddress_.clear();
    credential_.fill(0xFF);
    phonePort_ = 0;
    loginToServer();
}

void TLoginForm::serverLoginDone(ServerLogin& login)
{
    // The credential is taken before the status is checked, so it is replaced even by a failed
    // login.
    credential_ = login.credential;
    if (!serverLoginSucceeded(login.status))
        return;
    const UserHandsetVec& handsets = login.handsets;
    // No handsets: the handset fields are cleared, so the next save cannot keep an old handset.
    if (handsets.empty()) {
        handsetMac_.clear();
        handsetName_.clear();
        phoneAddress_.clear();
        phonePort_ = 0;
        showMessage("LGN_NoHandset_Msg", btnCancel_);
        setBusy(false);
        return;
    }
    if (handsets.size() == 1) {
        takeHandset(*handsets.front());
        showServerIP();
        connectToHandset();
        return;
    }
    // Several handsets: the one with the stored MAC is listed first; the attempt continues in
    // handsetsFinished.
    handsetsDialog_ = new THandsetsDialog(this, handsets, handsetMac_);
    connect(handsetsDialog_, &QDialog::finished, this, [this](int result) { handsetsFinished(result); });
    handsetsDialog_->open();
}

void TLoginForm::handsetsFinished(int result)
{
    THandsetsDialog* dialog = handsetsDialog_;
    handsetsDialog_ = nullptr;
    CfgLoggedOnUserHandset chosen;
    // Cancel and a missing selection are both treated as giving up, which ends busy without a
    // message.
    const bool taken = result == QDialog::Accepted && dialog->GetSelectedHandset(chosen);
    dialog->deleteLater();
    showServerIP();
    if (!taken) {
        setBusy(false);
        return;
    }
    takeHandset(chosen);
    connectToHandset();
}

void TLoginForm::takeHandset(const CfgLoggedOnUserHandset& handset)
{
    handsetMac_ = handset.macAddress;
    handsetName_ = handset.name;
    phoneAddress_ = handset.ipAddress;
    // The server's unsigned port is narrowed to the signed type the connect takes.
    phonePort_ = static_cast<std::int32_t>(handset.port);
}

void TLoginForm::connectToHandset()
{
    // On success the busy state holds until the phone's result arrives.
    LogonToPhone();
}

void TLoginForm::loginToServer()
{
    // The zeroed credential is overwritten from the job's result in serverLoginDone.
    wipeCredential();
    auto login = std::make_shared<ServerLogin>();
    // The job works on copies: what the user does meanwhile cannot reach it.
    startJob(
        "server login",
        [login, info = loginInfo_, user = edUsername_->text().toStdString(),
         password = edPassword_->text().toStdString(), address = serverAddress_, remote = remote_,
         key = pnpKey_](platform::Waitable&) {
            // Preset so that a missing LoginInfo reports as a load failure.
            login->status = kServerLoginLoadFail;
            if (!info)
                return;
            std::string unused;
            login->status = info->GetServerInfo(user, password, address, remote, key, login->credential.data(),
                                                login->credential.size(), login->handsets, unused);
        },
        [this, login] { serverLoginDone(*login); });
}

bool TLoginForm::serverLoginSucceeded(std::uint8_t status)
{
    // Every failure ends busy before its message, so Login is usable again.
    if (status != kServerLoginOk)
        setBusy(false);
    switch (status) {
    case kServerLoginOk:
        return true;
    case kServerLoginInvalid:
        // Status 1 also stands for a server address the login cannot use: send the user to the setup.
        if (!isValidServerAddress(serverAddress_))
            showMessage("LGN_NoIPAddress_Msg", btnSetup_);
        else
            showMessage("LGN_InvalidLogon_Msg", edUsername_);
        break;
    case kServerLoginMalformed:
        showMessage("LGN_Malformed_Msg", btnCancel_);
        break;
    case kServerLoginVersion:
        showMessage("LGN_SW_Version_Msg", btnCancel_);
        break;
    case kServerLoginIncomplete:
        showMessage("LGN_PhonePCError_Msg", edUsername_);
        break;
    case kServerLoginLoadFail:
        showMessage("LGN_LoadFail_Msg", btnSetup_);
        break;
    default:
        // A status without a text of its own is named: a failure never passes in silence.
        showText(dialogText("LGN_ServerStatus_Msg").arg(static_cast<unsigned>(status)), btnCancel_);
        break;
    }
    return false;
}

void TLoginForm::LogonToPhone()
{
    // The credential is answered only to the phone whose MAC the server gave for the handset; a
    // server that gives none leaves the check out, but a MAC it gives wrongly is never ignored.
    const std::optional<std::vector<std::uint8_t>> mac = macBytes(handsetMac_);
    if (handsetMac_.empty()) {
        AppLogger().Warn(kLogSource,
                         "TLoginForm::LogonToPhone() the server gives no handset MAC -- phone MAC not checked\n");
    } else if (!mac) {
        AppLogger().Error(kLogSource,
                          "TLoginForm::LogonToPhone() handset MAC \"%s\" is not a MAC address -- log-on refused\n",
                          handsetMac_.c_str());
        showMessage("LGN_BadHandsetMac_Msg", nullptr);
        setBusy(false);
        return;
    }
    // Only results reporting this address are accepted in PCPAuthResults; results from other
    // phones are logged and ignored.
    attemptAddress_ = phoneAddress_;
    auto connected = std::make_shared<bool>(false);
    startJob(
        "phone connect",
        [connected, address = phoneAddress_, port = phonePort_, credential = credential_,
         expectedMac = mac.value_or(std::vector<std::uint8_t>())](platform::Waitable& abandoned) mutable {
            PhoneControl control;
            *connected = control->ConnectToStation(address.c_str(), port, credential.data(),
                                                   static_cast<std::uint32_t>(credential.size()), true, nullptr,
                                                   expectedMac, &abandoned);
            credential.fill(0);
        },
        [this, connected] {
            // A successful connect only starts authentication; busy holds until the AuthResults
            // message arrives.
            if (*connected)
                return;
            AppLogger log;
            log.Debug(kLogSource, "TLoginForm::LogonToPhone() FAILED --  parameters error in calling pcp library\n");
            // A connect that fails ends the attempt here: no result would come to end it.
            showMessage("LGN_InputError_Msg", nullptr);
            setBusy(false);
        });
}

void TLoginForm::startJob(const char* name, ServerJob::Work work, std::function<void()> done)
{
    // Any previous job and its deferred results are dropped first, so only one job's completion
    // can run.
    abandonJob();
    jobDone_ = std::move(done);
    // The ticket goes with the end message, so jobEnded can match it against the current job.
    job_ = std::make_unique<ServerJob>(name, Handle(), kMsgServerJobEnded, ++jobTickets_, std::move(work));
}

void TLoginForm::jobEnded(std::uint32_t ticket)
{
    // The end of an abandoned job comes with an old ticket.
    if (!job_ || job_->Ticket() != ticket)
        return;
    // The job is reset before done runs, so a done that starts the next job (server login going on
    // to phone connect) is not undone.
    job_.reset();
    std::function<void()> done = std::move(jobDone_);
    jobDone_ = nullptr;
    done();
    // Results the phone sent while the connect job ran are replayed now, after its completion, in
    // arrival order.
    for (const std::uint32_t id : std::exchange(deferredAuthResults_, {}))
        PCPAuthResults(id);
}

void TLoginForm::abandonJob()
{
    jobDone_ = nullptr;
    job_.reset();
    // The results of an abandoned attempt are taken, and so freed, unread.
    for (const std::uint32_t id : std::exchange(deferredAuthResults_, {})) {
        if (callbacks_ != nullptr)
            callbacks_->TakeMsg<PCPAuthResParams>(id);
    }
}

void TLoginForm::timerRetryLogonTimer()
{
    timerRetryLogon_->Stop();
    // Retries at most once per Login click, because the first retry clears the flag.
    if (!retryPending_)
        return;
    retryPending_ = false;
    LogonToPhone();
}

platform::LRESULT TLoginForm::Dispatch(std::uint32_t msg, platform::WPARAM, platform::LPARAM lParam)
{
    // For both messages, lParam carries a number: the message id of the auth parameters, or the
    // job's ticket.
    if (msg == pccbMessageNumber(PCCBMessage::AuthResults)) {
        // A phone that answers before its connect's job has ended is heard after that end, in
        // the order the steps were taken.
        if (job_)
            deferredAuthResults_.push_back(static_cast<std::uint32_t>(lParam));
        else
            PCPAuthResults(static_cast<std::uint32_t>(lParam));
    } else if (msg == kMsgServerJobEnded)
        jobEnded(static_cast<std::uint32_t>(lParam));
    return 0;
}

void TLoginForm::PCPAuthResults(std::uint32_t id)
{
    std::unique_ptr<PCPAuthResParams> params;
    // After the form is deactivated, or without a callback manager, nothing is taken and the
    // attempt simply ends busy.
    if (active_ && callbacks_ != nullptr)
        params = callbacks_->TakeMsg<PCPAuthResParams>(id);
    if (!params) {
        setBusy(false);
        return;
    }
    // A late result from an earlier phone is ignored and busy is kept, since the current attempt's
    // result is still to come.
    if (params->phoneAddress != attemptAddress_) {
        AppLogger log;
        log.Debug(kLogSource, "TLoginForm::PCPAuthResults() result %u of phone %s ignored -- waiting for %s\n",
                  params->result, params->phoneAddress.c_str(), attemptAddress_.c_str());
        return;
    }
    switch (params->result) {
    case kAuthSuccess:
        timerRetryLogon_->Stop();
        retryPending_ = false;
        showMessage("LGN_Success_Msg", nullptr);
        // Saved before the credential is wiped and the dialog accepted, so the handset that worked
        // is listed first next time.
        saveLoginInfo();
        logPhoneConfig();
        wipeCredential();
        setBusy(false);
        accept();
        return;
    case kAuthNoNetwork:
        showMessage("LGN_PhoneComm_Msg", btnCancel_);
        break;
    case kAuthFailed:
        showMessage("LGN_PhoneAuth_Msg", btnCancel_);
        break;
    case kAuthTooManyConnections:
        // On the first occurrence, the retry timer restarts the phone connect after kRetryLogonMs
        // and busy is kept; a second occurrence shows the message.
        if (retryPending_) {
            timerRetryLogon_->Start(kRetryLogonMs);
            return;
        }
        showMessage("LGN_PhoneConnect_Msg", nullptr);
        break;
    case kAuthPhoneError:
        showMessage("LGN_PhoneError_Msg", btnCancel_);
        break;
    case kAuthPCError:
        showMessage("LGN_PhonePCError_Msg", btnCancel_);
        break;
    case kAuthCancelled:
        showMessage("LGN_AuthCancel_Msg", btnCancel_);
        break;
    case kAuthTimeout:
        showMessage("LGN_AuthTimeout_Msg", btnCancel_);
        break;
    // Unknown results end busy with no new message.
    default:
        break;
    }
    setBusy(false);
}

void TLoginForm::saveLoginInfo()
{
    if (!loginInfo_)
        return;
    // The key is kept only where it is used: remote mode.
    loginInfo_->SaveInfo(edUsername_->text().toStdString(), edPassword_->text().toStdString(), serverAddress_,
                         handsetMac_, handsetName_, remote_, remote_ ? pnpKey_ : std::string());
}

// Writes the phone's appearance configuration to the debug log after a successful log-on; it
// changes nothing.
void TLoginForm::logPhoneConfig()
{
    StationAppearanceConfig config;
    StationConfig station;
    station->GetStationAppearanceConfig(config);
    AppLogger log;
    log.Debug(kLogSource, "Retrieved PHONE CONFIG:\nmax active calls[%d]\n%s\nsofware version[%s]\nphone ip[%s]\n",
              config.activeCallsLimit, macText(config.mac).c_str(), config.softwareVersion.c_str(),
              config.phoneAddress.c_str());
    const PhoneDesc& desc = config.phoneDesc;
    log.Debug(kLogSource, "phone owner: %s[%s] -- %s\n", desc.ownerName.c_str(), desc.ownerDetail.c_str(),
              desc.extension.c_str());
    for (const CallAppearanceDesc& call : config.callAppearances) {
        log.Debug(kLogSource, "call appearance[%s] %s[%s] num[%s]\n", call.appearanceName.c_str(), call.field5.c_str(),
                  call.detail.c_str(), call.number.c_str());
    }
    for (const LineAppearanceDesc& line : config.lineAppearances) {
        log.Debug(kLogSource, "line appearance[%s] %s ringing[%s]\n", line.appearanceName.c_str(),
                  line.lineName.c_str(), line.ringing ? "enabled" : "disabled");
    }
    for (const AppearanceDesc& queue : config.queueAppearances)
        log.Debug(kLogSource, "queue appearance[%s] %s\n", queue.appearanceName.c_str(), queue.displayName.c_str());
    for (const AppearanceDesc& monitor : config.monitorAppearances) {
        log.Debug(kLogSource, "monitor appearance[%s] %s\n", monitor.appearanceName.c_str(),
                  monitor.displayName.c_str());
    }
}

bool RunLoginDialog(PhoneControlCBMgr* callbacks, bool noReuse)
{
    // Runs modal on the stack, so the destructor's cleanup (job dropped, login window cleared,
    // credential wiped) happens before the result is returned.
    TLoginForm form(nullptr, callbacks, noReuse);
    return form.exec() == QDialog::Accepted;
}
