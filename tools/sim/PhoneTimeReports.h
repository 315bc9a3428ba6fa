#pragma once
// The simulated desk phone's reports of its own time: the phone tells the PC its clock just
// after the welcome, and again now and then, when the PC's traffic (a command, or the ping the PC
// sends a quiet phone within half a minute) finds its last report a period old by the phone's
// clock. The PC takes the difference to its own clock as the server's, so the clock reported is
// the one the system stamps its busy-lamp records with.
//
// Threads: the behaviours and Report run on the phone's connection threads; one lock.
#include <cstdint>
#include <map>
#include <mutex>

#include "tools/sim/PhoneSession.h"
#include "tools/sim/SimClock.h"

namespace dvsim {

class PhoneTimeReports {
public:
    // How often the phone reports its time again, by its clock.
    static constexpr std::uint32_t kPeriodSeconds = 60;

    explicit PhoneTimeReports(SimClock clock);

    // One behaviour per connection, for PhoneSimulator::AddBehaviour after the authentication's,
    // which keeps the frames before the welcome from it. It takes no frame.
    PhoneBehaviourFactory Factory();
    // The report on the connection now; for the welcome's listener.
    void Report(PhoneSession& session);

private:
    class Conduct;
    void ReportIfDue(PhoneSession& session);
    void Forget(const PhoneSession& session);

    const SimClock clock_;
    std::mutex mutex_;
    std::map<std::uint64_t, std::uint32_t> lastReport_;  // by connection
};

}  // namespace dvsim
