/*
 * Receives busy-lamp datagrams on the listener thread, filters them by server, type, authenticator
 * and source, re-broadcasts relay requests to the own subnet, and decodes node, call and presence
 * payloads into reports for the callback. The constructor builds the listener, decoder, query
 * sender and timer, and only then opens the gate that ProcessPacket checks. The destructor stops
 * the listener and closes that gate before the parts are destroyed. The node store and the call
 * map are shared with the timer's sweep under lock_; the sweep resets stale records, and a later
 * pass drops calls that ended long ago.
 */
#include "pc_clients/dorvane/blf/BLFNCListener.h"

#include <arpa/inet.h>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/NetUtils.h"
#include "pc_clients/dorvane/blf/BLFAddressText.h"
#include "pc_clients/dorvane/blf/BLFClientEnvironment.h"
#include "pc_clients/dorvane/blf/BLFListener.h"
#include "pc_clients/dorvane/blf/BLFLogError.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
#include "pc_clients/dorvane/blf/BLFPacket.h"
#include "pc_clients/dorvane/blf/BLFPacketFormat.h"
#include "pc_clients/dorvane/blf/BLFPayloads.h"
#include "pc_clients/dorvane/blf/BLFQueryPktSender.h"
#include "pc_clients/dorvane/blf/BLFUserInfoDecoder.h"

namespace {

constexpr const char* kLogSource = "Blf";

// Resets a record that the server has not refreshed for longer than the seconds and keeps a
// copy of it for the report.
template <class Record, class Reset>
void ResetIfStale(std::uint32_t id, Record& record, std::int64_t seconds, std::int64_t now, const char* kind,
                  const char* resetTo, Reset reset, std::vector<Record>& stale)
{
    // Each record judges its own staleness from the seconds and the sweep's single now value; a
    // fresh record is neither changed nor reported.
    if (!record.IsStale(seconds, now))
        return;
    LogSafely([&](AppLogger& log) {
        log.Debug(kLogSource, "BLFNCListener::checkForStaleBLFInfo(): %s %u is stale - forcing to %s\n", kind, id,
                  resetTo);
    });
    // The reset runs before the copy, so the report carries the idle or ended state rather than
    // the stale one.
    reset(record);
    stale.push_back(record);
}

// handlePacket drops every other type before it checks the authenticator, so a packet of a foreign
// type never logs a checksum error. Its switch sends everything that is neither node states nor
// active calls to presence.
bool IsTrackedType(std::uint8_t type)
{
    using blf::PacketType;
    return type == static_cast<std::uint8_t>(PacketType::NodeStates) ||
           type == static_cast<std::uint8_t>(PacketType::ActiveCalls) ||
           type == static_cast<std::uint8_t>(PacketType::UserPresence);
}

}  // namespace

