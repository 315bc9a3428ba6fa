/*
 * Saves a top-level window's placement to the settings store and restores it onto a screen.
 * GetWindowPlacement maps the Qt window state to a show command and flag and stores the normal
 * geometry as exclusive edges, while SetWindowPlacement maps them back. RestoreWindowPlacement
 * loads the saved set and falls back to the current placement when the set is half-read or its
 * size is unusable. It then clamps the rectangle to the nearest screen's work area, grows it to
 * the window's minimum size, merges the show command and applies the result.
 */
#include "pc_clients/dorvane/presentation/gui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/common/utilities/LogSafely.h"

namespace {

constexpr const char* kLogSource = "Main";
// No screen is wider or higher; a saved size beyond it comes from a damaged settings file.
constexpr std::int64_t kLargestSide = 1 << 16;

// The distance between two rectangles that do not overlap, squared; 0 when they touch or overlap.
std::int64_t GapSquared(const QRect& a, const QRect& b)
{
    // Per axis the gap is whichever one-sided distance is positive, else 0; QRect::right() is left
    // + width - 1, so a at x 0..99 and b starting at 110 give dx = 110 - 99 = 11.
    const std::int64_t dx =
        std::max<std::int64_t>({0, std::int64_t{b.left()} - a.right(), std::int64_t{a.left()} - b.right()});
    const std::int64_t dy =
        std::max<std::int64_t>({0, std::int64_t{b.top()} - a.bottom(), std::int64_t{a.top()} - b.bottom()});
    return dx * dx + dy * dy;
}

// The screen that shares the most area with the rectangle, else the one nearest to it.
const QScreen* NearestScreen(const QRect& rect)
{
    const QScreen* best = nullptr;
    std::int64_t bestArea = 0;
    std::int64_t bestGap = std::numeric_limits<std::int64_t>::max();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(rect);
        const std::int64_t area = common.isEmpty() ? 0 : std::int64_t{common.width()} * common.height();
        const std::int64_t gap = GapSquared(screen->geometry(), rect);
        // Any overlap beats every gap, since gap is compared only while bestArea is still 0; among
        // screens that all miss the rectangle, the nearest wins.
        if (area > bestArea || (bestArea == 0 && area == 0 && gap < bestGap)) {
            best = screen;
            bestArea = area;
            bestGap = gap;
        }
    }
    // With no screens listed this returns the primary screen, which can then be null;
    // ClampToWorkArea leaves the rectangle alone in that case.
    return best != nullptr ? best : QGuiApplication::primaryScreen();
}

bool UsableSize(const WindowPlacement& placement)
{
    // The 64-bit differences keep edges from a damaged file from overflowing int; a zero or
    // negative width or height is also unusable.
    const std::int64_t width = std::int64_t{placement.right} - placement.left;
    const std::int64_t height = std::int64_t{placement.bottom} - placement.top;
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
}

