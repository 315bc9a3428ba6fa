#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/common/utilities/Timer.h"
#include "pc_clients/dorvane/blf/BLFQueryEnvironment.h"

class BLFAsyncSender;

// Makes a client on another subnet known to the server: query packets with back-off (1, 2, 4,
// 8, 16 s, then every 30 s) until the server's node packets arrive, and then one more each time
// they stop for 60 to 69 s, or at the latest every 3000 s. On the server's own subnet it stays
// idle for good. Run is called on "BLFQueryPktSender Timer", OnServerResponse on the listener's
// thread; the lock guards the schedule and is held while a query is queued (so it comes before
// the listener's queue lock). Queries are only queued here; the listener sends them.
//
// A server resends every node state every few seconds, many packets each time, and each one
// defers the next query. Re-arming the timer for each (a system call, and a wake of the timer's
// thread) would cost the packet path more than its decoding: a packet only records when its
// deferral ends, and the timer is armed only when that is sooner than its arming; when an
// expiry finds a later deferral, it waits for the rest of it. Queries go out exactly when they
// would if every packet re-armed the timer.
class BLFQueryPktSender : public TimerAction {
public:
    static constexpr long kFirstQueryMs = 1000;
    static constexpr std::int64_t kMaxSecondsBetweenQueries = 3000;
    static constexpr long kQuietBeforeQueryMs = 60000;

    // Addresses in network byte order, port in host order. Throws AppError when the listener is
    // null or the own address cannot be found. environment: null for the real one.
    BLFQueryPktSender(bool secure, const SiteKey& key, std::uint32_t serverAddress, std::uint16_t port,
                      BLFAsyncSender* listener, std::unique_ptr<BLFQueryEnvironment> environment = nullptr);
    ~BLFQueryPktSender() override;
    BLFQueryPktSender(const BLFQueryPktSender&) = delete;
    BLFQueryPktSender& operator=(const BLFQueryPktSender&) = delete;

    void Run() override;
    // A node packet came from the server, directly or relayed.
    void OnServerResponse();

    // The server is on the own subnet: nothing is ever sent.
    bool IsIdle() const { return sameSubnet_; }

private:
    void sendQueryPktAndSetupResend();
    bool sendQueryPkt();
    // Arms the timer ms from now; deferral: for an answer's deferral rather than a back-off step.
    void arm(std::int64_t nowMs, std::int64_t ms, bool deferral);

    bool secure_;
    SiteKey siteKey_;
    std::uint32_t serverAddress_;
    std::uint16_t port_;
    BLFAsyncSender* listener_;
    bool sameSubnet_ = true;
    std::uint32_t ownAddress_ = 0;
    std::uint32_t ownNetmask_ = 0;
    CriticalSection lock_;
    std::unique_ptr<BLFQueryEnvironment> environment_;
    long intervalSeconds_ = 0;
    // Boot-clock seconds at which the last query was queued; none yet counts as long ago.
    std::optional<std::int64_t> lastQuery_;
    // The latest answer's deferral, on the environment's BootMs clock: no query before it ends.
    bool deferred_ = false;
    std::int64_t deferredUntilMs_ = 0;
    // When the timer expires, and whether it was armed for a deferral.
    std::int64_t armedUntilMs_ = 0;
    bool armedForDeferral_ = false;
    // Set when destruction begins: nothing is sent or armed after it.
    bool stopped_ = false;
    // Last member: destroyed (and its thread joined) before anything Run uses.
    std::unique_ptr<BLFOneShotTimer> timer_;
};