BLFNCListener::BLFNCListener(const std::string& serverAddress, std::uint16_t port, bool secure, const SiteKey& key,
                             BLFNCListenerCallback* callback, bool noReuse, BLFNCListenerOptions options)
    : port_(port), secure_(secure), siteKey_(key), callback_(callback), noReuse_(noReuse), options_(std::move(options))
{
    // inet_pton stores the address in network byte order, the order in which sourceAddress
    // arrives, so the later equality checks compare like with like. A host name or IPv6 text fails
    // here.
    if (inet_pton(AF_INET, serverAddress.c_str(), &serverAddress_) != 1) {
        LogBLFError("BLFNCListener::BLFNCListener(): server address is not a dotted IPv4 address\n");
        THROW_APP_ERROR("BLFNCListener failed to start (invalid server address)");
    }
    // An empty maker falls back to the default environment. The maker is called a second time for
    // the query sender, so the sender gets an environment of its own.
    if (!options_.makeEnvironment)
        options_.makeEnvironment = MakeBLFClientEnvironment;
    environment_ = options_.makeEnvironment();

    try {
        // The listener gets this object as its callback and may deliver datagrams at once;
        // ProcessPacket refuses them until the gate opens at the end of construction.
        listener_ = std::make_unique<BLFListener>(port, this, noReuse_);
    } catch (const AppError&) {
        LogBLFError("BLFNCListener::BLFNCListener(): BLFListener constructor failed\n");
        THROW_APP_ERROR("BLFNCListener failed to start (BLFListener failed)");
    }
    // With port 0 the system picks the port; reading it back gives the query sender, the relay and
    // GetPort the port that is actually bound.
    port_ = listener_->GetPort();

    try {
        decoder_ = std::make_unique<BLFUserInfoDecoder>(callback_, serverAddress, options_.legend);
    } catch (const AppError&) {
        LogBLFError("BLFNCListener::BLFNCListener(): BLFUserInfoDecoder constructor failed\n");
        THROW_APP_ERROR("BLFNCListener failed to start (BLFUserInfoDecoder failed)");
    }

    sender_ = std::make_unique<BLFQueryPktSender>(secure_, siteKey_, serverAddress_, port_, listener_.get(),
                                                  options_.makeEnvironment());

    // The own address and netmask feed three checks: the own-echo check, the relay subnet check
    // and the broadcast address used for relays.
    if (!environment_->FindOwnAddress(serverAddress_, ownAddress_, ownNetmask_)) {
        LogBLFError("BLFNCListener::BLFNCListener(): GetSrcIPAddrAndNetmask() failed\n");
        THROW_APP_ERROR("BLFQueryPktSender failed to start GetSrcIPAddrAndNetmask() failed");
    }
    broadcastAddress_ = broadcastAddress(ownAddress_, ownNetmask_);

    // The one-shot timer is armed after every part it touches exists; Run arms it again at the end
    // of each sweep.
    timer_ = environment_->MakeTimer(this, "BLFNCListener Timer");
    timer_->Start(options_.sweepPeriodMs);

    // Opening the gate is the last step, so every member is set before any datagram is handled.
    std::lock_guard gate(gateLock_);
    gateOpen_ = true;
}

BLFNCListener::~BLFNCListener()
{
    // The timer is destroyed with the members below; an expiry it still runs must not re-arm it.
    stopping_ = true;
    // No new datagram is read after this; any datagram already in hand finishes before the gate
    // below is taken.
    listener_->Stop();
    // Waits for a datagram in hand; after this none reaches the parts that go next.
    std::lock_guard gate(gateLock_);
    gateOpen_ = false;
}

void BLFNCListener::AddNode(std::uint32_t nodeId)
{
    // This runs on the GUI thread under lock_ because the packet decoding and the sweep walk the
    // same store. When Add returns false, the id does not fit 16 bits and nothing is stored.
    AutoLock lock(lock_);
    if (nodes_.Add(nodeId))
        return;
    LogSafely([&](AppLogger& log) {
        log.Warn(kLogSource, "BLFNCListener::AddNode(): node id %u is beyond 16 bits - no packet can report it\n",
                 nodeId);
    });
}

void BLFNCListener::NodesRegistered()
{
    // lock_ is needed because the listener thread may already be decoding into the store.
    AutoLock lock(lock_);
    nodes_.ShrinkToFit();
}

bool BLFNCListener::ProcessPacket(std::uint8_t* data, std::int32_t length, std::uint32_t sourceAddress)
{
    // The gate is held for the whole handling, which lets the destructor wait for a datagram in
    // hand. A closed gate answers false without touching any other member.
    std::lock_guard gate(gateLock_);
    return gateOpen_ && handlePacket(data, length, sourceAddress);
}

