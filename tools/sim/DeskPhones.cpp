/*
 * Builds one simulated phone for each handset that has a desk-phone address. Each phone's
 * behaviours are wired around a shared PhoneCalls: authentication, time reports, recording, and
 * either a busy-lamp link or the plain dial plan. The welcome hook attaches the session to the
 * calls and may switch the phone silent. The after-welcome hook, unless the phone is silent, syncs
 * the existing calls and reports the time. DeskPhones forwards Start and SetFaults to every phone
 * and finds a phone by its handset node with a linear scan.
 */
#include "tools/sim/DeskPhones.h"

#include <atomic>

#include "tools/sim/DialPlan.h"
#include "tools/sim/Faults.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneFaults.h"
#include "tools/sim/PhoneRecording.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/PhoneTimeReports.h"
#include "tools/sim/SwitchboardLink.h"

namespace dvsim {

// One handset's phone. The phone is declared last, so it stops its connections before the
// authentication, the recording and the calls they use go.
class DeskPhones::DeskPhone {
public:
    // Members are initialised in declaration order, so auth_, plan_, calls_, recording_ (built on
    // calls_) and timeReports_ all exist before the hooks below capture this and before link_ is
    // made from calls_.
    DeskPhone(const Site& site, const Handset& handset, BlfServer* blf, const SimClock& clock, SiteStore* liveSite)
        : handset_(handset),
          auth_(PhoneAuth::ForHandset(site, handset)),
          plan_(site, handset.nodeId),
          timeReports_(clock),
          phone_(handset)
    {
        calls_.UseClock(clock);
        // The hook reads silentAfterLogin_ only when a welcome happens, not here; SetFaults may
        // change the flag later from any thread, which the atomic allows.
        auth_.OnWelcome([this](PhoneSession& session) {
            calls_.Attach(session);
            // The welcome still goes out: only what the phone reads after it goes unanswered.
            if (silentAfterLogin_)
                phone_.SetMode(PhoneMode::Silent);
        });
        // A session that the welcome hook has just switched silent gets neither the existing-call
        // sync nor a time report.
        auth_.AfterWelcome([this](PhoneSession& session) {
            if (session.Mode() == PhoneMode::Silent)
                return;
            calls_.SyncExisting(session);
            timeReports_.Report(session);
        });
        phone_.AddBehaviour(auth_.Factory());
        phone_.AddBehaviour(timeReports_.Factory());
        phone_.AddBehaviour(recording_.Factory());
        // With a busy-lamp server, the link is given calls_ and wraps the calls' factory, so the
        // phone's calls pass through it; without one, calls_ routes its dialling straight through
        // plan_.
        if (blf != nullptr) {
            link_ = std::make_unique<SwitchboardLink>(site, handset.nodeId, calls_, *blf, clock, liveSite);
            phone_.AddBehaviour(link_->Factory(calls_.Factory()));
        } else {
            // Without the busy-lamp server the phone still dials by the site's numbering.
            calls_.Route(&plan_);
            phone_.AddBehaviour(calls_.Factory());
        }
    }

    void Start() { phone_.Start(); }
    // Every field is written, so a fault left off in the argument is cleared; silentAfterLogin
    // only takes effect at the next welcome, while the other faults apply to the phone and
    // authentication at once.
    void SetFaults(const DeskPhoneFaults& faults)
    {
        silentAfterLogin_ = faults.silentAfterLogin;
        phone_.SetMode(faults.silent ? PhoneMode::Silent : PhoneMode::Normal);
        phone_.SetDropConnects(faults.dropConnects);
        auth_.SetOutcome(faults.refuseAuthentication ? PhoneAuthOutcome::Refuse : PhoneAuthOutcome::Welcome);
    }
    NodeId Node() const { return handset_.nodeId; }
    SwitchboardLink* Link() const { return link_.get(); }
    const PhoneRecording& Recording() const { return recording_; }
    Listening Where() const { return {handset_.name, handset_.extension, phone_.Address(), phone_.Port()}; }

private:
    const Handset handset_;
    std::atomic<bool> silentAfterLogin_{false};
    PhoneAuth auth_;
    DialPlan plan_;
    PhoneCalls calls_;
    PhoneRecording recording_{calls_};
    PhoneTimeReports timeReports_;
    std::unique_ptr<SwitchboardLink> link_;
    PhoneSimulator phone_;
};

void DeskPhones::SetFaults(const DeskPhoneFaults& faults)
{
    for (const auto& phone : phones_)
        phone->SetFaults(faults);
}

DeskPhones::DeskPhones(const Site& site, BlfServer* blf, const SimClock& clock, SiteStore* liveSite)
{
    // A handset with an empty phone address gets no phone, so LinkOf and RecordingOf return null
    // for it.
    for (const Handset& handset : site.handsets) {
        if (!handset.phoneAddress.empty())
            phones_.push_back(std::make_unique<DeskPhone>(site, handset, blf, clock, liveSite));
    }
}

DeskPhones::~DeskPhones() = default;

void DeskPhones::Start()
{
    for (const auto& phone : phones_)
        phone->Start();
}

std::vector<DeskPhones::Listening> DeskPhones::Where() const
{
    std::vector<Listening> where;
    for (const auto& phone : phones_)
        where.push_back(phone->Where());
    return where;
}

// The first phone with that node wins; the link it returns is itself null when the phones were
// built without a busy-lamp server.
SwitchboardLink* DeskPhones::LinkOf(NodeId handset) const
{
    for (const auto& phone : phones_) {
        if (phone->Node() == handset)
            return phone->Link();
    }
    return nullptr;
}

const PhoneRecording* DeskPhones::RecordingOf(NodeId handset) const
{
    for (const auto& phone : phones_) {
        if (phone->Node() == handset)
            return &phone->Recording();
    }
    return nullptr;
}

}  // namespace dvsim
