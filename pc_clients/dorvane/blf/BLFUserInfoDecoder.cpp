#include "pc_clients/dorvane/blf/BLFUserInfoDecoder.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/ThreadExecuter.h"
#include "pc_clients/common/utilities/WindowsThread.h"
#include "pc_clients/dorvane/blf/BLFLogError.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
#include "pc_clients/dorvane/blf/BLFUserLegend.h"
#include "platform/Event.h"

namespace {

constexpr const char* kLogSource = "Blf";
constexpr auto kPauseAfterWaitError = std::chrono::milliseconds(5000);

}  // namespace

bool DecodeUserPresence(const BULLegend& legend, const BLFEncUserInfo& record, std::vector<BLFDecUserInfo>& users)
{
    const std::uint8_t* bytes = nullptr;
    std::uint32_t byteCount = 0;
    record.GetData(bytes, byteCount);
    bool allFound = true;
    for (std::size_t position = 0; position < legend.users.size(); ++position) {
        const BULUser& user = legend.users[position];
        std::uint8_t index = 0;
        if (!record.GetPresenceIndex(position, index)) {
            LogSafely([&](AppLogger& log) {
                log.Error(kLogSource,
                          "BLFUserInfoDecoder::getEncUInfoPresenceIdx(): legend byte index (%d) exceeded encoded user "
                          "info size (%d)\n",
                          static_cast<int>(position / 2), static_cast<int>(byteCount));
            });
            allFound = false;
            continue;
        }
        // The server and the legend disagree about this user only: the others are still told.
        if (index >= user.presences.size()) {
            LogSafely([&](AppLogger& log) {
                log.Error(kLogSource,
                          "BLFUserInfoDecoder::decodeNow(): presence index %d of legend user %d beyond its %d "
                          "presence texts - user left out\n",
                          index, static_cast<int>(position), static_cast<int>(user.presences.size()));
            });
            continue;
        }
        users.emplace_back(user.systemUserName, user.presences[index]);
    }
    return allFound;
}

// Everything the thread uses. The thread holds a reference for as long as it runs, so a join
// that times out never leaves it running on freed state.
class BLFUserInfoDecoder::Worker : public ThreadExecuter {
public:
    Worker(BLFNCListenerCallback* callback, std::shared_ptr<BLFUserLegendSource> legend)
        : callback_(callback), legend_(std::move(legend))
    {
    }

    void Process() override;
    bool Decode(std::unique_ptr<BLFEncUserInfo> record);
    // After it returns the callback is not called again; the thread ends soon after.
    void Stop();

    platform::Event running{true, false};
    // Set by the owner before the thread starts; the thread takes it over.
    std::shared_ptr<Worker> keepAliveWhileRunning;

private:
    // The cached legend, when it has the record's version.
    bool checkLegendVerID(const BLFEncUserInfo& record, BULLegend& legend);
    bool decodeAndPassOn(const BULLegend& legend, const BLFEncUserInfo& record);
    void serviceAsyncDecodeEvent();
    std::unique_ptr<BLFEncUserInfo> takeQueued();

    platform::Event stop_{true, false};
    platform::Event decode_{true, false};
    std::atomic<bool> stopping_{false};
    // Guards the callback only; reports are made under it so that Stop waits for one in progress.
    std::mutex callbackLock_;
    BLFNCListenerCallback* callback_;
    std::shared_ptr<BLFUserLegendSource> legend_;
    // Guards the queue only, never held during a fetch.
    std::mutex queueLock_;
    std::deque<std::unique_ptr<BLFEncUserInfo>> queue_;
};

void BLFUserInfoDecoder::Worker::Process()
{
    const std::shared_ptr<Worker> self = std::move(keepAliveWhileRunning);
    running.Set();
    platform::Waitable* events[] = {&stop_, &decode_};
    for (;;) {
        const int which = platform::WaitForAny(events, platform::kInfinite);
        if (which == 0)
            break;
        if (which == 1) {
            // The event is reset under the queue lock once the queue is found empty (takeQueued).
            serviceAsyncDecodeEvent();
        } else {
            LogBLFError("BLFUserInfoDecoder::Process(): WSAWaitForMultipleEvents() error\n");
            std::this_thread::sleep_for(kPauseAfterWaitError);
        }
    }
    running.Reset();
}

void BLFUserInfoDecoder::Worker::Stop()
{
    stopping_ = true;
    {
        std::lock_guard lock(callbackLock_);
        callback_ = nullptr;
    }
    stop_.Set();
}

bool BLFUserInfoDecoder::Worker::checkLegendVerID(const BLFEncUserInfo& record, BULLegend& legend)
{
    // The source appends to what it is given.
    legend = BULLegend{};
    if (!legend_->GetUserLegend(legend)) {
        LogBLFError("BLFUserInfoDecoder::checkLegendVerID(): GetUserLegend failed\n");
        return false;
    }
    return legend.version == record.GetLegendVersion();
}

