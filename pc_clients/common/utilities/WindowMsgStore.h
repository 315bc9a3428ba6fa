#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "pc_clients/common/utilities/CallbackMsgStore.h"
#include "platform/WindowMessages.h"

// Posts the message to the window with first parameter 0 and lParam as second. A post fails only
// when the window is no longer registered, which no retry can mend: the failure is logged as
// "<owner>: window 0x<window> is gone -- message 0x<message> dropped" under logSource and
// reported false. Any thread.
bool PostWindowMsgOrDrop(platform::WindowHandle window, std::uint32_t message, platform::LPARAM lParam,
                         const char* logSource, const char* owner);

// What every callback manager shares: a report's record is stored under a new message id and a
// window is posted the message with first parameter 0 and the id as second; the window's handler
// takes the record back by id and owns it from then on. A record whose post failed is dropped.
//
// Params is the records' base class. The typed take needs Params::Message() and P::kMessage.
//
// Threads: any; the store's lock covers only the map step, so nothing holds it while it posts.
template <typename Params>
class WindowMsgStore {
public:
    // logSource and owner name the manager in the line logged for a dropped message;
    // firstMessageId lets tests start the id counter near the end of its range.
    WindowMsgStore(const char* logSource, const char* owner, std::uint32_t firstMessageId)
        : logSource_(logSource), owner_(owner), store_(firstMessageId)
    {
    }
    WindowMsgStore(const WindowMsgStore&) = delete;
    WindowMsgStore& operator=(const WindowMsgStore&) = delete;

    // Keeps the record under a new id, to be posted later with Post.
    std::uint32_t Store(std::unique_ptr<Params> params)
    {
        return store_.Store([&](std::uint32_t) { return std::move(params); });
    }

    // Posts the message for the record stored under the id; a window that is gone drops it.
    bool Post(platform::WindowHandle window, std::uint32_t message, std::uint32_t id)
    {
        if (PostWindowMsgOrDrop(window, message, static_cast<platform::LPARAM>(id), logSource_, owner_)) {
            return true;
        }
        store_.Erase(id);
        return false;
    }

    // Stores and posts; the record's id when the window took the message.
    std::optional<std::uint32_t> Report(platform::WindowHandle window, std::uint32_t message,
                                        std::unique_ptr<Params> params)
    {
        const std::uint32_t id = Store(std::move(params));
        if (Post(window, message, id)) {
            return id;
        }
        return std::nullopt;
    }

    // A report without a record: the message alone, both parameters 0.
    bool PostBare(platform::WindowHandle window, std::uint32_t message)
    {
        return PostWindowMsgOrDrop(window, message, 0, logSource_, owner_);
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
    void Clear() { store_.Clear(); }

private:
    const char* const logSource_;
    const char* const owner_;
    CallbackMsgStore<std::unique_ptr<Params>> store_;
};
