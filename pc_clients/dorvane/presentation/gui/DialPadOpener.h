#pragma once
// What a pane needs of the dial pad: whether one is open, and opening one for a call. The pad
// itself is a dialog; a pane reaches it only through this, so the panes need no dialog.
//
// GUI thread only.
#include <cstdint>

class DialPadOpener {
public:
    virtual bool IsOpen() const = 0;
    // Opens a pad for the call unless the pad is switched off or one is open already.
    virtual void Open(std::uint32_t callId) = 0;

protected:
    ~DialPadOpener() = default;
};
