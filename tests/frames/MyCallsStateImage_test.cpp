// The my-calls rows' state pictures by display state, as a table.
#include "pc_clients/dorvane/presentation/frames/MyCallsStateImage.h"

#include <gtest/gtest.h>

#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"

namespace {

using ID = TCallStateImgVault::ImageID;
using Effect = MyCallsStateImage::Effect;

TEST(MyCallsStateImage, PictureAndEffectByDisplayState)
{
    // A private data folder whose log the final check reads.
    ScopedDataHome home;
    struct Case {
        int state;
        MyCallsStateImage expected;
    };
    // States 0 to 7 each map to a picture, an optional overlay and an effect, and only state 3
    // adds the Recording overlay. States 8 and -1 expect a default-constructed value.
    const Case cases[] = {
        {0, {ID::Handset, std::nullopt, Effect::kSteady}},
        {1, {ID::Handset, std::nullopt, Effect::kBlink}},
        {2, {ID::Handset, std::nullopt, Effect::kSteady}},
        {3, {ID::Handset, ID::Recording, Effect::kAlternate}},
        {4, {ID::Ringing, std::nullopt, Effect::kSteady}},
        {5, {ID::Ringing, std::nullopt, Effect::kSteady}},
        {6, {ID::Ended, std::nullopt, Effect::kSteady}},
        {7, {ID::Parked, std::nullopt, Effect::kSteady}},
        {8, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MyCallsStateImage::ForDisplayState(c.state), c.expected) << c.state;
    }
    // The log must hold the unrecognised-state error for state 8 exactly once.
    EXPECT_EQ(CountLogged(home.DataDir(), "MyCall", "Error",
                          "MyCallsDispElem::getStateImage() unrecognized PresentationCallState 8\n"),
              1);
}

}  // namespace