bool BLFUserInfoDecoder::Worker::decodeAndPassOn(const BULLegend& legend, const BLFEncUserInfo& record)
{
    std::vector<BLFDecUserInfo> users;
    if (!DecodeUserPresence(legend, record, users)) {
        LogBLFError("BLFUserInfoDecoder::decodeAndPassOn(): decodeNow() failed\n");
        return false;
    }
    std::lock_guard lock(callbackLock_);
    if (callback_ != nullptr)
        callback_->UpdateBLFUserInfos(std::move(users));
    return true;
}

bool BLFUserInfoDecoder::Worker::Decode(std::unique_ptr<BLFEncUserInfo> record)
{
    if (record == nullptr)
        return false;
    BULLegend legend;
    if (checkLegendVerID(*record, legend)) {
        if (decodeAndPassOn(legend, *record))
            return true;
        LogBLFError("BLFUserInfoDecoder::Decode(): decodeAndPassOn() failed\n");
        return false;
    }
    std::lock_guard lock(queueLock_);
    queue_.push_back(std::move(record));
    decode_.Set();
    return true;
}

std::unique_ptr<BLFEncUserInfo> BLFUserInfoDecoder::Worker::takeQueued()
{
    std::lock_guard lock(queueLock_);
    // Set and reset only under the lock: the event is set exactly while records wait, so records
    // taken during a fetch leave no wake-up behind for an empty queue.
    if (queue_.empty()) {
        decode_.Reset();
        return nullptr;
    }
    std::unique_ptr<BLFEncUserInfo> record = std::move(queue_.front());
    queue_.pop_front();
    return record;
}

void BLFUserInfoDecoder::Worker::serviceAsyncDecodeEvent()
{
    std::unique_ptr<BLFEncUserInfo> record = takeQueued();
    if (record == nullptr) {
        LogBLFError("BLFUserInfoDecoder::serviceAsyncDecodeEvent(): async send queue is empty\n");
        return;
    }
    for (; record != nullptr && !stopping_; record = takeQueued()) {
        BULLegend legend;
        bool fetched = false;
        for (;;) {
            if (checkLegendVerID(*record, legend)) {
                if (!decodeAndPassOn(legend, *record))
                    LogBLFError("BLFUserInfoDecoder::serviceAsyncDecodeEvent(): decodeAndPassOn() failed\n");
                break;
            }
            // Still another version after a fresh fetch: the record is of no legend we can get.
            if (fetched)
                break;
            if (!legend_->GetFromServer()) {
                LogBLFError("BLFUserInfoDecoder::serviceAsyncDecodeEvent(): BLFUserLegend->GetFromServer() failed\n");
                break;
            }
            fetched = true;
        }
    }
}

BLFUserInfoDecoder::BLFUserInfoDecoder(BLFNCListenerCallback* callback, const std::string& serverAddress,
                                       std::shared_ptr<BLFUserLegendSource> legend, int joinTimeoutMs)
{
    if (legend == nullptr)
        legend = MakeBLFUserLegendSource(serverAddress);
    worker_ = std::make_shared<Worker>(callback, std::move(legend));
    if (!StartThread(joinTimeoutMs))
        THROW_APP_ERROR("BLFUserInfoDecoder thread failed to start");
}

BLFUserInfoDecoder::~BLFUserInfoDecoder()
{
    worker_->Stop();
    thread_.reset();
}

bool BLFUserInfoDecoder::StartThread(int joinTimeoutMs)
{
    worker_->keepAliveWhileRunning = worker_;
    try {
        thread_ = std::make_unique<WindowsThread>(worker_.get(), "BLFUserInfoDecoder", joinTimeoutMs);
    } catch (const AppError&) {
        worker_->keepAliveWhileRunning.reset();
        LogBLFError("BLFUserInfoDecoder::StartThread(): thread could not be made\n");
        return false;
    }
    platform::Waitable* started[] = {&worker_->running};
    const int result = platform::WaitForAny(started, kStartWaitMs);
    if (result == 0)
        return true;

    const int waitError = errno;
    if (result == platform::kWaitFailed) {
        LogSafely([&](AppLogger& log) {
            log.Error(kLogSource, "BLFUserInfoDecoder::StartThread(): WaitForSingleObject() failure (error=%d)\n",
                      waitError);
        });
    } else if (result == platform::kWaitTimeout) {
        LogBLFError("BLFUserInfoDecoder::StartThread(): WaitForSingleObject() timed out\n");
    } else {
        LogBLFError("BLFUserInfoDecoder::StartThread(): WaitForSingleObject() unexpected return value\n");
    }
    // The thread may be running after all: stop it before the decoder goes away.
    worker_->Stop();
    thread_.reset();
    return false;
}

bool BLFUserInfoDecoder::Decode(std::unique_ptr<BLFEncUserInfo> record) { return worker_->Decode(std::move(record)); }
