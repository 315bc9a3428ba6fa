#pragma once
// Links a simulated desk phone to the busy-lamp server, so that what happens to the phone's calls
// shows on the switchboard: a call's ringing, answer, hold, park, transfer and end move the nodes
// of the phone's handset, of the outside line it is on, of the orbit it is parked in and of the
// monitor it waits at, and the system's active-call records. The other side of the phone system
// is played here too: calls that ring on a line or at another handset, or wait at a monitor.
// The phone's dialling goes by the site's numbering (DialPlan), the link being the phone's
// exchange: a call to another handset's extension rings that handset's lamp during ringback and
// makes it busy once connected, until the call leaves the phone. Dialling an occupied orbit's
// number, or the pickup prefix with a ringing handset's extension or a monitor's number, takes
// that call: the new call gets the caller and becomes active.
// A blind transfer to an auto attendant leaves the call with the attendant (still an active
// call of the system); one to a monitor's number makes it wait there; one to a call queue's
// number puts the caller in that queue of the live site, where it waits (the queue's lamp counts
// it from the transfer on) until an agent takes it or the caller gives up; one to another
// handset's number rings there, an active call of the system ringing at that handset, until a
// pickup takes it. A park takes the first free orbit; with every orbit taken the system refuses
// it and the call stays at the phone.
// An active-call record names the party that placed the call first: the user for a number the
// phone dialled or a line it seized, the caller for a call that rang at the phone, a line it
// answered or a call it took over (an orbit's, a pickup's). A call the phone sent on is its far
// party's to where it went. A call still being dialled has no record yet; a take's first record
// is already its caller's.
//
// The link decorates the phone's calls behaviour (Factory in place of PhoneCalls::Factory) and
// reads what the calls did after each command, so a command the phone refuses moves no lamp.
//
// Threads: the behaviours run on the phone's connection threads; every other operation may be
// called from any thread (one lock). It must outlive the phone's connections.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/BlfServer.h"
#include "tools/sim/DialPlan.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSession.h"
#include "tools/sim/SimClock.h"
#include "tools/sim/SiteModel.h"
#include "tools/sim/SiteStore.h"

namespace dvsim {

// Busy-lamp node states the link sends.
namespace blfstate {
inline constexpr std::uint8_t kIdle = 0;
inline constexpr std::uint8_t kRinging = 1;
inline constexpr std::uint8_t kBusy = 2;
inline constexpr std::uint8_t kHoldsCall = 3;  // an orbit's parked call, a line's parked call
}  // namespace blfstate

class SwitchboardLink : public PhoneExchange {
public:
    // The phone is the site's handset with this node id. The live site (SimServer::Store) is
    // where the calls the phone transfers into call queues wait; without one the link keeps a
    // live site of its own, made from the site.
    SwitchboardLink(Site site, NodeId handset, PhoneCalls& calls, BlfServer& blf, SimClock clock = SystemSeconds,
                    SiteStore* liveSite = nullptr);
    ~SwitchboardLink() override;
    SwitchboardLink(const SwitchboardLink&) = delete;
    SwitchboardLink& operator=(const SwitchboardLink&) = delete;

    // The phone's calls behaviour with the link around it.
    PhoneBehaviourFactory Factory(PhoneBehaviourFactory callsFactory);

    // A call rings at the phone on the appearance (a call or a line appearance); false when no PC
    // is attached.
    bool Ring(std::uint32_t callId, const std::string& appearance, const std::string& number, const std::string& name);
    // A call rings at the phone on the first call appearance that has no call; the appearance, or
    // nothing when every one has a call or no PC is attached.
    std::optional<std::string> RingOnFreeAppearance(std::uint32_t callId, const std::string& number,
                                                    const std::string& name);
    // Whether a call of the caller (number) is here still: at the phone, parked, ringing on a
    // line or at another handset, waiting at a monitor or in a call queue, or with an attendant.
    bool HasCaller(const std::string& number) const;
    // Whether the call is at the phone and has been answered there (talking, held ...); false
    // while it rings or once it has left the phone.
    bool Answered(std::uint32_t callId) const;
    // The caller hangs up.
    bool RemoteHangup(std::uint32_t callId);
    // A call rings on an outside line for the whole site. When the line's appearance rings at the
    // phone, the phone rings with the call on that appearance; otherwise the phone hears of it only
    // through the busy-lamp field, and answering the line takes it.
    void RingLine(NodeId line, const std::string& number, const std::string& name);
    // A call rings at another handset, until a pickup takes it.
    void RingHandset(NodeId handset, const std::string& number, const std::string& name);
    // Whether a call rings at the other handset, as this link plays it.
    bool RingsHandset(NodeId handset) const;
    // Whether the link keeps the other handset's lamp: a call rings there, the phone's call is to
    // it, or the handset is a party of a call the link keeps (however that call reached the phone:
    // dialled, taken from an orbit or picked up). The rest of the site must leave that handset
    // alone.
    bool Occupies(NodeId handset) const;
    // A call arrives at the monitor and waits there.
    void WaitAtMonitor(NodeId monitor, const std::string& number, const std::string& name);

