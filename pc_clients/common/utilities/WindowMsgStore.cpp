/*
 * Posts a message to a window and, when the post fails, logs the dropped message through LogSafely
 * before returning false; a successful post logs nothing.
 */
#include "pc_clients/common/utilities/WindowMsgStore.h"

#include "pc_clients/common/utilities/LogSafely.h"

bool PostWindowMsgOrDrop(platform::WindowHandle window, std::uint32_t message, platform::LPARAM lParam,
                         const char* logSource, const char* owner)
{
    if (platform::PostMessage(window, message, 0, lParam)) {
        return true;
    }
    LogSafely([&](AppLogger& log) {
        log.Error(logSource, "%s: window 0x%x is gone -- message 0x%x dropped\n", owner, window, message);
    });
    return false;
}
