#include "tests/app/ProgramWindows.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

namespace {

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Own(Reply* reply)
{
    return {reply, &std::free};
}

// The DISPLAY the process was started with.
std::string DisplayOf(pid_t pid)
{
    std::ifstream environment("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    for (std::string entry; std::getline(environment, entry, '\0');) {
        if (entry.rfind("DISPLAY=", 0) == 0)
            return entry.substr(std::strlen("DISPLAY="));
    }
    return {};
}

class XConnection {
public:
    explicit XConnection(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {}
    ~XConnection() { xcb_disconnect(connection_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool Usable() const { return xcb_connection_has_error(connection_) == 0; }
    xcb_connection_t* Get() const { return connection_; }

    xcb_atom_t Atom(const char* name) const
    {
        const auto length = static_cast<std::uint16_t>(std::strlen(name));
        const auto reply =
            Own(xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, length, name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The window's property as bytes; empty when it has none.
    std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        const auto reply = Own(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr));
        if (!reply)
            return {};
        return {static_cast<const char*>(xcb_get_property_value(reply.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
    }

    // Shown, and one a window manager would manage or not: a window that bypasses it (the picture
    // that follows the pointer during a drag) carries the program's name as its title too.
    bool Shown(xcb_window_t window, bool managed) const
    {
        const auto reply =
            Own(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE && (reply->override_redirect == 0) == managed;
    }

    // The window's children, bottom first.
    std::vector<xcb_window_t> Children(xcb_window_t window) const
    {
        const auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }

    // The process's shown top-level windows, managed or not, bottom first: the root's own
    // children, which the server lists in stacking order, or, under a window manager, the windows
    // its frames (the root's children) hold.
    std::vector<xcb_window_t> Windows(pid_t pid, bool managed) const
    {
        const xcb_atom_t processId = Atom("_NET_WM_PID");
        const auto owner = static_cast<std::uint32_t>(pid);
        const std::string ownerBytes(reinterpret_cast<const char*>(&owner), sizeof owner);
        const auto ours = [&](xcb_window_t window) {
            return Shown(window, managed) && Property(window, processId, XCB_ATOM_CARDINAL) == ownerBytes;
        };
        std::vector<xcb_window_t> found;
        for (const xcb_window_t top : Children(Root())) {
            if (ours(top)) {
                found.push_back(top);
                continue;
            }
            for (const xcb_window_t framed : Children(top)) {
                if (ours(framed))
                    found.push_back(framed);
            }
        }
        return found;
    }

    // Those of the managed ones that show the title.
    std::vector<xcb_window_t> Windows(pid_t pid, const std::string& title) const
    {
        const xcb_atom_t name = Atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = Atom("UTF8_STRING");
        std::vector<xcb_window_t> found;
        for (const xcb_window_t window : Windows(pid, true)) {
            if (Property(window, name, utf8) == title)
                found.push_back(window);
        }
        return found;
    }

    ScreenPlace Place(xcb_window_t window) const
    {
        const auto reply = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        return reply ? ScreenPlace{reply->x, reply->y} : ScreenPlace{};
    }

    // The window's top left corner on the screen, also when a window manager's frame holds it.
    ScreenPlace PlaceOnScreen(xcb_window_t window) const
    {
        const auto reply = Own(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, Root(), 0, 0), nullptr));
        return reply ? ScreenPlace{reply->dst_x, reply->dst_y} : ScreenPlace{};
    }

    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

    // Sends the client message to the window, as a window manager or a client of the root gets it.
    // Checked, so that the server has taken it before the connection goes: a request still unread
    // when its client disconnects may be dropped.
    bool Send(xcb_window_t to, std::uint32_t mask, xcb_client_message_event_t message) const
    {
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        const auto error = Own(xcb_request_check(
            connection_, xcb_send_event_checked(connection_, 0, to, mask, reinterpret_cast<const char*>(&message))));
        return !error;
    }

    // Waits for an event that `wanted` accepts, up to the deadline.
    bool AwaitEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                    std::chrono::steady_clock::time_point deadline) const
    {
        for (;;) {
            while (const auto event = Own(xcb_poll_for_event(connection_))) {
                if (wanted(*event))
                    return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(connection_) != 0)
                return false;
            pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&readable, 1, static_cast<int>(left.count()));
        }
    }

private:
    xcb_connection_t* connection_;
};

}  // namespace

std::vector<std::uint32_t> ShownWindows(pid_t pid, const std::string& title)
{
    const XConnection x(DisplayOf(pid));
    if (!x.Usable())
        return {};
    const std::vector<xcb_window_t> windows = x.Windows(pid, title);
    return {windows.begin(), windows.end()};
}

std::vector<ScreenPlace> DragPictures(pid_t pid)
{
    const XConnection x(DisplayOf(pid));
    std::vector<ScreenPlace> places;
    if (!x.Usable())
        return places;
    for (const xcb_window_t window : x.Windows(pid, false))
        places.push_back(x.Place(window));
    return places;
}

std::uint32_t FocusedWindow(pid_t pid)
{
    const XConnection x(DisplayOf(pid));
    if (!x.Usable())
        return 0;
    const auto reply = Own(xcb_get_input_focus_reply(x.Get(), xcb_get_input_focus(x.Get()), nullptr));
    return reply ? reply->focus : 0;
}

bool AskWindowToClose(pid_t pid, const std::string& title)
{
    const XConnection x(DisplayOf(pid));
    if (!x.Usable())
        return false;
    const std::vector<xcb_window_t> windows = x.Windows(pid, title);
    if (windows.empty())
        return false;
    xcb_client_message_event_t request{};
    request.window = windows.back();
    request.type = x.Atom("WM_PROTOCOLS");
    request.data.data32[0] = x.Atom("WM_DELETE_WINDOW");
    request.data.data32[1] = XCB_CURRENT_TIME;
    return x.Send(request.window, XCB_EVENT_MASK_NO_EVENT, request);
}

ScreenPlace WindowOnScreen(pid_t pid, std::uint32_t window)
{
    const XConnection x(DisplayOf(pid));
    return x.Usable() ? x.PlaceOnScreen(window) : ScreenPlace{};
}

bool WindowManagerRuns(pid_t pid)
{
    const XConnection x(DisplayOf(pid));
    return x.Usable() && !x.Property(x.Root(), x.Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty();
}

bool SettleWindows(pid_t pid, std::uint32_t window, std::chrono::milliseconds patience)
{
    const XConnection x(DisplayOf(pid));
    if (!x.Usable())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const xcb_window_t root = x.Root();
    constexpr std::uint32_t kRootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // Programs answer pings on the root with either of the masks a window manager selects.
    const std::uint32_t hearReplies = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.Get(), root, XCB_CW_EVENT_MASK, &hearReplies);
    // A window of our own, never shown, for the window manager to answer on.
    const xcb_window_t probe = xcb_generate_id(x.Get());
    const std::uint32_t hearProperties = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x.Get(), XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &hearProperties);
    const xcb_atom_t frameExtents = x.Atom("_NET_FRAME_EXTENTS");
    const xcb_atom_t protocols = x.Atom("WM_PROTOCOLS");
    const xcb_atom_t ping = x.Atom("_NET_WM_PING");
    const auto type = [](const xcb_generic_event_t& event) { return event.response_type & 0x7F; };

    // The window manager answers a request for a window's frame extents by setting them, once it has
    // handled everything before it.
    const auto windowManagerCaughtUp = [&] {
        xcb_delete_property(x.Get(), probe, frameExtents);
        xcb_client_message_event_t request{};
        request.window = probe;
        request.type = x.Atom("_NET_REQUEST_FRAME_EXTENTS");
        return x.Send(root, kRootMask, request) &&
               x.AwaitEvent(
                   [&](const xcb_generic_event_t& event) {
                       const auto& changed = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                       return type(event) == XCB_PROPERTY_NOTIFY && changed.window == probe &&
                              changed.atom == frameExtents && changed.state == XCB_PROPERTY_NEW_VALUE;
                   },
                   deadline);
    };
    // The program answers a ping to its window on the root once it has handled the events before it.
    static std::atomic<std::uint32_t> pings{1};
    const auto programCaughtUp = [&] {
        xcb_client_message_event_t request{};
        request.window = window;
        request.type = protocols;
        request.data.data32[0] = ping;
        // The time stays the server's (the program keeps the newest it saw); the count tells this
        // ping's answer from an older one.
        request.data.data32[1] = XCB_CURRENT_TIME;
        request.data.data32[2] = window;
        request.data.data32[3] = pings++;
        const std::uint32_t count = request.data.data32[3];
        return x.Send(window, XCB_EVENT_MASK_NO_EVENT, request) &&
               x.AwaitEvent(
                   [&](const xcb_generic_event_t& event) {
                       const auto& reply = reinterpret_cast<const xcb_client_message_event_t&>(event);
                       return type(event) == XCB_CLIENT_MESSAGE && reply.window == root &&
                              reply.data.data32[0] == ping && reply.data.data32[3] == count;
                   },
                   deadline);
    };
    // A click the window manager passes on reaches the program, which may ask the window manager for
    // a window's activation, which the program may answer in turn: three rounds see each step out.
    bool settled = windowManagerCaughtUp();
    for (int round = 0; settled && round < 3; ++round)
        settled = programCaughtUp() && windowManagerCaughtUp();
    xcb_destroy_window(x.Get(), probe);
    xcb_flush(x.Get());
    return settled;
}
