#include "pc_clients/dorvane/presentation/frames/DisplayOnlyList.h"

#include <QEvent>
#include <QWidget>

// The blocker is parented to the frame, so it is destroyed with it, and it filters the events sent
// to the frame's canvas.
RowActionBlocker::RowActionBlocker(ListFrame& frame) : QObject(&frame) { frame.GetCanvas()->installEventFilter(this); }

bool RowActionBlocker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        // Returning true swallows the event; every other event goes on as usual.
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