// The checks run from least to most specific, so only packets meant for this client can log an
// error. The order is parse, then server and type, then the authenticator, the own echo and the
// source. It returns true only when a tracked packet passed every check and was dispatched.
bool BLFNCListener::handlePacket(std::uint8_t* data, std::int32_t length, std::uint32_t sourceAddress)
{
    if (data == nullptr || length <= 0) {
        LogBLFError("BLFNCListener::ProcessPacket(): Invalid packet data/size\n");
        return false;
    }
    try {
        BLFPacket packet(data, length);
        bool authenticatorOk = false;
        // Parse reports the authenticator result separately instead of failing on it. That way a
        // packet of another server or type is dropped before a bad authenticator could be logged.
        if (!packet.Parse(siteKey_, secure_, false, authenticatorOk))
            return false;
        std::uint32_t packetServer = 0;
        std::uint8_t type = 0;
        packet.GetServerAddress(packetServer);
        packet.GetType(type);
        if (packetServer != serverAddress_ || !IsTrackedType(type))
            return false;
        if (!authenticatorOk) {
            LogBLFError("BLFNCListener::ProcessPacket(): Invalid checksum\n");
            return false;
        }
        // Our own re-broadcast, heard back.
        if (sourceAddress == ownAddress_ && packet.IsRelayed())
            return false;
        if (!isFromExpectedSource(packet, sourceAddress))
            return false;
        // Only a packet straight from the configured server address is relayed. A packet accepted
        // from another server address, or one that is already relayed, is not passed on.
        if (packet.IsRelayRequest() && sourceAddress == serverAddress_)
            relayToOwnSubnet(data, length);

        const std::uint8_t* payload = nullptr;
        std::uint16_t payloadLength = 0;
        packet.GetPayload(payload, payloadLength);
        switch (static_cast<blf::PacketType>(type)) {
        case blf::PacketType::NodeStates: {
            // Straight from the server (at any of its addresses) or relayed: the server answered.
            sender_->OnServerResponse();
            // Only registered nodes whose decoded state changed come back, so an empty vector
            // means there is nothing to report.
            std::vector<BLFNodeInfo> nodes = getNodesForGUI(payload, payloadLength);
            if (!nodes.empty())
                callback_->UpdateBLFNodes(std::move(nodes));
            break;
        }
        case blf::PacketType::ActiveCalls: {
            std::vector<BLFCallInfo> calls = getCallsForGUI(payload, payloadLength);
            if (!calls.empty())
                callback_->UpdateBLFCalls(std::move(calls));
            break;
        }
        default:
            // Only UserPresence reaches here: IsTrackedType admitted three types, and two of them
            // have their own cases.
            handlePresence(payload, payloadLength);
            break;
        }
        return true;
    } catch (const AppError&) {
        // The exception covers invalid data or size found by BLFPacket; the datagram counts as not
        // handled.
        LogBLFError("BLFNCListener::ProcessPacket(): BLFPacket() exception (invalid packet data/size)\n");
        return false;
    }
}

bool BLFNCListener::isFromExpectedSource(const BLFPacket& packet, std::uint32_t sourceAddress)
{
    // The header names the server but no authenticator covers it. A relayed packet must come
    // from a neighbour on the own subnet; with the netmask unknown there is no such subnet, so
    // relays are not taken from everywhere.
    if (packet.IsRelayed()) {
        if (ownNetmask_ != 0 && sameSubnet(sourceAddress, ownAddress_, ownNetmask_))
            return true;
        logUnexpectedSource(true, sourceAddress, ownNetmask_ == 0 ? "own netmask unknown" : "not on the own subnet");
        return false;
    }
    // The configured address is accepted in both modes.
    if (sourceAddress == serverAddress_)
        return true;
    // A site-keyed authenticator proves the server made the packet, whichever of its addresses
    // (several interfaces, another busy-lamp binding) it left from. A plain one proves nothing.
    if (secure_) {
        // Only the first such packet is logged. The flag is touched only from handlePacket, which
        // runs under the gate.
        if (!loggedServerAtOtherAddress_) {
            loggedServerAtOtherAddress_ = true;
            const std::string source = blf::DottedText(sourceAddress);
            LogSafely([&](AppLogger& log) {
                log.Warn(kLogSource,
                         "BLFNCListener::ProcessPacket(): server packets also come from %s - not the server's "
                         "address, accepted on their site-keyed authenticator\n",
                         source.c_str());
            });
        }
        return true;
    }
    // Plain mode has no proof of origin beyond the address, so any other source is dropped.
    logUnexpectedSource(false, sourceAddress, "not the server's address");
    return false;
}

void BLFNCListener::logUnexpectedSource(bool relayed, std::uint32_t sourceAddress, const char* why)
{
    // The value Count returns decides whether this drop gets a line at all; when it does, Total
    // supplies the running figure shown in the line.
    if (!droppedFromUnexpectedSource_.Count())
        return;
    const std::string source = blf::DottedText(sourceAddress);
    const std::uint32_t dropped = droppedFromUnexpectedSource_.Total();
    LogSafely([&](AppLogger& log) {
        log.Warn(kLogSource, "BLFNCListener::ProcessPacket(): %s packet from %s dropped - %s (%u dropped so far)\n",
                 relayed ? "relayed" : "server", source.c_str(), why, dropped);
    });
}

