/*
 * Keeps the phone-clock time of each connection's last time report, keyed by session id. Report
 * stamps that time and sends it. Each connection's behaviour calls ReportIfDue on every frame from
 * the PC, and forgets the connection when it disconnects. A connection that Report never ran for
 * gets no reports.
 */
#include "tools/sim/PhoneTimeReports.h"

#include <memory>

#include "tools/sim/PhoneFrame.h"

namespace dvsim {

class PhoneTimeReports::Conduct : public PhoneBehaviour {
public:
    explicit Conduct(PhoneTimeReports& reports) : reports_(reports) {}

    bool OnFrame(PhoneSession& session, const PhoneFrame&) override
    {
        reports_.ReportIfDue(session);
        // It takes no frame, so the frame still goes on to the later handlers.
        return false;
    }
    void OnDisconnect(PhoneSession& session) override { reports_.Forget(session); }

private:
    PhoneTimeReports& reports_;
};

PhoneTimeReports::PhoneTimeReports(SimClock clock) : clock_(std::move(clock)) {}

PhoneBehaviourFactory PhoneTimeReports::Factory()
{
    // The behaviours hold a reference to this object, so it must outlive every connection they
    // serve.
    return [this] { return std::make_unique<Conduct>(*this); };
}

void PhoneTimeReports::Report(PhoneSession& session)
{
    std::lock_guard lock(mutex_);
    const std::uint32_t now = clock_();
    lastReport_[session.Id()] = now;
    session.Send({phoneevent::kTime, {NumberTag(phonetag::kPhoneTime, now)}});
}

void PhoneTimeReports::ReportIfDue(PhoneSession& session)
{
    {
        std::lock_guard lock(mutex_);
        const auto last = lastReport_.find(session.Id());
        // Only a welcomed connection has had its first report.
        if (last == lastReport_.end() || clock_() - last->second < kPeriodSeconds)
            return;
    }
    // Report takes the same non-recursive mutex, so the lock must be released before the call.
    Report(session);
}

void PhoneTimeReports::Forget(const PhoneSession& session)
{
    std::lock_guard lock(mutex_);
    lastReport_.erase(session.Id());
}

}  // namespace dvsim
