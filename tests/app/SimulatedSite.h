#pragma once
// The simulated site as dorvane-sim runs it, on a loopback address of the running test's own (the
// server's ports are fixed) and with a busy-lamp port of its own (the program listens for the
// field on every address): the server, the busy-lamp server and the desk phones. Test thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/sim/BlfServer.h"
#include "tools/sim/DeskPhones.h"
#include "tools/sim/Faults.h"
#include "tools/sim/PhoneRecording.h"
#include "tools/sim/SimClock.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"
#include "tools/sim/SiteModel.h"
#include "tools/sim/SwitchboardLink.h"

// How the site's phone system runs, beyond its shape.
struct SiteSystem {
    // The system's clock, this far ahead of the machine's (behind when negative), as a real
    // system's clock may be off the PC's.
    std::int32_t clockOffsetSeconds = 0;
    // How often the busy-lamp server resends every node state and every call in progress; 0: never.
    std::chrono::milliseconds blfRefresh{0};
};

class SimulatedSite {
public:
    // A small site of two users; its phone address and ports are the site's own choice.
    static dvsim::SiteShape SmallShape();

    explicit SimulatedSite(const dvsim::Faults& faults = {}, dvsim::SiteShape shape = SmallShape(),
                           SiteSystem system = {});
    ~SimulatedSite() { Stop(); }
    SimulatedSite(const SimulatedSite&) = delete;
    SimulatedSite& operator=(const SimulatedSite&) = delete;

    // False when no loopback address was free for it.
    bool Running() const { return server_ != nullptr; }
    const std::string& Address() const { return address_; }
    const dvsim::Site& Model() const { return site_; }
    const dvsim::User& User() const { return site_.users.front(); }
    // The server, for what it received.
    const dvsim::SimServer& Server() const { return *server_; }
    // The busy-lamp server, for what a test sends from it.
    dvsim::BlfServer& BusyLamps() const { return *blf_; }
    // Something happens at the site at the system's time now: the edit changes the server's site
    // (the ACD status tells it), and the busy-lamp server takes and sends the states of the nodes
    // as the site now shows them, and the record of every call in progress. False when something
    // could not be sent.
    bool Happen(const std::function<void(dvsim::Site&, std::uint32_t now)>& edit,
                const std::vector<dvsim::NodeId>& nodes);
    // The desk phone of the user's handset: its link to the switchboard, and its recording.
    dvsim::SwitchboardLink& UserPhone() const { return *phones_->LinkOf(User().handsets.front()); }
    const dvsim::PhoneRecording& UserPhoneRecording() const { return *phones_->RecordingOf(User().handsets.front()); }
    // The desk phones misbehave so from their next login on (none: they behave again).
    void SetPhoneFaults(const dvsim::DeskPhoneFaults& faults) const { phones_->SetFaults(faults); }
    // The desk phones go away: every connection to them closes.
    void StopPhones() { phones_.reset(); }
    // A handset favourite (the site's handset at that index) as favorites.xml holds it.
    std::string FavouriteHandsetEntry(std::size_t handset) const;
    // favorites.xml naming the site's handsets at these indices and its first speed dial.
    std::string FavouritesXml(const std::vector<std::size_t>& handsets) const;
    // The extension logs on at the handset by hot desking, or whoever is there logs off (an empty
    // extension): the busy-lamp field reports the handset's node. False when the node is no
    // handset of the site or the report could not be sent.
    bool HotDesk(dvsim::NodeId handset, const std::string& extension);

private:
    // False, with nothing left running, when another test holds one of the address's ports.
    bool StartAt(const std::string& address, const dvsim::Faults& faults, dvsim::SiteShape shape,
                 const SiteSystem& system);
    void Stop();

    std::string address_;
    // The system's: the server time its records carry and its desk phones report.
    dvsim::SimClock clock_;
    dvsim::Site site_;
    std::unique_ptr<dvsim::SimServer> server_;
    std::unique_ptr<dvsim::BlfServer> blf_;
    std::unique_ptr<dvsim::DeskPhones> phones_;
};
