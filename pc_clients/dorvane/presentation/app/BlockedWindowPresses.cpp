#include "pc_clients/dorvane/presentation/app/BlockedWindowPresses.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The input extension's button press (XI_ButtonPress), as far as its window: the header of every
// device event.
constexpr std::uint16_t kInputButtonPress = 4;
struct InputDeviceEvent {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t deviceId;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
};

std::uint8_t inputExtensionOpcode()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return 0;
    constexpr const char* kName = "XInputExtension";
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(
            connection, xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(kName)), kName),
            nullptr),
        &std::free);
    return reply && reply->present != 0 ? reply->major_opcode : 0;
}

// The window a button was pressed in; 0 when the event is no press.
xcb_window_t pressedWindow(const xcb_generic_event_t& event, std::uint8_t inputOpcode)
{
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_BUTTON_PRESS)
        return reinterpret_cast<const xcb_button_press_event_t&>(event).event;
    if (type != XCB_GE_GENERIC || inputOpcode == 0)
        return 0;
    const auto& device = reinterpret_cast<const InputDeviceEvent&>(event);
    return device.extension == inputOpcode && device.eventType == kInputButtonPress ? device.event : 0;
}

// True when `of` is `window` or stands under it: its transient parents lead to it.
bool transientOf(const QWindow* of, const QWindow* window)
{
    for (; of != nullptr; of = of->transientParent()) {
        if (of == window)
            return true;
    }
    return false;
}

// True when the open modal window blocks the top-level window: a window-modal one blocks the
// windows it stands over, an application-modal one every window but those standing over it.
bool blocked(const QWindow& window)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal == nullptr || modal == &window)
        return false;
    if (modal->modality() == Qt::WindowModal)
        return transientOf(modal, &window);
    return !transientOf(&window, modal);
}

}  // namespace

BlockedWindowPresses::BlockedWindowPresses() : inputOpcode_(inputExtensionOpcode())
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedWindowPresses::~BlockedWindowPresses()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool BlockedWindowPresses::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || QGuiApplication::modalWindow() == nullptr)
        return false;
    const xcb_window_t pressed = pressedWindow(*static_cast<const xcb_generic_event_t*>(message), inputOpcode_);
    if (pressed == 0)
        return false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() != nullptr && window->winId() == pressed)
            return blocked(*window);
    }
    return false;
}
