#include "tests/app/ProgramWindows.h"

#include <xcb/xcb.h>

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

    // The process's shown top-level windows, managed or not, bottom first: without a window manager
    // they are the root's own children, which the server lists in stacking order.
    std::vector<xcb_window_t> Windows(pid_t pid, bool managed) const
    {
        const xcb_atom_t processId = Atom("_NET_WM_PID");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr));
        std::vector<xcb_window_t> found;
        if (!tree)
            return found;
        const auto owner = static_cast<std::uint32_t>(pid);
        const std::string ownerBytes(reinterpret_cast<const char*>(&owner), sizeof owner);
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t window = children[i];
            if (Shown(window, managed) && Property(window, processId, XCB_ATOM_CARDINAL) == ownerBytes)
                found.push_back(window);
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
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = windows.back();
    request.type = x.Atom("WM_PROTOCOLS");
    request.data.data32[0] = x.Atom("WM_DELETE_WINDOW");
    request.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has taken the request before the connection goes: a request
    // still unread when its client disconnects may be dropped.
    const auto error =
        Own(xcb_request_check(x.Get(), xcb_send_event_checked(x.Get(), 0, request.window, XCB_EVENT_MASK_NO_EVENT,
                                                              reinterpret_cast<const char*>(&request))));
    return !error;
}
