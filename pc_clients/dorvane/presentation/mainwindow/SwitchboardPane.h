#pragma once
// How the main window meets its panes without knowing their classes: each pane is one record of
// operations made by one maker function, so a pane that is not built (or not available on this
// server) is simply an empty record, and adding a pane is one line in its maker.
#include <QWidget>
#include <cstdint>
#include <functional>

class DialPadMgr;
class TMainForm;

// One pane as the main window drives it. The frame belongs to the main window (its Qt owner);
// every operation may be empty. GUI thread.
struct PaneHooks {
    QWidget* frame = nullptr;
    std::function<void()> start;
    std::function<void()> stop;
    std::function<void()> addViewer;     // registers the frame with its model
    std::function<void()> removeViewer;  // and takes it back
    std::function<void()> clearModel;    // the model's Clear
    std::function<void()> clearSelection;
    std::function<void(std::uint32_t id)> deselectItem;
    std::function<void(std::uint32_t id)> selectItem;  // the my-calls pane's SelectCall

    explicit operator bool() const { return frame != nullptr; }
};

inline void RunHook(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// The record of a list frame and its model: the frame's Start, Stop and, where it has them,
// ClearSelection and DeselectItem; the model's AddViewer, RemoveViewer and Clear.
template <class Frame, class Master>
PaneHooks PlugPane(Frame* frame, Master& master)
{
    PaneHooks hooks;
    hooks.frame = frame;
    hooks.start = [frame] { frame->Start(); };
    hooks.stop = [frame] { frame->Stop(); };
    hooks.addViewer = [frame, &master] { master.AddViewer(frame); };
    hooks.removeViewer = [frame, &master] { master.RemoveViewer(frame); };
    hooks.clearModel = [&master] { master.Clear(); };
    if constexpr (requires { frame->ClearSelection(); })
        hooks.clearSelection = [frame] { frame->ClearSelection(); };
    if constexpr (requires { frame->DeselectItem(std::uint32_t{}); })
        hooks.deselectItem = [frame](std::uint32_t id) { frame->DeselectItem(id); };
    if constexpr (requires { frame->DeselectCall(std::uint32_t{}); })
        hooks.deselectItem = [frame](std::uint32_t id) { frame->DeselectCall(id); };
    if constexpr (requires { frame->SelectCall(std::uint32_t{}); })
        hooks.selectItem = [frame](std::uint32_t id) { frame->SelectCall(id); };
    return hooks;
}

// The dial pad manager as the main window drives it; empty while the program has none.
struct DialPadHooks {
    DialPadMgr* manager = nullptr;  // handed to the my-calls pane
    std::function<void(bool)> setEnabled;
    std::function<void()> close;    // closes an open dial pad
    std::function<void()> destroy;  // deletes the manager
};

// The makers of every pane and of the dial pad. ProgramPanes() gives the program's own; tests
// bring panes of their own to watch what the main window does with them.
struct MainFormPanes {
    std::function<DialPadHooks(TMainForm&)> dialPad;
    std::function<PaneHooks(TMainForm&, DialPadMgr*)> myCalls;
    std::function<PaneHooks(TMainForm&)> lines;
    std::function<PaneHooks(TMainForm&)> phoneExts;
    std::function<PaneHooks(TMainForm&)> autoAtts;
    std::function<PaneHooks(TMainForm&)> pkgOrbs;
    std::function<PaneHooks(TMainForm&)> acdAgents;
    // The queue frame holds the ACD agents frame of a queue supervisor (null for another user).
    std::function<PaneHooks(TMainForm&, QWidget* acdAgentsFrame)> callQs;
    std::function<PaneHooks(TMainForm&)> callMons;
    std::function<PaneHooks(TMainForm&)> histCalls;
    std::function<PaneHooks(TMainForm&)> actCalls;
    std::function<PaneHooks(TMainForm&)> favs;
};

MainFormPanes ProgramPanes();
