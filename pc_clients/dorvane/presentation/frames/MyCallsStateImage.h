#pragma once
// The state picture of a row of the my-calls pane: which call-state pictures a call in a display
// state shows, and whether the picture stays, blinks (shown and hidden by turns) or alternates
// between the two pictures, every half second. GUI thread (it may log).
#include <cstdint>
#include <optional>

#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"

struct MyCallsStateImage {
    enum class Effect : std::uint8_t { kSteady, kBlink, kAlternate };

    std::optional<TCallStateImgVault::ImageID> picture1;
    std::optional<TCallStateImgVault::ImageID> picture2;  // only for kAlternate
    Effect effect = Effect::kSteady;

    bool operator==(const MyCallsStateImage&) const = default;

    // From MyCall::GetDisplayState. A state outside 0 to 7 logs an Error under "MyCall" and
    // gives no picture, steady.
    static MyCallsStateImage ForDisplayState(int displayState);
};
