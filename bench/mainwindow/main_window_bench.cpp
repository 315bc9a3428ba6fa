// From a finished login to a populated main window, on a generated site of 5000 extensions served
// by the simulator: the window's start-up (the ACD status over RPC, the busy-lamp client, every
// model filled, the panes that exist built and listing) until the window is shown populated.
// The close that follows each start is not timed. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TLoginForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/support/ScopedDataHome.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"

namespace {

constexpr std::size_t kExtensions = 5000;

// The site, its server and the first user's desk phone, logged in once through the login dialog,
// with the services start-up holds.
class LoggedInSite {
public:
    LoggedInSite()
    {
        const std::string texts = std::string(DORVANE_SOURCE_DIR) + "/pc_clients/common/localization/texts";
        DisplayText::Init(texts.c_str(), "current.lang", "current.subst");
        DisplayText().IsRepositoryValid();
        control_->SetCallback(&callbacks_);
        InitWebClient();
        InitRpcLayer();

        dvsim::SiteShape shape;
        shape.extensions = kExtensions;
        shape.users = 50;
        shape.callQueues = 8;
        shape.agentsPerQueue = 10;
        shape.phoneAddress = "127.0.0.2";
        shape.firstPhonePort = 0;
        shape.blfPort = 5600;  // the busy-lamp client of each window binds it without reuse, one at a time
        site_ = dvsim::GenerateSite(shape);
        phone_ = std::make_unique<dvsim::PhoneSimulator>(site_.handsets[0]);
        auth_ = std::make_unique<dvsim::PhoneAuth>(dvsim::PhoneAuth::ForHandset(site_, site_.handsets[0]));
        auth_->OnWelcome([this](dvsim::PhoneSession& session) { calls_.Attach(session); });
        phone_->AddBehaviour(auth_->Factory());
        phone_->AddBehaviour(calls_.Factory());
        phone_->Start();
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
    }

    ~LoggedInSite()
    {
        control_->ClearCallback();
        control_->Disconnect();
        phone_->Stop();
        server_.reset();
        config_->Clear();
        DisplayText::Fini();
    }

    bool Login()
    {
        if (!server_)
            return false;
        const dvsim::User& user = site_.users[0];
        LoginInfo(home_.DataDir()).SaveInfo(user.name, user.password, server_->Address(), "", "", false, "");
        TLoginForm form(nullptr, &callbacks_, true);
        form.show();
        form.findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QString::fromStdString(user.password));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !form.isVisible(); }, 60000) && form.result() == QDialog::Accepted;
    }

    PhoneControlCBMgr& Callbacks() { return callbacks_; }

private:
    ScopedDataHome home_;
    ServerConfig config_;
    ACDQueueStatus acdStatus_;
    PhoneControlCBMgr callbacks_;
    PhoneControl control_;
    PhoneCtrlCmdr commander_;
    HistCallsStore history_;
    dvsim::Site site_;
    std::unique_ptr<dvsim::PhoneSimulator> phone_;
    std::unique_ptr<dvsim::PhoneAuth> auth_;
    dvsim::PhoneCalls calls_;
    std::unique_ptr<dvsim::SimServer> server_;
};

LoggedInSite* g_site = nullptr;

void BM_LoginToPopulatedMainWindow(benchmark::State& state)
{
    std::size_t extensions = 0;
    for (auto _ : state) {
        std::unique_ptr<TMainForm> form = CreateMainForm(&g_site->Callbacks(), true);
        form->show();
        QApplication::processEvents();
        state.PauseTiming();
        if (!form->IsActive()) {
            state.SkipWithError("the main window did not start");
            break;
        }
        extensions = form->PhoneExts().Elements().size();
        form->close();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(extensions);
}
BENCHMARK(BM_LoginToPopulatedMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LoggedInSite site;
    if (!site.Login()) {
        std::fprintf(stderr, "login to the simulated site failed\n");
        return 1;
    }
    g_site = &site;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
