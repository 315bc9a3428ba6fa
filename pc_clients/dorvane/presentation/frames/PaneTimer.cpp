#include "pc_clients/dorvane/presentation/frames/PaneTimer.h"

#include <QEvent>
#include <QWidget>

namespace {

constexpr int kTickMs = 1000;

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

PaneTimer::PaneTimer(QWidget& pane, std::function<void()> onTick) : pane_(pane), onTick_(std::move(onTick))
{
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { onTick_(); });
    pane_.installEventFilter(this);
}

void PaneTimer::RunWhile(bool wanted)
{
    wanted_ = wanted;
    Follow(false);
}

bool PaneTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &pane_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        Follow(event->type() == QEvent::Show);
    return QObject::eventFilter(watched, event);
}

void PaneTimer::Follow(bool refreshOnStart)
{
    const bool run = wanted_ && !IsHiddenOnPurpose(pane_);
    if (run && !timer_.isActive()) {
        if (refreshOnStart)
            onTick_();
        timer_.start();
    } else if (!run && timer_.isActive()) {
        timer_.stop();
    }
}
