#pragma once
// The site's desk phones as dorvane-sim runs them: a simulated phone for every handset that has
// a desk-phone address, each challenging the PC with the site's credential and the handset's MAC,
// welcoming it with a station configuration that matches the site, then telling it the calls the
// phone has (the existing-call sync) and its time, and acting on its calls; it reports its time
// again now and then.
//
// Threads: construct, Start, Listening and destroy on one thread; the phones run on their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/sim/SimClock.h"
#include "tools/sim/SiteModel.h"

namespace dvsim {

struct DeskPhoneFaults;
class BlfServer;
class PhoneRecording;
class SiteStore;
class SwitchboardLink;

class DeskPhones {
public:
    // Throws std::invalid_argument when a handset's phone address is not a simulator address.
    // With a busy-lamp server, which must outlive the phones, each phone's calls show on it. The
    // clock is the system's (what the phones report, what the busy-lamp records carry); the live
    // site, when given, is where calls transferred into call queues wait (SwitchboardLink).
    explicit DeskPhones(const Site& site, BlfServer* blf = nullptr, const SimClock& clock = SystemSeconds,
                        SiteStore* liveSite = nullptr);
    ~DeskPhones();
    DeskPhones(const DeskPhones&) = delete;
    DeskPhones& operator=(const DeskPhones&) = delete;

    // Starts every phone; throws std::system_error when one cannot be bound.
    void Start();
    // Turns the faults on (or off) for every phone; any thread.
    void SetFaults(const DeskPhoneFaults& faults);

    struct Listening {
        std::string handset;  // the handset's name
        std::string extension;
        std::string address;
        std::uint16_t port = 0;
    };
    // Where each phone takes connections, once started.
    std::vector<Listening> Where() const;
    // The link of the handset's phone to the busy-lamp server; null without one or for a handset
    // without a phone.
    SwitchboardLink* LinkOf(NodeId handset) const;
    // The recording of the handset's phone; null for a handset without a phone.
    const PhoneRecording* RecordingOf(NodeId handset) const;

private:
    class DeskPhone;
    std::vector<std::unique_ptr<DeskPhone>> phones_;
};

}  // namespace dvsim
