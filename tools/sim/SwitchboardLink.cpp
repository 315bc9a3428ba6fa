/*
 * Plays the phone system's part for one simulated desk phone, the handset_ node. The link wraps
 * the phone's behaviour so that each command the phone accepts reaches After. It is also
 * registered with PhoneCalls through Route, which hands it Match, Reached and Park. It keeps its
 * own tables: calls at the phone, parked orbits, callers waiting at monitors, ringing lines and
 * handsets, and transfers in progress. Each change ends in Publish, which rebuilds every handset,
 * line, orbit, monitor and call record from these tables and sends only the records whose encoding
 * changed. Public methods take mutex_ and private helpers expect it held. A call transferred to a
 * queue goes into the live SiteStore, whose lock is always taken after mutex_.
 */
#include "tools/sim/SwitchboardLink.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "tools/sim/BlfWire.h"
#include "tools/sim/PhoneAuthStation.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/SiteActivity.h"

namespace dvsim {
namespace {

// The busy-lamp tags the link fills.
constexpr std::uint8_t kTagNumber = 1;
constexpr std::uint8_t kTagName = 2;
constexpr std::uint8_t kTagThird = 3;
constexpr std::uint8_t kTagCallStart = 5;
constexpr std::uint8_t kTagDuration = 6;
constexpr std::uint8_t kTagCount = 6;
constexpr std::uint8_t kTagParker = 7;
constexpr std::uint8_t kTagParkTime = 8;
// A call record's originating party, then its destination.
constexpr std::uint8_t kTagFromNumber = 1;
constexpr std::uint8_t kTagFromName = 2;
constexpr std::uint8_t kTagToNumber = 3;
constexpr std::uint8_t kTagToName = 4;

// Node states kept for StatesSent.
constexpr std::size_t kStatesKept = 64;

bool Ringing(std::uint8_t phoneState) { return phoneState == phonestate::kRinging; }
bool Dialling(std::uint8_t phoneState)
{
    // Capturing digits counts as dialling too, so SendCalls holds back a call's record until its
    // number is complete.
    return phoneState == phonestate::kDialing || phoneState == phonestate::kCapturingDigits;
}

std::int32_t NumberOf(const std::string& text)
{
    // Parses plain decimal digits: "204" gives 204, while "20a" or "+204" gives 0, and so does an
    // empty text.
    std::int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// The phone's calls behaviour, followed by the link's look at what it did.
class SwitchboardLink::Around : public PhoneBehaviour {
public:
    Around(SwitchboardLink& link, std::unique_ptr<PhoneBehaviour> inner) : link_(link), inner_(std::move(inner)) {}

    void OnConnect(PhoneSession& session) override { inner_->OnConnect(session); }
    bool OnFrame(PhoneSession& session, const PhoneFrame& frame) override
    {
        // Only a frame the inner behaviour took reaches the link, so a refused or unknown command
        // leaves the link's tables as they were.
        const bool taken = inner_->OnFrame(session, frame);
        if (taken)
            link_.After(frame);
        return taken;
    }
    void OnDisconnect(PhoneSession& session) override { inner_->OnDisconnect(session); }

private:
    SwitchboardLink& link_;
    std::unique_ptr<PhoneBehaviour> inner_;
};

SwitchboardLink::SwitchboardLink(Site site, NodeId handset, PhoneCalls& calls, BlfServer& blf, SimClock clock,
                                 SiteStore* liveSite)
    : site_(std::move(site)),
      ownLiveSite_(liveSite == nullptr ? std::make_unique<SiteStore>(site_) : nullptr),
      liveSite_(liveSite != nullptr ? *liveSite : *ownLiveSite_),
      handset_(handset),
      calls_(calls),
      blf_(blf),
      clock_(std::move(clock)),
      plan_(site_, handset_)
{
    // idle_ holds each node's idle record: Node builds every record from it, and SendNode compares
    // against it until something else has been sent.
    for (BlfNodeState& node : IdleNodeStates(site_))
        idle_.emplace(node.nodeId, std::move(node));
    // Registers the link to receive the phone's calls; the destructor clears this registration so
    // that no call reaches a destroyed link.
    calls_.Route(this);
}

SwitchboardLink::~SwitchboardLink() { calls_.Route(nullptr); }

DialMatch SwitchboardLink::Match(const std::string& digits, bool seizedLine) const
{
    return plan_.Match(digits, seizedLine);
}

void SwitchboardLink::Reached(std::uint32_t callId, const std::string& appearance, const DialledParty& party,
                              std::uint8_t state)
{
    std::lock_guard lock(mutex_);
    // The first report creates the call as outgoing and starts its clock; later reports keep that
    // record and only move its state.
    Call& call = here_.try_emplace(callId, Call{appearance, {}, state, clock_(), 0, true}).first->second;
    call.state = state;
    const bool takes = party.kind == DialledKind::Orbit || party.kind == DialledKind::Pickup;
    if (state == phonestate::kRingback) {
        // The number is complete. The system connects a take at once: the call is the caller's
        // from its first record on, never the user's own call to the orbit or the pickup code.
        call.caller = party.number.empty() ? Caller{party.dialled, ""} : Caller{party.number, party.name};
        // called is set only when a handset was dialled; OtherHandsetState uses it to light that
        // handset.
        call.called = party.kind == DialledKind::Handset ? party.node : NodeId{0};
        // A take that finds nobody keeps the outgoing record to the orbit or pickup code.
        if (const std::optional<Caller> taken = takes ? PickUp(party.dialled) : std::nullopt) {
            call.caller = *taken;
            call.outgoing = false;
        }
    } else if (state == phonestate::kActive && !call.outgoing) {
        // Connected: the phone learns who is on the call it took.
        calls_.CallerIdUpdate(callId, appearance, call.caller.number, call.caller.name);
    }
    Publish();
}

std::optional<std::uint8_t> SwitchboardLink::Park(std::uint32_t callId)
{
    std::lock_guard lock(mutex_);
    // An untracked call also returns nothing, just as a parked one does, so the result tells apart
    // only an orbit shortage.
    const auto call = here_.find(callId);
    if (call == here_.end())
        return std::nullopt;
    // The server parks it in the first free orbit, with the phone's extension as the parker.
    for (const ParkingOrbit& orbit : site_.parkingOrbits) {
        // Orbits are tried in site order, and operator[] creates an empty entry for an orbit not
        // seen before.
        Orbit& held = orbits_[orbit.nodeId];
        if (held.occupied)
            continue;
        const Handset* own = FindHandset(site_, handset_);
        const OutsideLine* line = LineOf(call->second.appearance);
        // The orbit remembers the outside line of the call's appearance (0 for a call appearance)
        // so that Publish can show that line holding the call, and the parker's extension as a
        // number through NumberOf.
        held = Orbit{call->second.caller, line != nullptr ? line->nodeId : NodeId{0},
                     own != nullptr ? NumberOf(own->extension) : 0, clock_(), true};
        return std::nullopt;
    }
    return phonereason::kResourceError;
}

PhoneBehaviourFactory SwitchboardLink::Factory(PhoneBehaviourFactory callsFactory)
{
    // The factory captures this, so the link must outlive every behaviour it makes.
    return [this, callsFactory] { return std::make_unique<Around>(*this, callsFactory()); };
}

const OutsideLine* SwitchboardLink::LineOf(const std::string& appearance) const
{
    // Returns the first line whose appearance name matches, or nullptr for a call appearance.
    const auto found = std::find_if(site_.outsideLines.begin(), site_.outsideLines.end(),
                                    [&](const OutsideLine& line) { return line.appearanceName == appearance; });
    return found != site_.outsideLines.end() ? &*found : nullptr;
}

bool SwitchboardLink::Ring(std::uint32_t callId, const std::string& appearance, const std::string& number,
                           const std::string& name)
{
    std::lock_guard lock(mutex_);
    return RingHere(callId, appearance, {number, name});
}

std::optional<std::string> SwitchboardLink::RingOnFreeAppearance(std::uint32_t callId, const std::string& number,
                                                                 const std::string& name)
{
    std::lock_guard lock(mutex_);
    // Appearances are tried from 1 upwards. Only the first free one is offered: if the phone
    // refuses it, no later appearance is tried.
    for (int k = 1; k <= kPhoneCallAppearances; ++k) {
        const std::string appearance = CallAppearanceName(k);
        if (!calls_.HasCallOn(appearance))
            return RingHere(callId, appearance, {number, name}) ? std::optional(appearance) : std::nullopt;
    }
    return std::nullopt;
}

bool SwitchboardLink::RingHere(std::uint32_t callId, const std::string& appearance, const Caller& caller)
{
    // The call is recorded only after the phone accepts it, replacing any record under the same
    // id.
    if (!calls_.IncomingCall(callId, appearance, caller.number, caller.name))
        return false;
    here_[callId] = Call{appearance, caller, phonestate::kRinging, clock_(), 0};
    Publish();
    return true;
}

bool SwitchboardLink::HasCaller(const std::string& number) const
{
    std::lock_guard lock(mutex_);
    // Taken while mutex_ is held, which keeps the lock order used by Queue.
    const std::shared_ptr<const Site> live = liveSite_.Get();
    const bool queued = std::any_of(live->queuedCalls.begin(), live->queuedCalls.end(),
                                    [&](const QueuedCall& waiting) { return waiting.callerNumber == number; });
    return queued || Holds(number);
}

bool SwitchboardLink::Answered(std::uint32_t callId) const
{
    std::lock_guard lock(mutex_);
    const auto call = here_.find(callId);
    // Any state other than ringing or ignored counts as answered, and so does an ended state still
    // recorded; a call the link does not track is not answered.
    return call != here_.end() && !Ringing(call->second.state) && call->second.state != phonestate::kIgnored;
}

bool SwitchboardLink::Holds(const std::string& number) const
{
    // Compares numbers exactly, so an empty number matches every caller with no number;
    // OtherHandsetState skips empty numbers for this reason.
    const auto called = [&](const Caller& caller) { return caller.number == number; };
    const auto callHas = [&](const auto& entry) { return called(entry.second.caller); };
    const auto lampHas = [&](const auto& entry) { return called(entry.second); };
    return std::any_of(here_.begin(), here_.end(), callHas) ||
           std::any_of(attendant_.begin(), attendant_.end(), callHas) ||
           std::any_of(orbits_.begin(), orbits_.end(),
                       [&](const auto& entry) { return entry.second.occupied && called(entry.second.caller); }) ||
           std::any_of(ringingLines_.begin(), ringingLines_.end(), lampHas) ||
           std::any_of(ringingHandsets_.begin(), ringingHandsets_.end(), lampHas) ||
           std::any_of(waiting_.begin(), waiting_.end(), [&](const auto& entry) {
               return std::any_of(entry.second.begin(), entry.second.end(), called);
           });
}

bool SwitchboardLink::RemoteHangup(std::uint32_t callId)
{
    std::lock_guard lock(mutex_);
    // The record is dropped and published whether or not the phone took the hangup; the result
    // reports only the phone's answer.
    const bool sent = calls_.RemoteHangup(callId);
    here_.erase(callId);
    Publish();
    return sent;
}

void SwitchboardLink::RingLine(NodeId line, const std::string& number, const std::string& name)
{
    const auto rings = std::find_if(site_.outsideLines.begin(), site_.outsideLines.end(),
                                    [&](const OutsideLine& each) { return each.nodeId == line && each.ringsAtPhone; });
    // A line whose appearance rings at the phone brings the phone an incoming call on it; the
    // field then shows the line ringing from that call.
    if (rings != site_.outsideLines.end() && Ring(nextLineCall_++, rings->appearanceName, number, name))
        return;
    std::lock_guard lock(mutex_);
    // A line that does not ring at the phone, or whose call the phone refused, keeps the caller on
    // its lamp until AnsweredLine takes it.
    ringingLines_[line] = {number, name};
    Publish();
}

void SwitchboardLink::RingHandset(NodeId handset, const std::string& number, const std::string& name)
{
    std::lock_guard lock(mutex_);
    // A second caller at the same handset replaces the first; only PickUp clears the entry.
    ringingHandsets_[handset] = {number, name};
    Publish();
}

bool SwitchboardLink::RingsHandset(NodeId handset) const
{
    std::lock_guard lock(mutex_);
    return ringingHandsets_.contains(handset);
}

bool SwitchboardLink::Occupies(NodeId handset) const
{
    std::lock_guard lock(mutex_);
    const Handset* other = FindHandset(site_, handset);
    return other != nullptr && OtherHandsetState(*other) != blfstate::kIdle;
}

void SwitchboardLink::WaitAtMonitor(NodeId monitor, const std::string& number, const std::string& name)
{
    std::lock_guard lock(mutex_);
    // Callers are appended here and PickUp takes them from the front, first come first served.
    waiting_[monitor].push_back({number, name});
    Publish();
}

std::optional<BlfNodeState> SwitchboardLink::NodeState(NodeId node) const
{
    std::lock_guard lock(mutex_);
    const auto found = sentNodes_.find(node);
    // Before any record differing from the idle one has been sent for the node, there is nothing
    // to return.
    if (found == sentNodes_.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::uint8_t> SwitchboardLink::StatesSent(NodeId node) const
{
    std::lock_guard lock(mutex_);
    const auto found = statesSent_.find(node);
    // Oldest first, holding at most kStatesKept entries.
    return found != statesSent_.end() ? found->second : std::vector<std::uint8_t>{};
}

std::optional<std::string> SwitchboardLink::TransferredTo(std::uint32_t callId) const
{
    std::lock_guard lock(mutex_);
    const auto found = transferredTo_.find(callId);
    if (found == transferredTo_.end())
        return std::nullopt;
    return found->second;
}

void SwitchboardLink::After(const PhoneFrame& command)
{
    std::lock_guard lock(mutex_);
    // A command without a call id leaves the tables untouched and publishes nothing.
    const std::optional<std::uint32_t> callId = command.Number(phonetag::kCallId);
    if (!callId)
        return;
    // The phone's state of the call after the command; an empty result means the phone no longer
    // has the call.
    const std::optional<std::uint8_t> state = calls_.StateOf(*callId);
    switch (command.code) {
    case phonecmd::kDialCall:
        // A complete number's call is here already (Reached); one still dialling comes now.
        if (state) {
            const Call dialling{command.Text(phonetag::kAppearance).value_or(""),
                                {command.Text(phonetag::kNumber).value_or(""), ""},
                                *state,
                                clock_(),
                                0,
                                true};
            here_.try_emplace(*callId, dialling).first->second.state = *state;
        }
        break;
    case phonecmd::kAnswerLine:
    case phonecmd::kSeizeLine:
        // Under the id of a call the phone has, the phone refused the command: that call stays as
        // it is, and the line's call is not taken.
        if (state && !here_.contains(*callId)) {
            // A seized line is the user's call out; an answered line the caller's call in.
            here_[*callId] = Call{command.Text(phonetag::kAppearance).value_or(""),
                                  {},
                                  *state,
                                  clock_(),
                                  0,
                                  command.code == phonecmd::kSeizeLine};
            if (command.code == phonecmd::kAnswerLine)
                AnsweredLine(*callId, here_[*callId].appearance);
        }
        break;
    default:
        if (!here_.contains(*callId))
            break;
        if (state) {
            here_[*callId].state = *state;
        } else {
            // The phone dropped the call, so it leaves here_ and may move on to wherever it was
            // transferred.
            Left(*callId, command);
        }
        // An attended transfer lets the joined call go too; its parties now talk to each other.
        if (const std::optional<std::uint32_t> joined = command.Number(phonetag::kTransferCallId);
            joined && !calls_.StateOf(*joined)) {
            here_.erase(*joined);
        }
        break;
    }
    Publish();
}

std::optional<SwitchboardLink::Caller> SwitchboardLink::PickUp(const std::string& digits)
{
    // Orbit numbers are tried first and need no prefix. A freed orbit keeps its old caller, but
    // occupied=false hides it from every reader.
    for (const ParkingOrbit& orbit : site_.parkingOrbits) {
        Orbit& held = orbits_[orbit.nodeId];
        if (held.occupied && digits == orbit.number) {
            held.occupied = false;
            return held.caller;
        }
    }
    const std::string& prefix = site_.plans.callPickupPrefix;
    // An empty pickup prefix turns off both pickup searches below. With prefix "*8" and digits
    // "*8204", the target is "204": the first caller waiting at monitor 204 wins, and otherwise
    // the caller ringing at the handset with extension 204.
    if (prefix.empty() || digits.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string target = digits.substr(prefix.size());
    for (const CallMonitor& monitor : site_.callMonitors) {
        std::vector<Caller>& queue = waiting_[monitor.nodeId];
        if (monitor.number == target && !queue.empty()) {
            const Caller first = queue.front();
            queue.erase(queue.begin());
            return first;
        }
    }
    for (const Handset& handset : site_.handsets) {
        const auto ringing = ringingHandsets_.find(handset.nodeId);
        if (!handset.extension.empty() && handset.extension == target && ringing != ringingHandsets_.end()) {
            const Caller caller = ringing->second;
            ringingHandsets_.erase(ringing);
            // The call picked up is the phone's now: the system's record of it ringing there ends.
            std::erase_if(transfersRinging_, [&](const auto& entry) { return entry.second.called == handset.nodeId; });
            return caller;
        }
    }
    return std::nullopt;
}

void SwitchboardLink::AnsweredLine(std::uint32_t callId, const std::string& appearance)
{
    const OutsideLine* line = LineOf(appearance);
    if (line == nullptr)
        return;
    // Only a caller ringing on the line's lamp is taken; an answer anywhere else leaves the call's
    // caller empty.
    const auto ringing = ringingLines_.find(line->nodeId);
    if (ringing == ringingLines_.end())
        return;
    Call& call = here_[callId];
    call.caller = ringing->second;
    ringingLines_.erase(ringing);
    // The answer has already connected the call; the phone learns who is on it now.
    calls_.CallerIdUpdate(callId, appearance, call.caller.number, call.caller.name);
}

void SwitchboardLink::Left(std::uint32_t callId, const PhoneFrame& command)
{
    // Copied before the erase, which would destroy the record.
    const Call call = here_[callId];
    here_.erase(callId);
    // A parked call is in its orbit already (Park).
    const std::optional<std::string> destination = command.Text(phonetag::kNumber);
    if (command.code != phonecmd::kTransferCall || !destination)
        return;
    // Kept after the call leaves so that TransferredTo and SendCalls can still name the
    // destination.
    transferredTo_[callId] = *destination;
    // Every kind is matched against the destination, so a number shared by a monitor and a queue
    // puts the call at both.
    for (const CallMonitor& monitor : site_.callMonitors) {
        if (monitor.number == *destination)
            waiting_[monitor.nodeId].push_back(call.caller);
    }
    for (const AutoAttendant& attendant : site_.autoAttendants) {
        if (attendant.number == *destination)
            attendant_[callId] = call;
    }
    for (const CallQueue& queue : site_.callQueues) {
        if (queue.number == *destination)
            Queue(queue.nodeId, call.caller);
    }
    for (const Handset& handset : site_.handsets) {
        // The phone's own handset is skipped, so a transfer to its own number rings nowhere.
        if (handset.nodeId != handset_ && handset.number == *destination) {
            ringingHandsets_[handset.nodeId] = call.caller;
            Call ringing = call;
            ringing.state = phonestate::kRinging;
            ringing.called = handset.nodeId;
            transfersRinging_[callId] = ringing;
        }
    }
}

void SwitchboardLink::Queue(NodeId queue, const Caller& caller)
{
    // The queue's lamp is set within the edit, so that it keeps the order of the live site's
    // edits whoever else moves the queue (the demo's callers and agents).
    liveSite_.Edit([&](Site& live) {
        QueueCallArrives(live, queue, clock_(), {caller.number, caller.name});
        blf_.SetNodeStates({CallQueueNodeState(live, queue)});
    });
    // The broadcast goes out after the edit, using the state set inside it.
    blf_.SendNodes(std::vector<NodeId>{queue});
}

BlfNodeState SwitchboardLink::Node(NodeId node, std::uint8_t state, std::vector<BlfTlv> tlvs) const
{
    // at throws std::out_of_range for a node that has no idle record.
    BlfNodeState made = idle_.at(node);
    made.state = state;
    // The given tags replace the idle record's tags of the same number.
    for (BlfTlv& tlv : tlvs) {
        // Each given tag replaces the idle tag with the same number and goes to the end. Idle tags
        // {1, 2, 3} with a new tag 1 become {2, 3, 1}.
        std::erase_if(made.tlvs, [&](const BlfTlv& old) { return old.tag == tlv.tag; });
        made.tlvs.push_back(std::move(tlv));
    }
    return made;
}

void SwitchboardLink::Publish()
{
    // The phone's own handset: ringing while only ringing calls are there, busy with any other.
    std::uint8_t own = blfstate::kIdle;
    for (const auto& [id, call] : here_) {
        // The lamp stays ringing only while every call rings. One call in any other state makes it
        // busy, and it stays busy for the rest of the loop.
        own = Ringing(call.state) && own != blfstate::kBusy ? blfstate::kRinging : blfstate::kBusy;
    }
    for (const Handset& handset : site_.handsets) {
        if (handset.nodeId == handset_) {
            SendNode(Node(handset.nodeId, own, {}));
        } else {
            SendNode(Node(handset.nodeId, OtherHandsetState(handset), {}));
        }
    }

    for (const OutsideLine& line : site_.outsideLines) {
        BlfNodeState node = Node(line.nodeId, blfstate::kIdle, {});
        // Priority for a line: a call at the phone on its appearance, then a caller ringing on the
        // line, then a call parked from it.
        const auto here = std::find_if(here_.begin(), here_.end(), [&](const auto& entry) {
            return entry.second.appearance == line.appearanceName;
        });
        const auto parked =
            std::find_if(site_.parkingOrbits.begin(), site_.parkingOrbits.end(), [&](const auto& orbit) {
                const Orbit& held = orbits_[orbit.nodeId];
                return held.occupied && held.line == line.nodeId;
            });
        if (here != here_.end()) {
            const Call& call = here->second;
            node = Node(line.nodeId, Ringing(call.state) ? blfstate::kRinging : blfstate::kBusy,
                        {TextTlv(kTagNumber, call.caller.number), TextTlv(kTagName, call.caller.name)});
        } else if (const auto ringing = ringingLines_.find(line.nodeId); ringing != ringingLines_.end()) {
            node = Node(line.nodeId, blfstate::kRinging,
                        {TextTlv(kTagNumber, ringing->second.number), TextTlv(kTagName, ringing->second.name)});
        } else if (parked != site_.parkingOrbits.end()) {
            // The line's third text names the orbit the call waits in.
            const Orbit& held = orbits_[parked->nodeId];
            node = Node(line.nodeId, blfstate::kHoldsCall,
                        {TextTlv(kTagNumber, held.caller.number), TextTlv(kTagName, held.caller.name),
                         TextTlv(kTagThird, parked->number)});
        }
        SendNode(std::move(node));
    }

    for (const ParkingOrbit& orbit : site_.parkingOrbits) {
        const Orbit& held = orbits_[orbit.nodeId];
        if (held.occupied) {
            SendNode(
                Node(orbit.nodeId, blfstate::kHoldsCall,
                     {TextTlv(kTagNumber, held.caller.number), TextTlv(kTagName, held.caller.name),
                      U16Tlv(kTagParker, static_cast<std::uint16_t>(held.parker)), U32Tlv(kTagParkTime, held.time)}));
        } else {
            SendNode(Node(orbit.nodeId, blfstate::kIdle, {}));
        }
    }

    for (const CallMonitor& monitor : site_.callMonitors) {
        const std::size_t count = waiting_[monitor.nodeId].size();
        // The count tag caps at 255 waiting callers.
        SendNode(Node(monitor.nodeId, count != 0 ? blfstate::kRinging : blfstate::kIdle,
                      {U8Tlv(kTagCount, static_cast<std::uint8_t>(std::min<std::size_t>(count, 255)))}));
    }
    SendCalls();
}

std::uint8_t SwitchboardLink::OtherHandsetState(const Handset& handset) const
{
    for (const auto& [id, call] : here_) {
        // The first call that dialled this handset decides the state: while the phone hears
        // ringback the handset rings, and any other state makes it busy.
        if (call.called == handset.nodeId)
            return call.state == phonestate::kRingback ? blfstate::kRinging : blfstate::kBusy;
    }
    // A party of a call the link keeps is on that call, however it got there: talking with the
    // phone after a take, parked, waiting at a monitor, calling a handset where it rings.
    const auto holds = [&](const std::string& number) { return !number.empty() && Holds(number); };
    if (holds(handset.extension) || holds(handset.number))
        return blfstate::kBusy;
    return ringingHandsets_.contains(handset.nodeId) ? blfstate::kRinging : blfstate::kIdle;
}

void SwitchboardLink::SendNode(BlfNodeState node)
{
    const auto sent = sentNodes_.find(node.nodeId);
    const BlfNodeState& before = sent != sentNodes_.end() ? sent->second : idle_.at(node.nodeId);
    // Compared by encoding against the last record sent, or against the idle record if none was
    // sent, so nodes still idle send nothing at start.
    if (EncodeNodeRecord(before) == EncodeNodeRecord(node))
        return;
    const NodeId id = node.nodeId;
    sentNodes_[id] = node;
    std::vector<std::uint8_t>& states = statesSent_[id];
    states.push_back(node.state);
    if (states.size() > kStatesKept)
        states.erase(states.begin());
    // The server's copy is updated before the send, so the broadcast carries the new record.
    blf_.SetNodeStates({node});
    blf_.SendNodes(std::vector<NodeId>{id});
}

BlfCallState SwitchboardLink::ActiveCall(std::uint32_t callId, const Call& call, const Caller& from,
                                         const Caller& to) const
{
    // Any state other than ringing shows as talking; the duration tag is always 0.
    const std::uint8_t state = Ringing(call.state) ? callstate::kRinging : callstate::kTalking;
    return BlfCallState{callId,
                        false,
                        state,
                        {TextTlv(kTagFromNumber, from.number), TextTlv(kTagFromName, from.name),
                         TextTlv(kTagToNumber, to.number), TextTlv(kTagToName, to.name),
                         U32Tlv(kTagCallStart, call.start), U32Tlv(kTagDuration, 0)}};
}

void SwitchboardLink::SendCalls()
{
    const Handset* own = FindHandset(site_, handset_);
    // Without its own handset in the site, the user's side of each record is empty.
    const Caller user = own != nullptr ? Caller{own->extension, own->name} : Caller{};
    std::map<std::uint32_t, BlfCallState> now;
    for (const auto& [id, call] : here_) {
        // A call still being dialled reaches nobody yet: its record begins with its complete number.
        if (Dialling(call.state))
            continue;
        now.emplace(id,
                    call.outgoing ? ActiveCall(id, call, user, call.caller) : ActiveCall(id, call, call.caller, user));
    }
    // A call the phone sent on is its far party's to where it went, whoever placed it first.
    for (const auto& [id, call] : attendant_) {
        // at cannot fail here, because Left records the destination before it fills attendant_.
        const std::string& number = transferredTo_.at(id);
        const auto attendant = std::find_if(site_.autoAttendants.begin(), site_.autoAttendants.end(),
                                            [&](const AutoAttendant& a) { return a.number == number; });
        // emplace keeps the first record, so a call id already in now is not overwritten.
        now.emplace(id, ActiveCall(id, call, call.caller,
                                   {number, attendant != site_.autoAttendants.end() ? attendant->description : ""}));
    }
    for (const auto& [id, call] : transfersRinging_) {
        const Handset* ringing = FindHandset(site_, call.called);
        now.emplace(id, ActiveCall(id, call, call.caller,
                                   ringing != nullptr ? Caller{ringing->number, ringing->name} : Caller{}));
    }
    std::vector<BlfCallState> changed;
    for (const auto& [id, record] : now) {
        Bytes bytes = EncodeCallRecord(record);
        const auto sent = sentCalls_.find(id);
        if (sent != sentCalls_.end() && sent->second == bytes)
            continue;
        sentCalls_[id] = std::move(bytes);
        changed.push_back(record);
    }
    // A call sent earlier but absent now gets one ended record and is then forgotten, so it ends
    // only once.
    for (auto sent = sentCalls_.begin(); sent != sentCalls_.end();) {
        if (now.contains(sent->first)) {
            ++sent;
            continue;
        }
        changed.push_back(BlfCallState{sent->first, false, callstate::kEnded, {}});
        sent = sentCalls_.erase(sent);
    }
    if (!changed.empty())
        blf_.SendCalls(changed);
}

}  // namespace dvsim
