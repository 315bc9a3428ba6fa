#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/common/utilities/Timer.h"
#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFDropCounter.h"
#include "pc_clients/dorvane/blf/BLFListenerCallback.h"
#include "pc_clients/dorvane/blf/BLFNCListenerOptions.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeStore.h"
#include "pc_clients/dorvane/blf/BLFRelayGuard.h"

class BLFListener;
class BLFNCListenerCallback;
class BLFPacket;
class BLFQueryPktSender;
class BLFUserInfoDecoder;

// The busy-lamp client of the main window. It listens on the site's busy-lamp port, takes only
// authenticated packets of the configured server (straight from it, or relayed from the own
// subnet; in secure mode the site-keyed authenticator alone vouches for a packet that comes from
// another address of the server), re-broadcasts to the own subnet what the server asks to be
// relayed (never the same packet twice in a short while, and boundedly often), keeps the state of
// every registered node and of every active call, and reports changed nodes, call records and
// decoded presence to the callback. A timer resets what the server stopped refreshing.
//
// Threads: ProcessPacket runs on "BLFListener", Run on "BLFNCListener Timer", AddNode and
// NodesRegistered on the GUI thread; the lock guards the two maps. Packet reports are made after
// the lock is released, the sweep's while it is held, so the callback must not call back into
// the client. No packet is handled before every part exists, nor once destruction has begun.
class BLFNCListener : public BLFListenerCallback, public TimerAction {
public:
    // Throws AppError when the server address is not a dotted IPv4 address, a thread does not
    // start or the own address cannot be found. port 0: the system chooses (see GetPort).
    BLFNCListener(const std::string& serverAddress, std::uint16_t port, bool secure, const SiteKey& key,
                  BLFNCListenerCallback* callback, bool noReuse, BLFNCListenerOptions options = {});
    ~BLFNCListener() override;
    BLFNCListener(const BLFNCListener&) = delete;
    BLFNCListener& operator=(const BLFNCListener&) = delete;

    // Registers a node id; only registered nodes are decoded and reported. A known id keeps its
    // node. An id beyond 16 bits, which no record can name, is not kept.
    void AddNode(std::uint32_t nodeId);
    // Called once the whole set is registered: frees the spare room the nodes grew into.
    void NodesRegistered();

    bool ProcessPacket(std::uint8_t* data, std::int32_t length, std::uint32_t sourceAddress) override;
    // The stale sweep and the removal of old ended calls; re-arms the timer.
    void Run() override;

    // The busy-lamp port, host order.
    std::uint16_t GetPort() const { return port_; }

private:
    bool handlePacket(std::uint8_t* data, std::int32_t length, std::uint32_t sourceAddress);
    // Straight from the server (or, in secure mode, from anywhere), or relayed from the own subnet.
    bool isFromExpectedSource(const BLFPacket& packet, std::uint32_t sourceAddress);
    void logUnexpectedSource(bool relayed, std::uint32_t sourceAddress, const char* why);
    void relayToOwnSubnet(std::uint8_t* data, std::int32_t length);
    std::vector<BLFNodeInfo> getNodesForGUI(const std::uint8_t* payload, std::uint16_t length);
    std::vector<BLFCallInfo> getCallsForGUI(const std::uint8_t* payload, std::uint16_t length);
    void handlePresence(const std::uint8_t* payload, std::uint16_t length);
    void checkForStaleBLFInfo();
    void deleteEndedCallInfo();

    // Closed until construction has finished and again when destruction begins; ProcessPacket
    // holds it while it handles a datagram.
    std::mutex gateLock_;
    bool gateOpen_ = false;
    blf::DropCounter droppedFromUnexpectedSource_;
    bool loggedServerAtOtherAddress_ = false;
    // Listener thread only, under lock_ for the clock.
    blf::RelayGuard relayGuard_;

    std::uint16_t port_;
    std::uint32_t serverAddress_ = 0;
    bool secure_;
    SiteKey siteKey_;
    BLFNCListenerCallback* callback_;
    bool noReuse_;
    BLFNCListenerOptions options_;
    std::uint32_t broadcastAddress_ = 0;
    std::uint32_t ownAddress_ = 0;
    std::uint32_t ownNetmask_ = 0;

    CriticalSection lock_;
    BLFNodeStore nodes_;
    std::map<std::uint32_t, BLFCallInfo> calls_;
    // The clock and the timer's maker; once construction is over, used under lock_ only.
    std::unique_ptr<BLFQueryEnvironment> environment_;

    // Set when destruction begins, so the sweep no longer re-arms its timer.
    std::atomic<bool> stopping_{false};
    // Destroyed in reverse: the query sender, the timer, the decoder, then the listener.
    std::unique_ptr<BLFListener> listener_;
    std::unique_ptr<BLFUserInfoDecoder> decoder_;
    std::unique_ptr<BLFOneShotTimer> timer_;
    std::unique_ptr<BLFQueryPktSender> sender_;
};