Qt::WindowStates StatesOf(const WindowPlacement& placement)
{
    switch (placement.showCmd) {
    case WindowPlacement::kShowMinimized:
        return (placement.flags & WindowPlacement::kRestoreToMaximized) != 0 ? Qt::WindowMinimized | Qt::WindowMaximized
                                                                             : Qt::WindowStates(Qt::WindowMinimized);
    case WindowPlacement::kShowMaximized:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

}  // namespace

void WindowPlacement::SetNormalRect(const QRect& rect)
{
    // Right and bottom are stored exclusive: QRect(10, 20, 100, 50) gives right 110 and bottom 70,
    // where QRect::right() reports 109.
    left = rect.left();
    top = rect.top();
    right = rect.left() + rect.width();
    bottom = rect.top() + rect.height();
}

WindowPlacement GetWindowPlacement(const QWidget& window)
{
    WindowPlacement placement;
    const Qt::WindowStates states = window.windowState();
    if (states & Qt::WindowMinimized) {
        placement.showCmd = WindowPlacement::kShowMinimized;
        if (states & Qt::WindowMaximized) {
            placement.flags |= WindowPlacement::kRestoreToMaximized;
        }
    } else if (states & Qt::WindowMaximized) {
        placement.showCmd = WindowPlacement::kShowMaximized;
    }
    // A window that has never been in its normal state has no normal geometry of its own yet.
    const QRect normal = window.normalGeometry();
    placement.SetNormalRect(normal.isValid() ? normal : window.geometry());
    return placement;
}

void SetWindowPlacement(QWidget& window, const WindowPlacement& placement)
{
    // The state is cleared before the geometry is set, so the rectangle becomes the normal
    // geometry, and only then is the wanted state applied over it.
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(placement.NormalRect());
    window.setWindowState(StatesOf(placement));
}

bool SaveWindowPlacement(const QWidget* window)
{
    if (window == nullptr) {
        return false;
    }
    const WindowPlacement placement = GetWindowPlacement(*window);
    try {
        AppKeyValStore settings;
        // The chain stops at the first key that fails, so a failed save can leave earlier keys
        // rewritten and later ones as they were; any exception from the store also gives false.
        return settings.SetULong(kWinStateFlagsKey, placement.flags) &&
               settings.SetULong(kWinStateShowCmdKey, placement.showCmd) &&
               settings.SetInt(kWinStateLeftKey, placement.left) && settings.SetInt(kWinStateTopKey, placement.top) &&
               settings.SetInt(kWinStateRightKey, placement.right) &&
               settings.SetInt(kWinStateBottomKey, placement.bottom);
    } catch (...) {
        return false;
    }
}

bool LoadWindowPlacement(WindowPlacement& placement)
{
    try {
        AppKeyValStore settings;
        // Fields read before a missing key are already overwritten, which is why
        // RestoreWindowPlacement goes back to the current placement on false.
        return settings.GetULong(kWinStateFlagsKey, placement.flags) &&
               settings.GetULong(kWinStateShowCmdKey, placement.showCmd) &&
               settings.GetInt(kWinStateLeftKey, placement.left) && settings.GetInt(kWinStateTopKey, placement.top) &&
               settings.GetInt(kWinStateRightKey, placement.right) &&
               settings.GetInt(kWinStateBottomKey, placement.bottom);
    } catch (...) {
        return false;
    }
}

bool RestoreWindowPlacement(QWidget* window)
{
    if (window == nullptr) {
        return false;
    }
    const WindowPlacement current = GetWindowPlacement(*window);
    WindowPlacement wanted = current;
    if (!LoadWindowPlacement(wanted)) {
        wanted = current;
    } else if (!UsableSize(wanted)) {
        LogSafely([&](AppLogger& log) {
            log.Error(kLogSource, "RestoreWindowPlacement(): saved position %d,%d,%d,%d is unusable -- ignored\n",
                      wanted.left, wanted.top, wanted.right, wanted.bottom);
        });
        wanted = current;
    }
    QRect rect = wanted.NormalRect();
    ClampToWorkArea(rect);
    // Never smaller than the window allows, even where the screen is smaller still.
    rect.setSize(rect.size().expandedTo(window->minimumSize()));
    wanted.SetNormalRect(rect);
    MergeShowCmd(current, wanted);
    SetWindowPlacement(*window, wanted);
    return true;
}

void ClampToWorkArea(QRect& rect)
{
    const QScreen* screen = NearestScreen(rect);
    if (screen == nullptr) {
        return;
    }
    const QRect work = screen->availableGeometry();
    const int width = std::min(rect.width(), work.width());
    const int height = std::min(rect.height(), work.height());
    const int workRight = work.left() + work.width();
    const int workBottom = work.top() + work.height();
    // Example: a 2000x900 rectangle at (300, 500) on a 1920x1040 work area at (0, 0) becomes 1920
    // wide at left max(0, min(300, 0)) = 0, with top min(500, 1040 - 900) = 140.
    const int left = std::max(work.left(), std::min(rect.left(), workRight - width));
    const int top = std::max(work.top(), std::min(rect.top(), workBottom - height));
    rect = QRect(left, top, width, height);
}

void MergeShowCmd(const WindowPlacement& current, WindowPlacement& wanted)
{
    if (current.showCmd == WindowPlacement::kShowMinimized) {
        wanted.showCmd = WindowPlacement::kShowMinimized;
    } else if (current.showCmd == WindowPlacement::kShowMaximized) {
        wanted.showCmd = WindowPlacement::kShowMaximized;
    } else if (wanted.showCmd == WindowPlacement::kShowMinimized) {
        wanted.showCmd = WindowPlacement::kRestore;
    }
}
