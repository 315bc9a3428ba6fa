#pragma once
// A presence legend for the decoder's and the client's tests: the test sets what the "server"
// gives, can hold fetches until it lets them go, and counts them. Any thread.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "pc_clients/dorvane/blf/BULLegend.h"

namespace blftest {

class FakeLegend : public BLFUserLegendSource {
public:
    // What a fetch gives from now on; a fetch fails while the server has none.
    void SetServerLegend(BULLegend legend)
    {
        std::lock_guard lock(mutex_);
        server_ = std::move(legend);
        serverHasLegend_ = true;
    }
    // The cache as if a fetch had already happened.
    void SetCached(BULLegend legend)
    {
        std::lock_guard lock(mutex_);
        cached_ = std::move(legend);
        loaded_ = true;
    }
    void HoldFetches(bool hold)
    {
        {
            std::lock_guard lock(mutex_);
            held_ = hold;
        }
        changed_.notify_all();
    }
    // Waits until at least count fetches have begun (or ended); false after 10 s.
    bool WaitForFetches(int count, bool ended = false)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return (ended ? fetchesEnded_ : fetchesBegun_) >= count; });
    }
    int Fetches()
    {
        std::lock_guard lock(mutex_);
        return fetchesBegun_;
    }

    bool GetFromServer() override
    {
        std::unique_lock lock(mutex_);
        cached_ = BULLegend{};
        loaded_ = false;
        ++fetchesBegun_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_; });
        if (serverHasLegend_) {
            cached_ = server_;
            loaded_ = true;
        }
        ++fetchesEnded_;
        changed_.notify_all();
        return serverHasLegend_;
    }

    bool GetUserLegend(BULLegend& out) override
    {
        std::lock_guard lock(mutex_);
        out.version = cached_.version;
        out.users.insert(out.users.end(), cached_.users.begin(), cached_.users.end());
        return loaded_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    BULLegend server_;
    bool serverHasLegend_ = false;
    BULLegend cached_;
    bool loaded_ = false;
    bool held_ = false;
    int fetchesBegun_ = 0;
    int fetchesEnded_ = 0;
};

// Two users of three presence texts each, at the version given.
inline BULLegend TwoUserLegend(std::uint32_t version)
{
    return BULLegend{
        version,
        {{"alice", {"Available", "In a meeting", "On holiday"}}, {"bob", {"Available", "In a meeting", "On holiday"}}}};
}

}  // namespace blftest
