#pragma once
// A press of the mouse in a window a box blocks asks for nothing. Qt's X11 backend asks the window
// manager to activate any window pressed in, blocked or not, and stamps it with the press's time;
// the window manager hands it the keyboard, and the box's own request to have it back, which can
// carry no later time, is refused as focus stealing: the box stands there without the keyboard.
// Qt would drop the press itself anyway, as the window is blocked: dropped here, before it asks,
// the box keeps the keyboard whatever is clicked or dragged in the window it blocks. Every modal
// box and dialog of the program, for as long as this object lives. GUI thread.
#include <QAbstractNativeEventFilter>
#include <cstdint>

class BlockedWindowPresses : public QAbstractNativeEventFilter {
public:
    BlockedWindowPresses();
    ~BlockedWindowPresses() override;
    BlockedWindowPresses(const BlockedWindowPresses&) = delete;
    BlockedWindowPresses& operator=(const BlockedWindowPresses&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The X input extension's events come as generic events of its opcode; 0 without it.
    std::uint8_t inputOpcode_ = 0;
};
