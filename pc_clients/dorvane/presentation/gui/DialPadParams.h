#pragma once
// The record of the my-calls pane's messages to the main window about the dial pad: a call was
// added, removed or changed, with the call's id and whether it is dialling out. The pane makes it
// on the heap and posts its address; the receiver owns it from the moment it takes the message.
#include <cstdint>
#include <memory>

#include "platform/WindowMessages.h"

struct DialPadParams {
    static constexpr std::uint32_t kCallAdded = 0x8092;
    static constexpr std::uint32_t kCallRemoved = 0x8093;
    static constexpr std::uint32_t kCallChanged = 0x8094;

    std::uint32_t callId = 0;
    std::uint8_t dialing = 0;

    static bool IsDialPadMessage(std::uint32_t msg) { return msg >= kCallAdded && msg <= kCallChanged; }
    // Takes ownership of the record a message carries (null for a message without one).
    static std::unique_ptr<DialPadParams> Take(platform::LPARAM lParam)
    {
        return std::unique_ptr<DialPadParams>(reinterpret_cast<DialPadParams*>(lParam));
    }
};