void BLFNCListener::relayToOwnSubnet(std::uint8_t* data, std::int32_t length)
{
    // The guard checks the datagram before its flags are rewritten; the same span, after the
    // rewrite, is what is broadcast.
    const std::span<const std::uint8_t> datagram(data, static_cast<std::size_t>(length));
    blf::RelayGuard::Verdict verdict;
    {
        AutoLock lock(lock_);
        // lock_ is held only for the clock read and the check, as environment_ requires; the log
        // and the send below run without it.
        verdict = relayGuard_.Check(datagram, environment_->BootSeconds());
    }
    if (verdict != blf::RelayGuard::Verdict::kRelay) {
        // The value Count returns gates the line here, as in logUnexpectedSource; Total gives the
        // figure.
        if (relayGuard_.Drops().Count()) {
            const std::uint32_t dropped = relayGuard_.Drops().Total();
            LogSafely([&](AppLogger& log) {
                log.Warn(kLogSource, "BLFNCListener::ProcessPacket(): relay not sent - %s (%u not sent so far)\n",
                         verdict == blf::RelayGuard::Verdict::kRepeat ? "a repeat of a packet just relayed"
                                                                      : "too many relays this second",
                         dropped);
            });
        }
        return;
    }
    // The authenticator does not cover byte 3, so the flags may change on the way.
    std::uint8_t& flags = data[blf::kOffTypeAndFlags];
    // Clearing the relay request keeps receivers from relaying the packet again. Setting relayed
    // makes them apply the subnet check, and it lets handlePacket drop this copy when it comes
    // back from the own address.
    flags = static_cast<std::uint8_t>((flags & ~blf::kFlagRelayRequest) | blf::kFlagRelayed);
    // The packet goes to the own subnet's broadcast address on the bound port. A failed send is
    // only logged, and local handling of the packet continues.
    if (!listener_->SendPktNow(broadcastAddress_, port_, datagram))
        LogBLFError("BLFNCListener::ProcessPacket(): SendPktNow() failed\n");
}

// Each record is decoded in place into the registered node it names, under lock_, so the sweep
// never sees a half-decoded node. Unknown ids, records that fail to decode and unchanged nodes are
// skipped. The result holds copies, so the callback gets no reference into the store.
std::vector<BLFNodeInfo> BLFNCListener::getNodesForGUI(const std::uint8_t* payload, std::uint16_t length)
{
    std::vector<BLFNodeInfo> changedNodes;
    // An empty payload is not an error; it simply produces no report.
    if (length == 0)
        return changedNodes;
    try {
        BLFNodePktPayld records(payload, length);
        AutoLock lock(lock_);
        const std::int64_t now = environment_->BootSeconds();
        std::uint32_t nodeId = 0;
        for (bool more = records.GetFirstNodeID(nodeId); more; more = records.GetNextNodeID(nodeId)) {
            BLFNodeInfo* node = nodes_.Find(nodeId);
            bool changed = false;
            if (node == nullptr || !records.DecodeNodeInfo(*node, changed, now) || !changed)
                continue;
            // Room for every record at the first change; a packet without one allocates nothing.
            if (changedNodes.empty())
                changedNodes.reserve(records.RecordCount());
            changedNodes.push_back(*node);
        }
    } catch (const AppError&) {
        // Nodes decoded before the exception keep their new state in the store and are still
        // returned.
        LogBLFError("BLFNCListener::getNodesForGUI(): BLFNodePktPayld() exception (invalid payload data/size)\n");
    }
    return changedNodes;
}

