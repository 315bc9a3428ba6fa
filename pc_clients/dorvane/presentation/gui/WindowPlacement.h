#pragma once
#include <QRect>
#include <cstdint>

class QWidget;

// A top-level window's placement as the settings keep it: flags, show command and the window's
// position in its normal (neither minimised nor maximised) state. The edges are those of a
// rectangle whose right and bottom lie just outside it (right = left + width).
struct WindowPlacement {
    enum ShowCmd : std::uint32_t { kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3, kRestore = 9 };
    // Flag: the minimised window goes back to maximised when restored.
    static constexpr std::uint32_t kRestoreToMaximized = 2;

    std::uint32_t flags = 0;
    std::uint32_t showCmd = kShowNormal;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    QRect NormalRect() const { return {left, top, right - left, bottom - top}; }
    void SetNormalRect(const QRect& rect);
};

// The settings keys of the placement, in the order they are written and read.
inline constexpr const char* kWinStateFlagsKey = "WinStateFlags";
inline constexpr const char* kWinStateShowCmdKey = "WinStateShowCmd";
inline constexpr const char* kWinStateLeftKey = "WinStateLeft";
inline constexpr const char* kWinStateTopKey = "WinStateTop";
inline constexpr const char* kWinStateRightKey = "WinStateRight";
inline constexpr const char* kWinStateBottomKey = "WinStateBottom";

// The window's placement now: its state and its normal geometry.
WindowPlacement GetWindowPlacement(const QWidget& window);
// Puts the window at the placement's normal rectangle in the state of its show command (minimised,
// maximised, or normal for any other command). A hidden window takes the state when shown.
void SetWindowPlacement(QWidget& window, const WindowPlacement& placement);

// Writes the window's placement to the six settings keys; false for a null window or when the
// settings cannot be written.
bool SaveWindowPlacement(const QWidget* window);
// Reads the six keys into the placement, stopping at the first that is missing; true only when
// all six were read. Never throws.
bool LoadWindowPlacement(WindowPlacement& placement);
// Gives the window its saved placement, kept on a screen: a half-read or unusable saved set leaves
// the current placement, which is still kept on a screen. False only for a null window.
bool RestoreWindowPlacement(QWidget* window);

// Moves the rectangle onto the work area of the screen nearest to it. A rectangle larger than the
// work area is first shrunk to it, so no part of a window is ever out of reach.
void ClampToWorkArea(QRect& rect);
// A window shown minimised or maximised now keeps that state; otherwise a saved minimised
// window comes back in its normal size.
void MergeShowCmd(const WindowPlacement& current, WindowPlacement& wanted);
