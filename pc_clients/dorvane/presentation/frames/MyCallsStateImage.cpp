/*
 * Maps a call's display state number to its state pictures and effect in one switch. Unknown
 * states are logged and get an empty, steady image.
 */
#include "pc_clients/dorvane/presentation/frames/MyCallsStateImage.h"

#include "pc_clients/common/utilities/AppLogger.h"

MyCallsStateImage MyCallsStateImage::ForDisplayState(int displayState)
{
    using ID = TCallStateImgVault::ImageID;
    switch (displayState) {
    case 0:  // calling
    case 2:  // active
        return {ID::Handset, std::nullopt, Effect::kSteady};
    case 1:  // on hold
        return {ID::Handset, std::nullopt, Effect::kBlink};
    case 3:  // recording
        // Recording is the only state with a second picture: the handset and the recording picture
        // take turns.
        return {ID::Handset, ID::Recording, Effect::kAlternate};
    case 4:  // ringing
    case 5:  // ignored
        return {ID::Ringing, std::nullopt, Effect::kSteady};
    case 6:  // ended
        return {ID::Ended, std::nullopt, Effect::kSteady};
    case 7:  // parked
        return {ID::Parked, std::nullopt, Effect::kSteady};
    default:
        AppLogger().Error("MyCall", "MyCallsDispElem::getStateImage() unrecognized PresentationCallState %d\n",
                          displayState);
        // A default image has no pictures and the kSteady effect.
        return {};
    }
}