// Unlike nodes, every decoded call record is reported whether or not it changed, and a call id not
// seen before is added to calls_. Only records that fail to decode are left out.
std::vector<BLFCallInfo> BLFNCListener::getCallsForGUI(const std::uint8_t* payload, std::uint16_t length)
{
    std::vector<BLFCallInfo> calls;
    if (length == 0)
        return calls;
    try {
        BLFCallInfoPktPayld records(payload, length);
        // The reserve happens before lock_ is taken, so the allocation does not lengthen the time
        // the sweep waits.
        calls.reserve(records.RecordCount());
        AutoLock lock(lock_);
        const std::int64_t now = environment_->BootSeconds();
        std::uint32_t callId = 0;
        for (bool more = records.GetFirstCallID(callId); more; more = records.GetNextCallID(callId)) {
            // A record replaces all an earlier one said, but only once it decoded: a bad record
            // leaves the call as it was.
            BLFCallInfo call(callId);
            if (!records.DecodeCallInfo(call, now))
                continue;
            // The stored call is replaced whole. The copy goes into calls_ before call is moved
            // into the report.
            calls_.insert_or_assign(callId, call);
            calls.push_back(std::move(call));
        }
    } catch (const AppError&) {
        LogBLFError("BLFNCListener::getCallsForGUI(): BLFCallInfoPktPayld() exception (invalid payload data/size)\n");
    }
    return calls;
}

// A presence payload carries one encoded record, which the decoder takes over. No stored state of
// this object is touched here, so lock_ is not taken.
void BLFNCListener::handlePresence(const std::uint8_t* payload, std::uint16_t length)
{
    if (length == 0)
        return;
    std::unique_ptr<BLFEncUserInfo> record;
    try {
        // A false return means the record is shorter than its index bytes; an exception means the
        // payload itself is invalid.
        if (!BLFUserInfoPktPayld(payload, length).GetEncUserInfo(record)) {
            LogBLFError("BLFNCListener::getEncUserInfo(): presence record shorter than its index bytes - dropped\n");
            return;
        }
    } catch (const AppError&) {
        LogBLFError("BLFNCListener::getEncUserInfo(): BLFUserInfoPktPayld() exception (invalid payload data/size)\n");
        return;
    }
    // Ownership of the record passes to the decoder, which reports decoded presence to the
    // callback.
    decoder_->Decode(std::move(record));
}

// Stale resets come before old ended calls are deleted. The timer is re-armed last, and only while
// stopping_ is clear, since the destructor sets that flag.
void BLFNCListener::Run()
{
    checkForStaleBLFInfo();
    deleteEndedCallInfo();
    if (!stopping_)
        timer_->Start(options_.sweepPeriodMs);
}

void BLFNCListener::checkForStaleBLFInfo()
{
    AutoLock lock(lock_);
    // One now for the whole sweep means every node and call is judged against the same instant.
    const std::int64_t now = environment_->BootSeconds();
    std::vector<BLFNodeInfo> idleNodes;
    // Nodes are walked in id order, so the idle report lists them by ascending id. calls_ is a
    // std::map, so ended calls follow call-id order as well.
    nodes_.ForEachInIdOrder([&](std::uint32_t id, BLFNodeInfo& node) {
        ResetIfStale(
            id, node, options_.staleSeconds, now, "node", "idle", [](BLFNodeInfo& n) { n.ResetToIdle(); }, idleNodes);
    });
    if (!idleNodes.empty())
        callback_->UpdateBLFNodes(std::move(idleNodes));
    std::vector<BLFCallInfo> endedCalls;
    for (auto& [id, call] : calls_) {
        ResetIfStale(
            id, call, options_.staleSeconds, now, "call", "ended", [](BLFCallInfo& c) { c.ForceEnded(); }, endedCalls);
    }
    // Calls ended by the sweep stay in calls_ until deleteEndedCallInfo removes them on a later
    // pass.
    if (!endedCalls.empty())
        callback_->UpdateBLFCalls(std::move(endedCalls));
}

void BLFNCListener::deleteEndedCallInfo()
{
    AutoLock lock(lock_);
    const std::int64_t now = environment_->BootSeconds();
    // A call is removed once it has been ended for longer than endedCallKeptSeconds; each deleted
    // id gets a debug line.
    std::erase_if(calls_, [&](const auto& entry) {
        if (!entry.second.IsEndedLongerThan(options_.endedCallKeptSeconds, now))
            return false;
        LogSafely([&](AppLogger& log) {
            log.Debug(kLogSource, "BLFNCListener::deleteEndedCallInfo(): deleting callID %u\n", entry.first);
        });
        return true;
    });
}
