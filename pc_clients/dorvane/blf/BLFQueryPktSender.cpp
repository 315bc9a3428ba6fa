#include "pc_clients/dorvane/blf/BLFQueryPktSender.h"

#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/NetUtils.h"
#include "pc_clients/dorvane/blf/BLFAsyncSender.h"
#include "pc_clients/dorvane/blf/BLFQueryPkt.h"

namespace {

constexpr const char* kLogSource = "Blf";

// The back-off: 0 (start) -> 1, then doubling up to 16, then 30 s for good.
long NextInterval(long seconds)
{
    if (seconds == 0)
        return 1;
    if (seconds <= 8)
        return seconds * 2;
    return 30;
}

}  // namespace

BLFQueryPktSender::BLFQueryPktSender(bool secure, const SiteKey& key, std::uint32_t serverAddress, std::uint16_t port,
                                     BLFAsyncSender* listener, std::unique_ptr<BLFQueryEnvironment> environment)
    : secure_(secure),
      siteKey_(key),
      serverAddress_(serverAddress),
      port_(port),
      listener_(listener),
      environment_(environment ? std::move(environment) : BLFQueryEnvironment::MakeDefault())
{
    AppLogger log;
    if (listener == nullptr) {
        log.Error(kLogSource, "BLFQueryPktSender::BLFQueryPktSender(): pBLFListener is NULL\n");
        THROW_APP_ERROR("BLFQueryPktSender failed to start pBLFListener is NULL");
    }
    if (!environment_->FindOwnAddress(serverAddress, ownAddress_, ownNetmask_)) {
        log.Error(kLogSource, "BLFQueryPktSender::BLFQueryPktSender(): GetSrcIPAddrAndNetmask() failed\n");
        THROW_APP_ERROR("BLFQueryPktSender failed to start GetSrcIPAddrAndNetmask() failed");
    }
    sameSubnet_ = sameSubnet(serverAddress, ownAddress_, ownNetmask_);
    if (sameSubnet_)
        return;
    // Under the lock that the timer thread's read of timer_ holds.
    AutoLock lock(lock_);
    timer_ = environment_->MakeTimer(this, "BLFQueryPktSender Timer");
    arm(environment_->BootMs(), kFirstQueryMs, false);
}

BLFQueryPktSender::~BLFQueryPktSender()
{
    {
        AutoLock lock(lock_);
        stopped_ = true;
    }
    // The timer's destructor lets an expiry its thread has already taken run to its end; that
    // run finds stopped_ and no longer reaches the timer being destroyed.
    timer_.reset();
}

void BLFQueryPktSender::Run()
{
    AutoLock lock(lock_);
    if (stopped_)
        return;
    if (deferred_) {
        // Answers came after this arming: the query waits for the end of the latest deferral.
        const std::int64_t now = environment_->BootMs();
        if (deferredUntilMs_ > now) {
            arm(now, deferredUntilMs_ - now, true);
            return;
        }
    }
    sendQueryPktAndSetupResend();
}

void BLFQueryPktSender::arm(std::int64_t nowMs, std::int64_t ms, bool deferral)
{
    timer_->Start(static_cast<long>(ms));
    armedUntilMs_ = nowMs + ms;
    armedForDeferral_ = deferral;
}

void BLFQueryPktSender::sendQueryPktAndSetupResend()
{
    // The next back-off step is armed before the query is queued, and the lock is held until it
    // is: the server's answer to this query then always comes after the step, and its longer
    // deferral replaces the step rather than the other way round.
    AutoLock lock(lock_);
    if (stopped_)
        return;
    deferred_ = false;
    intervalSeconds_ = NextInterval(intervalSeconds_);
    arm(environment_->BootMs(), intervalSeconds_ * 1000L, false);
    AppLogger log;
    log.Debug(kLogSource, "BLFQueryPktSender::sendQueryPktAndSetupResend(): sending BLF Query packet\n");
    if (!sendQueryPkt())
        log.Error(kLogSource, "BLFQueryPktSender::sendQueryPktAndSetupResend(): sendQueryPkt() failed\n");
}

bool BLFQueryPktSender::sendQueryPkt()
{
    std::vector<std::uint8_t> query(BLFQueryPkt::kSize);
    // Making the packet writes it into the buffer.
    [[maybe_unused]] const BLFQueryPkt packet(
        std::span<std::uint8_t, BLFQueryPkt::kSize>(query.data(), BLFQueryPkt::kSize), secure_, siteKey_,
        serverAddress_, ownAddress_, ownNetmask_);
    if (!listener_->SendPktAsync(serverAddress_, port_, std::move(query)))
        return false;
    AutoLock lock(lock_);
    lastQuery_ = environment_->BootSeconds();
    return true;
}

void BLFQueryPktSender::OnServerResponse()
{
    if (sameSubnet_)
        return;
    AutoLock lock(lock_);
    if (stopped_)
        return;
    if (!lastQuery_ || environment_->BootSeconds() - *lastQuery_ > kMaxSecondsBetweenQueries) {
        sendQueryPktAndSetupResend();
        return;
    }
    const std::int64_t now = environment_->BootMs();
    deferred_ = true;
    deferredUntilMs_ = now + kQuietBeforeQueryMs + environment_->DrawZeroToNine() * 1000L;
    intervalSeconds_ = 0;
    // A back-off step is replaced at once, an earlier deferral only when this one ends sooner.
    if (!armedForDeferral_ || deferredUntilMs_ < armedUntilMs_)
        arm(now, deferredUntilMs_ - now, true);
}
