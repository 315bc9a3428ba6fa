#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/dorvane/phonectl/CallbackMsgStore.h"
#include "platform/WindowMessages.h"

// The part that every callback manager of one window shares: a report's record is stored under a
// new message id, and the window is posted the message with first parameter 0 and the id as
// second; the window's handler takes the record back by id and owns it from then on.
//
// Params is the records' base class; it names the message number of each record with
// Message(). A post fails only when the window is no longer registered, which no retry can mend:
// such a record is dropped and logged instead of retried.
//
// Threads: Report and Take may run on any thread; the store's lock covers only the map step, so
// a report never holds it while it posts.
template <typename Params>
class WindowMsgPoster {
public:
    // Throws AppError "Invalid handle to GUI" for a null handle. logSource and owner name the
    // manager in the line logged for a dropped message.
    WindowMsgPoster(platform::WindowHandle window, const char* logSource, const char* owner,
                    std::uint32_t firstMessageId)
        : window_(window), logSource_(logSource), owner_(owner), store_(firstMessageId)
    {
        if (window == 0) {
            THROW_APP_ERROR("Invalid handle to GUI");
        }
    }
    WindowMsgPoster(const WindowMsgPoster&) = delete;
    WindowMsgPoster& operator=(const WindowMsgPoster&) = delete;

    platform::WindowHandle Window() const { return window_; }

    void Report(std::unique_ptr<Params> params)
    {
        const std::uint32_t message = params->Message();
        const std::uint32_t id = store_.Store([&](std::uint32_t) { return std::move(params); });
        if (!platform::PostMessage(window_, message, 0, static_cast<platform::LPARAM>(id))) {
            store_.Erase(id);
            LogSafely([&](AppLogger& log) {
                log.Error(logSource_, "%s: window 0x%x is gone -- message 0x%x dropped\n", owner_, window_, message);
            });
        }
    }

    // The record stored under the id, taken out of the store; null when there is none.
    std::unique_ptr<Params> Take(std::uint32_t id)
    {
        std::optional<std::unique_ptr<Params>> taken = store_.Take(id);
        return taken ? std::move(*taken) : nullptr;
    }

    // The same, but only when the stored record is a P: a record of another kind stays stored.
    template <typename P>
    std::unique_ptr<P> Take(std::uint32_t id)
    {
        std::optional<std::unique_ptr<Params>> taken =
            store_.Take(id, [](const std::unique_ptr<Params>& params) { return params->Message() == P::kMessage; });
        return taken ? std::unique_ptr<P>(static_cast<P*>(taken->release())) : nullptr;
    }

    std::size_t StoredCount() const { return store_.Size(); }

private:
    const platform::WindowHandle window_;
    const char* const logSource_;
    const char* const owner_;
    CallbackMsgStore<std::unique_ptr<Params>> store_;
};
