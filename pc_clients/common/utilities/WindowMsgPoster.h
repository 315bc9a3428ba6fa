#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/WindowMsgStore.h"

// A callback manager's link to its one window: reports are stored and posted as the window
// message store does it, always to the window given at construction.
//
// Threads: any, as WindowMsgStore.
template <typename Params>
class WindowMsgPoster {
public:
    // Throws AppError "Invalid handle to GUI" for a null handle. logSource and owner name the
    // manager in the line logged for a dropped message.
    WindowMsgPoster(platform::WindowHandle window, const char* logSource, const char* owner,
                    std::uint32_t firstMessageId)
        : window_(window), store_(logSource, owner, firstMessageId)
    {
        if (window == 0) {
            THROW_APP_ERROR("Invalid handle to GUI");
        }
    }
    WindowMsgPoster(const WindowMsgPoster&) = delete;
    WindowMsgPoster& operator=(const WindowMsgPoster&) = delete;

    // Stores the record and posts message (0, id); the id when posted, nothing when the window is gone.
    std::optional<std::uint32_t> Report(std::uint32_t message, std::unique_ptr<Params> params)
    {
        return store_.Report(window_, message, std::move(params));
    }

    // The same for a record that names its message with Message().
    std::optional<std::uint32_t> Report(std::unique_ptr<Params> params)
    {
        const std::uint32_t message = params->Message();
        return Report(message, std::move(params));
    }

    // A report without a record: the message alone, both parameters 0.
    bool PostBare(std::uint32_t message) { return store_.PostBare(window_, message); }

    std::unique_ptr<Params> Take(std::uint32_t id) { return store_.Take(id); }

    template <typename P>
    std::unique_ptr<P> Take(std::uint32_t id)
    {
        return store_.template Take<P>(id);
    }

    std::size_t StoredCount() const { return store_.StoredCount(); }

private:
    const platform::WindowHandle window_;
    WindowMsgStore<Params> store_;
};
