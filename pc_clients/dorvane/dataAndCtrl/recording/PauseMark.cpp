/*
 * Builds, on the first call, a fixed µ-law clip. Every sample starts as the code of 0, and the
 * 1000 samples from index 750 carry a faded 800 Hz sine of peak 11000, which is 10 samples a cycle
 * at 8000 a second.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/PauseMark.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "pc_clients/dorvane/dataAndCtrl/recording/MuLaw.h"

namespace {

constexpr std::size_t kLeadSilence = 750;
constexpr std::size_t kBurstSamples = 1000;
constexpr std::size_t kFadeSamples = 80;
constexpr double kBurstPeak = 11000.0;
constexpr double kBurstHz = 800.0;
constexpr double kSampleRate = 8000.0;

// A tone with short fades, so the seam is heard as a beep and not as clicks.
std::array<std::uint8_t, kPauseMarkSamples> MakeClip()
{
    std::array<std::uint8_t, kPauseMarkSamples> clip{};
    clip.fill(MuLawCompress(0));
    for (std::size_t i = 0; i < kBurstSamples; ++i) {
        // fromEdge counts samples to the nearer end, so the envelope rises over the first 80
        // samples and falls over the last 80; i = 40 gives 0.5.
        const std::size_t fromEdge = std::min(i, kBurstSamples - 1 - i);
        const double envelope = fromEdge < kFadeSamples ? static_cast<double>(fromEdge) / kFadeSamples : 1.0;
        const double phase = 2.0 * std::numbers::pi * kBurstHz * static_cast<double>(i) / kSampleRate;
        clip[kLeadSilence + i] = MuLawCompress(std::lround(kBurstPeak * envelope * std::sin(phase)));
    }
    return clip;
}

}  // namespace

std::span<const std::uint8_t, kPauseMarkSamples> PauseMarkClip()
{
    // Built once; the language makes this initialisation thread-safe, and the span refers to
    // storage that lives until the program exits.
    static const std::array<std::uint8_t, kPauseMarkSamples> clip = MakeClip();
    return clip;
}
