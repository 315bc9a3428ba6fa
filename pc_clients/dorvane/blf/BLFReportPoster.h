#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/dorvane/phonectl/CallbackMsgStore.h"
#include "platform/WindowMessages.h"

// One kind of report of a busy-lamp callback manager: each report is stored under a new message
// id and the window is posted the kind's message (0, id); the window's handler takes the report
// back by id and owns it from then on. A post fails only when the window is no longer
// registered, which no retry can mend: the report is then dropped and logged.
//
// Threads: Report and Take may run on any thread; the store's lock covers only the map step.
template <typename Params>
class BLFReportPoster {
public:
    // Throws AppError "Invalid handle to GUI" for a null handle. owner names the manager in the
    // line logged for a dropped report.
    BLFReportPoster(platform::WindowHandle window, std::uint32_t message, const char* owner,
                    std::uint32_t firstMessageId)
        : window_(window), message_(message), owner_(owner), store_(firstMessageId)
    {
        if (window == 0)
            THROW_APP_ERROR("Invalid handle to GUI");
    }
    BLFReportPoster(const BLFReportPoster&) = delete;
    BLFReportPoster& operator=(const BLFReportPoster&) = delete;

    // The report's id when it was posted, nothing when the window is gone.
    std::optional<std::uint32_t> Report(std::unique_ptr<Params> params)
    {
        const std::uint32_t id = store_.Store([&](std::uint32_t) { return std::move(params); });
        if (platform::PostMessage(window_, message_, 0, static_cast<platform::LPARAM>(id)))
            return id;
        store_.Erase(id);
        LogSafely([&](AppLogger& log) {
            log.Error("Blf", "%s: window 0x%x is gone -- message 0x%x dropped\n", owner_, window_, message_);
        });
        return std::nullopt;
    }

    // The report stored under the id, taken out of the store; null when there is none.
    std::unique_ptr<Params> Take(std::uint32_t id)
    {
        std::optional<std::unique_ptr<Params>> taken = store_.Take(id);
        return taken ? std::move(*taken) : nullptr;
    }

private:
    const platform::WindowHandle window_;
    const std::uint32_t message_;
    const char* const owner_;
    CallbackMsgStore<std::unique_ptr<Params>> store_;
};
