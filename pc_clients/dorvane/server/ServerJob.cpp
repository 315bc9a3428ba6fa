#include "pc_clients/dorvane/server/ServerJob.h"

#include <mutex>
#include <utility>
#include <vector>

#include "clientlib/web/web.h"
#include "platform/ThreadName.h"

namespace {

// The threads of dropped jobs that were still running; whatever the program has not joined by
// its end is joined when the process's statics go.
struct AbandonedThreads {
    std::mutex lock;
    std::vector<std::thread> threads;

    ~AbandonedThreads()
    {
        for (std::thread& thread : threads)
            thread.join();
    }
};

AbandonedThreads abandoned;

}  // namespace

ServerJob::ServerJob(std::string threadName, platform::WindowHandle window, std::uint32_t message, std::uint32_t ticket,
                     Work work)
    : ticket_(ticket), shared_(std::make_shared<Shared>())
{
    thread_ =
        std::thread([shared = shared_, name = std::move(threadName), window, message, ticket, work = std::move(work)] {
            platform::SetCurrentThreadName(name);
            WEB_setThreadBounds(kConnectSeconds, kReadSeconds, shared->cancel.PollFd());
            work(shared->cancel);
            shared->finished = true;
            // A window that has gone meanwhile no longer takes posts: nothing is left to tell.
            if (!shared->cancel.IsSet())
                platform::PostMessage(window, message, 0, static_cast<platform::LPARAM>(ticket));
        });
}

ServerJob::~ServerJob()
{
    shared_->cancel.Set();
    if (shared_->finished) {
        thread_.join();
        return;
    }
    const std::lock_guard<std::mutex> lock(abandoned.lock);
    abandoned.threads.push_back(std::move(thread_));
}

void ServerJob::JoinAbandoned()
{
    std::vector<std::thread> threads;
    {
        const std::lock_guard<std::mutex> lock(abandoned.lock);
        threads.swap(abandoned.threads);
    }
    for (std::thread& thread : threads)
        thread.join();
}