    // What the link last sent for a node, and where a blind transfer left a call (the dialled
    // text), for tests.
    std::optional<BlfNodeState> NodeState(NodeId node) const;
    std::optional<std::string> TransferredTo(std::uint32_t callId) const;
    // The states the link sent for a node, oldest first (the newest 64), for tests.
    std::vector<std::uint8_t> StatesSent(NodeId node) const;

    // The phone's exchange: the site's numbering, and the lamps and pickups a dialled call moves.
    DialMatch Match(const std::string& digits, bool seizedLine) const override;
    void Reached(std::uint32_t callId, const std::string& appearance, const DialledParty& party,
                 std::uint8_t state) override;
    std::optional<std::uint8_t> Park(std::uint32_t callId) override;

private:
    class Around;
    struct Caller {
        std::string number;
        std::string name;
    };
    struct Call {
        std::string appearance;
        Caller caller;
        std::uint8_t state = 0;  // the phone's
        std::uint32_t start = 0;
        NodeId called = 0;      // the other handset the phone dialled
        bool outgoing = false;  // the user placed it: the user is its originating party
    };
    struct Orbit {
        Caller caller;
        NodeId line = 0;  // the line the call came in on, 0 for none
        std::int32_t parker = 0;
        std::uint32_t time = 0;
        bool occupied = false;
    };

    // The call rings at the phone on the appearance; false when no PC is attached. Lock held.
    bool RingHere(std::uint32_t callId, const std::string& appearance, const Caller& caller);
    void After(const PhoneFrame& command);
    // Takes the call the digits pick up, if any: its caller, or nothing.
    std::optional<Caller> PickUp(const std::string& digits);
    void AnsweredLine(std::uint32_t callId, const std::string& appearance);
    void Left(std::uint32_t callId, const PhoneFrame& command);
    void Publish();
    // Whether a call the link keeps has the party with that number: at the phone, parked, with an
    // attendant, ringing on a line or at another handset, or waiting at a monitor. Lock held.
    bool Holds(const std::string& number) const;
    // Another handset's lamp: ringing for a call rung there, ringing or busy for the phone's call
    // to it, busy while it is a party of a call the link keeps.
    std::uint8_t OtherHandsetState(const Handset& handset) const;
    // Sends the node when it differs from what was sent last; a node the link has never moved
    // from idle stays unsent, as the rest of the site may have moved it meanwhile.
    void SendNode(BlfNodeState node);
    BlfNodeState Node(NodeId node, std::uint8_t state, std::vector<BlfTlv> tlvs) const;
    void SendCalls();
    // The system's record of the call, between its originating party and its destination.
    BlfCallState ActiveCall(std::uint32_t callId, const Call& call, const Caller& from, const Caller& to) const;
    const OutsideLine* LineOf(const std::string& appearance) const;
    // The caller waits in the live site's queue from now on, and the queue's lamp shows it.
    void Queue(NodeId queue, const Caller& caller);

    const Site site_;
    const std::unique_ptr<SiteStore> ownLiveSite_;
    SiteStore& liveSite_;
    const NodeId handset_;
    PhoneCalls& calls_;
    BlfServer& blf_;
    const SimClock clock_;  // the server time of park, start and queue times
    const DialPlan plan_;

    mutable std::mutex mutex_;
    std::map<NodeId, BlfNodeState> idle_;      // every node in its idle state, with its kind's values
    std::map<std::uint32_t, Call> here_;       // the phone's calls
    std::map<std::uint32_t, Call> attendant_;  // calls left with an auto attendant, by call id
    std::map<NodeId, Caller> ringingLines_;
    std::map<NodeId, Caller> ringingHandsets_;
    // Calls transferred to another handset (Call::called), ringing there, by call id.
    std::map<std::uint32_t, Call> transfersRinging_;
    std::map<NodeId, std::vector<Caller>> waiting_;
    std::map<NodeId, Orbit> orbits_;
    std::map<std::uint32_t, std::string> transferredTo_;
    std::map<NodeId, BlfNodeState> sentNodes_;
    std::map<NodeId, std::vector<std::uint8_t>> statesSent_;
    std::map<std::uint32_t, Bytes> sentCalls_;
    std::atomic<std::uint32_t> nextLineCall_{0x00F10001};  // the phone's ids of calls rung on lines
};

}  // namespace dvsim
