#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QDrag;
class QDropEvent;
class QMimeData;
class QObject;

// A call of the user's own dragged from the my-calls pane; dropping it on a row of another pane
// transfers the call to that row's element. The drag carries only the call's id, under a private
// MIME type, tagged for this process: a drop target accepts it only from a drag that started in
// this program (never from another program or a file), and the call itself is already the phone
// commander's parameter. GUI thread only.
class MyCallsDragObj {
public:
    static constexpr const char* kMimeType = "application/x-dorvane-mycall";

    // The drag of the call, from the row widget that starts it; the caller runs it with Run, and
    // Qt deletes the drag when it ends. A call that cannot be transferred (a ringing one, say) is
    // dragged without the call: every drop target refuses it at the cursor, so the user sees at
    // once that the drop will not work instead of a transfer that fails after it.
    static QDrag* Create(QObject* source, std::uint32_t callId, bool transferable = true);

    // Runs the drag to its end. QDrag::exec is a nested loop: window messages are handled inside
    // it, and one of them may close the window whose pane started the drag.
    static void Run(QDrag* drag);
    // True while a drag runs.
    static bool InFlight();
    // Ends the drag that runs and, once its loop has returned (so that the pane that started it
    // is no longer on the stack), runs `then` from the event loop, unless the context is gone.
    // Without a drag in flight, `then` runs at once.
    static void CancelThen(QObject* context, std::function<void()> then);

    // True when the event is a call drag of this program: a drop target's drag-enter and
    // drag-move handlers accept exactly these.
    static bool IsMyCallsDrag(const QDropEvent& event);

    // The dragged call's id, or nothing when the event is not a call drag of this program.
    static std::optional<std::uint32_t> DraggedCallId(const QDropEvent& event);
    // The same from the parts of an event: Qt names the source only for a drag that started in
    // this application, and null otherwise.
    static std::optional<std::uint32_t> DraggedCallId(const QObject* source, const QMimeData* data);

private:
    static const QString& processTag();
};
