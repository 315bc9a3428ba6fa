#include "pc_clients/dorvane/presentation/frames/PaneTimer.h"

#include <QEvent>
#include <QWidget>

namespace {

// Hidden by a call to hide() on it or a widget around it; a window that was never shown is not.
bool IsHiddenOnPurpose(const QWidget& pane)
{
    for (const QWidget* widget = &pane; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return true;
    }
    return false;
}

}  // namespace

PaneTimer::PaneTimer(QWidget& pane, std::function<void()> onTick, secondbeat::MsClock bootClockMs)
    : pane_(pane), onTick_(std::move(onTick)), bootClockMs_(std::move(bootClockMs))
{
    // One shot per beat, each aimed anew; a coarse timer could wake before the second turns.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A page control may hide a widget around the pane without telling the pane; and the tick
        // may change what the pane wants.
        if (shown())
            onTick_();
        Follow(false);
    });
    pane_.installEventFilter(this);
}

void PaneTimer::RunWhile(bool wanted)
{
    wanted_ = wanted;
    Follow(false);
}

bool PaneTimer::eventFilter(QObject* watched, QEvent* event)
{
    // The "to parent" events come with every hide() and show() of the pane itself, also while its
    // window has never been on screen, when Qt sends no Hide or Show event.
    // A window minimised or otherwise taken off the screen by the window system stays "visible"
    // to Qt: only the spontaneous Hide and Show events its panes get tell.
    const QEvent::Type type = event->type();
    if (watched == &pane_ && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::ShowToParent ||
                              type == QEvent::HideToParent)) {
        if (event->spontaneous())
            offScreen_ = type == QEvent::Hide;
        Follow(type == QEvent::Show || type == QEvent::ShowToParent);
    }
    return QObject::eventFilter(watched, event);
}

void PaneTimer::Follow(bool refreshOnStart)
{
    const bool run = wanted_ && shown();
    if (run && !timer_.isActive()) {
        if (refreshOnStart)
            onTick_();
        aim();
    } else if (!run && timer_.isActive()) {
        timer_.stop();
    }
}

bool PaneTimer::shown() const { return !offScreen_ && !IsHiddenOnPurpose(pane_); }

void PaneTimer::aim() { timer_.start(secondbeat::MsToNextBeat(bootClockMs_())); }
