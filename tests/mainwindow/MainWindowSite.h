#pragma once
// A generated site on the simulated phone system, logged in to through the real login dialog, with
// the services that start-up holds for the whole run: what the main window's tests start it on.
// Test (GUI) thread only.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "pc_clients/dorvane/presentation/dialogs/TLoginForm.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/server/SimulatedServer.h"
#include "tests/support/OwnLoopback.h"
#include "tests/support/SimDeskPhone.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

class MainWindowSite {
public:
    static constexpr int kPatienceMs = 20000;

    MainWindowSite()
    {
        control_->SetCallback(&callbacks_);
        InitWebClient();
        InitRpcLayer();
    }

    ~MainWindowSite()
    {
        control_->ClearCallback();
        control_->Disconnect();
        if (phone_)
            phone_->phone.Stop();
        phone_.reset();
        server_.reset();
        config_->Clear();
        StationConfig()->Reset();
    }
    MainWindowSite(const MainWindowSite&) = delete;
    MainWindowSite& operator=(const MainWindowSite&) = delete;

    // The site of the shape, its server and the desk phone of its first user (handset 1).
    void Start(dvsim::SiteShape shape, std::size_t user = 0)
    {
        user_ = user;
        shape.phoneAddress = "127.0.0.2";
        shape.firstPhonePort = 0;
        shape.blfPort = testnet::FreeUdpPort();
        site_ = dvsim::GenerateSite(shape);
        // Port 0 as the first handset's is the system's choice; any other handset's numbered port
        // (1, 2, ...) would be shared with tests that run at the same time.
        site_.handsets[UserHandset()].phonePort = 0;
        phone_ = std::make_unique<DeskPhone>(site_, site_.handsets[UserHandset()]);
        site_.handsets[UserHandset()].phonePort = phone_->phone.Port();
        server_ = std::make_unique<SimulatedServer>(site_);
    }

    // Logs in as the user through the login dialog; true once the phone has welcomed the PC.
    bool Login()
    {
        const dvsim::User& who = site_.users[user_];
        LoginInfo(env_.Home().DataDir()).SaveInfo(who.name, who.password, server_->Address(), "", "", false, "");
        TLoginForm form(nullptr, &callbacks_, true);
        form.show();
        Part<QLineEdit>(form, "edPassword")->setText(QString::fromStdString(who.password));
        QTest::mouseClick(Part<QPushButton>(form, "btnLogin"), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return !form.isVisible(); }, kPatienceMs))
            return false;
        return form.result() == QDialog::Accepted;
    }

    std::size_t UserHandset() const { return user_; }
    const dvsim::Site& Site() const { return site_; }
    SimulatedServer& Server() { return *server_; }
    PhoneControlCBMgr& Callbacks() { return callbacks_; }
    const LoginDialogsEnv& Env() const { return env_; }
    ServerConfig& Config() { return config_; }

private:
    struct DeskPhone {
        DeskPhone(const dvsim::Site& site, const dvsim::Handset& handset)
            : phone(handset), auth(dvsim::PhoneAuth::ForHandset(site, handset))
        {
            StartDeskPhone(phone, auth, calls);
        }
        dvsim::PhoneSimulator phone;
        dvsim::PhoneAuth auth;
        dvsim::PhoneCalls calls;
    };

    LoginDialogsEnv env_;
    // What start-up holds for the whole run.
    ServerConfig config_;
    ACDQueueStatus acdStatus_;
    PhoneControlCBMgr callbacks_;
    PhoneControl control_;
    PhoneCtrlCmdr commander_;
    HistCallsStore history_;
    dvsim::Site site_;
    std::size_t user_ = 0;
    std::unique_ptr<DeskPhone> phone_;
    std::unique_ptr<SimulatedServer> server_;
};
