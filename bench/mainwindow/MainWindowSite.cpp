/*
 * Brings up everything a main-window benchmark needs. That covers the display texts, the desk
 * phone's control link with its callback manager, the web client and RPC layers, a generated site,
 * and a phone simulator for its first handset that authenticates and takes calls. It also starts a
 * simulated server on the first loopback address that accepts it, and a busy-lamp server resending
 * idle node states. Login drives the real login dialog through ShowLoginDialog and WaitForLogin.
 * Site() hands every benchmark the object that SetSite registered. The free helpers show a main
 * window and wait out its start.
 */
#include "bench/mainwindow/MainWindowSite.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <system_error>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/presentation/dialogs/TLoginForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "tests/support/OwnLoopback.h"
#include "tools/sim/Scenario.h"
#include "tools/sim/SiteGenerator.h"

namespace {

std::size_t SiteExtensions()
{
    bool given = false;
    // If the variable is unset or not a number, or is zero or negative, the site gets 5000
    // extensions. For example, "20000" gives 20000 and "-1" gives 5000.
    const int count = qEnvironmentVariableIntValue("DORVANE_BENCH_EXTENSIONS", &given);
    return given && count > 0 ? static_cast<std::size_t>(count) : 5000;
}

// Null until SetSite is called; Site() dereferences it, so SetSite must come first.
LoggedInSite* g_site = nullptr;

}  // namespace

LoggedInSite::LoggedInSite()
{
    const std::string texts = std::string(DORVANE_SOURCE_DIR) + "/pc_clients/common/localization/texts";
    DisplayText::Init(texts.c_str(), "current.lang", "current.subst");
    DisplayText().IsRepositoryValid();
    // The link gets its callback manager before the web client and RPC layers are set up.
    control_->SetCallback(callbacks_.get());
    InitWebClient();
    InitRpcLayer();

    dvsim::SiteShape shape;
    shape.extensions = SiteExtensions();
    shape.users = 50;
    shape.callQueues = 8;
    shape.agentsPerQueue = 10;
    shape.phoneAddress = "127.0.0.2";
    shape.firstPhonePort = 0;
    // The busy-lamp client of each window binds it without reuse, one at a time.
    shape.blfPort = testnet::FreeUdpPort();
    site_ = dvsim::GenerateSite(shape);
    const std::vector<dvsim::BlfNodeState> idle = dvsim::IdleNodeStates(site_);
    for (const dvsim::BlfNodeState& node : idle)
        idleNodes_.emplace(node.nodeId, node);
    phone_ = std::make_unique<dvsim::PhoneSimulator>(site_.handsets[0]);
    auth_ = std::make_unique<dvsim::PhoneAuth>(dvsim::PhoneAuth::ForHandset(site_, site_.handsets[0]));
    // Each session that gets through authentication is handed to calls_, which then handles its
    // calls.
    auth_->OnWelcome([this](dvsim::PhoneSession& session) { calls_.Attach(session); });
    phone_->AddBehaviour(auth_->Factory());
    phone_->AddBehaviour(calls_.Factory());
    phone_->Start();
    // The shape asked for port 0, so the handset's real port is only known once the simulator has
    // started.
    site_.handsets[0].phonePort = phone_->Port();
    for (int n = 2; n < 250 && !server_; ++n) {
        dvsim::SimServerOptions options;
        options.address = "127.0.9." + std::to_string(n);
        auto server = std::make_unique<dvsim::SimServer>(site_, options);
        try {
            server->Start();
            server_ = std::move(server);
        } catch (const std::system_error&) {
        }
    }
    if (server_) {
        dvsim::BlfServerOptions blfOptions = dvsim::BlfServer::OptionsFor(site_, server_->Address());
        // A real server resends every node state every few seconds, as the simulator does.
        blfOptions.refreshInterval = dvsim::Scenario{}.blfRefresh;
        blf_ = std::make_unique<dvsim::BlfServer>(idle, blfOptions);
        blf_->Start();
    }
}

LoggedInSite::~LoggedInSite()
{
    // The callback is cleared and the link ended before the simulators stop. blf_ is destroyed
    // before server_.
    control_->ClearCallback();
    control_->Disconnect();
    phone_->Stop();
    blf_.reset();
    server_.reset();
    config_->Clear();
    DisplayText::Fini();
}

std::unique_ptr<TLoginForm> LoggedInSite::ShowLoginDialog()
{
    if (!server_)
        return nullptr;
    const dvsim::User& user = site_.users[0];
    // The saved login supplies the name and server address. The dialog's password field is filled
    // in below.
    LoginInfo(home_.DataDir()).SaveInfo(user.name, user.password, server_->Address(), "", "", false, "");
    auto form = std::make_unique<TLoginForm>(nullptr, callbacks_.get(), true);
    form->show();
    form->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QString::fromStdString(user.password));
    return form;
}

bool LoggedInSite::WaitForLogin(TLoginForm& form)
{
    // Waits at most 60 seconds for the dialog to hide. It is true only when the dialog hid and its
    // result is Accepted.
    return QTest::qWaitFor([&] { return !form.isVisible(); }, 60000) && form.result() == QDialog::Accepted;
}

bool LoggedInSite::Login()
{
    std::unique_ptr<TLoginForm> form = ShowLoginDialog();
    if (!form)
        return false;
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
    return WaitForLogin(*form);
}

void LoggedInSite::DropPhoneLink()
{
    control_->Disconnect();
    // The new manager is set on the link before it replaces the old one. The old one is destroyed
    // by the move only once the link no longer points to it.
    auto fresh = std::make_unique<PhoneControlCBMgr>();
    control_->SetCallback(fresh.get());
    callbacks_ = std::move(fresh);
}

std::optional<dvsim::BlfNodeState> LoggedInSite::HandsetNode(dvsim::NodeId handset) const
{
    const auto found = idleNodes_.find(handset);
    // A copy of the idle state stored at construction.
    return found != idleNodes_.end() ? std::optional<dvsim::BlfNodeState>(found->second) : std::nullopt;
}

LoggedInSite& Site() { return *g_site; }

void SetSite(LoggedInSite* site) { g_site = site; }

std::unique_ptr<TMainForm> CreateShown()
{
    std::unique_ptr<TMainForm> form = CreateMainForm(&Site().Callbacks(), true);
    form->show();
    return form;
}

void WaitStarted(TMainForm& form)
{
    // Waits at most 60 seconds, and goes on even if the start is not over. The extra pass runs the
    // paint events the start left queued.
    ProcessEventsUntil([&] { return !form.IsStarting(); }, std::chrono::seconds(60));
    QApplication::processEvents();
}

std::unique_ptr<TMainForm> ShowStarted()
{
    std::unique_ptr<TMainForm> form = CreateShown();
    WaitStarted(*form);
    return form;
}

double Percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0;
    // Takes the index p*(n-1), rounded down. For example, 5 samples with p=0.9 give 3.6, so index
    // 3, while p=1 gives the last sample. p must lie between 0 and 1.
    return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
}
