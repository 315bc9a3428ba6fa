#pragma once
// What every main-window benchmark shares: a generated site of 5000 extensions (or as many as
// DORVANE_BENCH_EXTENSIONS names) served by the simulator, its busy-lamp server (resending every
// node state at the simulator's default pace, as a real server does) and the first
// user's desk phone, logged in once through the login dialog, with the services start-up holds;
// and the ways to run the GUI thread's events while waiting. Runs offscreen.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/support/ScopedDataHome.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/BlfWire.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteModel.h"

class TLoginForm;
class TMainForm;

class LoggedInSite {
public:
    LoggedInSite();
    ~LoggedInSite();
    LoggedInSite(const LoggedInSite&) = delete;
    LoggedInSite& operator=(const LoggedInSite&) = delete;

    // The login dialog, shown, with the user's password typed (the saved login names the rest).
    std::unique_ptr<TLoginForm> ShowLoginDialog();
    // Waits for the dialog's end: true when it accepted the login.
    static bool WaitForLogin(TLoginForm& form);
    // The whole login, once; false when it failed.
    bool Login();
    // Ends the desk phone's link, so that the next login makes it anew, and gives the link a new
    // callback manager, as a program that starts has: the end's report is not for the next window.
    void DropPhoneLink();

    PhoneControlCBMgr& Callbacks() { return *callbacks_; }
    const dvsim::Site& Site() const { return site_; }

    // The handset's node as the busy-lamp server holds it at start (idle); nothing for another id.
    std::optional<dvsim::BlfNodeState> HandsetNode(dvsim::NodeId handset) const;
    // The busy-lamp server holds the nodes' states from now on ...
    void SetNodeStates(const std::vector<dvsim::BlfNodeState>& nodes) { blf_->SetNodeStates(nodes); }
    // ... and sends them in as few datagrams as they fit; false when one could not be sent.
    bool SendNodes(const std::vector<dvsim::NodeId>& nodes) { return blf_->SendNodes(nodes); }
    // The site's busy-lamp server, for a flood.
    dvsim::BlfServer& BusyLamps() { return *blf_; }

private:
    ScopedDataHome home_;
    ServerConfig config_;
    ACDQueueStatus acdStatus_;
    std::unique_ptr<PhoneControlCBMgr> callbacks_ = std::make_unique<PhoneControlCBMgr>();
    PhoneControl control_;
    PhoneCtrlCmdr commander_;
    HistCallsStore history_;
    dvsim::Site site_;
    std::map<dvsim::NodeId, dvsim::BlfNodeState> idleNodes_;
    std::unique_ptr<dvsim::PhoneSimulator> phone_;
    std::unique_ptr<dvsim::PhoneAuth> auth_;
    dvsim::PhoneCalls calls_;
    std::unique_ptr<dvsim::SimServer> server_;
    std::unique_ptr<dvsim::BlfServer> blf_;
};

// The site main() logged in to; every benchmark uses it.
LoggedInSite& Site();
void SetSite(LoggedInSite* site);

// Runs the GUI thread's events, waiting for more while there are none, until the condition holds
// or the patience runs out; whether it holds.
template <class Condition>
bool ProcessEventsUntil(Condition condition, std::chrono::milliseconds patience)
{
    // A timer wakes the wait when nothing else comes.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(patience);
    while (!condition() && wake.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return condition();
}

// Makes the main window on the site and shows it, without waiting.
std::unique_ptr<TMainForm> CreateShown();
// Waits until the shown window's start (the ACD status from the server first) is over, and lets
// it paint.
void WaitStarted(TMainForm& form);
// A main window shown on the site, once its start is over.
std::unique_ptr<TMainForm> ShowStarted();

// The value below which the share p of the sorted samples lies (0 for none).
double Percentile(const std::vector<double>& sorted, double p);
