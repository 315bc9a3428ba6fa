#include "platform/WindowMessages.h"

#include <condition_variable>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

// A registered window and the number of deliveries running on it right now; unregistering
// waits until none runs, so a sink is never called after UnregisterWindow has returned.
struct Registration {
    MessageSink* sink;
    int deliveries = 0;
    bool unregistering = false;
};

class Registry {
public:
    WindowHandle Add(MessageSink& sink)
    {
        std::lock_guard lock(mutex_);
        while (next_ == 0 || windows_.contains(next_))
            ++next_;
        const WindowHandle handle = next_++;
        windows_.emplace(handle, Registration{&sink});
        return handle;
    }

    void Remove(WindowHandle handle)
    {
        std::unique_lock lock(mutex_);
        auto it = windows_.find(handle);
        if (it == windows_.end())
            return;
        it->second.unregistering = true;
        // Looked up afresh after every wake: a registration meanwhile may rehash the map, and a
        // second removal of the same handle may have erased it already.
        idle_.wait(lock, [&] {
            const auto found = windows_.find(handle);
            return found == windows_.end() || found->second.deliveries == 0;
        });
        windows_.erase(handle);
    }

    // Runs deliver(sink) outside the registry lock; false when the handle is not registered.
    template <typename DeliverFn>
    bool Deliver(WindowHandle handle, DeliverFn&& deliver)
    {
        MessageSink* sink = nullptr;
        {
            std::lock_guard lock(mutex_);
            auto it = windows_.find(handle);
            if (it == windows_.end() || it->second.unregistering)
                return false;
            ++it->second.deliveries;
            sink = it->second.sink;
        }
        deliver(*sink);
        std::lock_guard lock(mutex_);
        if (--windows_.at(handle).deliveries == 0)
            idle_.notify_all();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    std::unordered_map<WindowHandle, Registration> windows_;
    WindowHandle next_ = 1;
};

// Never destroyed, so windows that unregister during the process's own teardown still find it.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

WindowHandle RegisterWindow(MessageSink& sink) { return TheRegistry().Add(sink); }

void UnregisterWindow(WindowHandle handle) { TheRegistry().Remove(handle); }

bool PostMessage(WindowHandle handle, std::uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    return TheRegistry().Deliver(handle, [&](MessageSink& sink) { sink.Post(msg, wParam, lParam); });
}

LRESULT SendMessage(WindowHandle handle, std::uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    TheRegistry().Deliver(handle, [&](MessageSink& sink) { result = sink.Send(msg, wParam, lParam); });
    return result;
}

}  // namespace platform
