#pragma once
#include <cstdint>
#include <span>

// The clip written where a paused recording resumes: 4006 µ-law samples (about half a second),
// near silence, an audible burst, near silence. Pure; any thread.

inline constexpr std::size_t kPauseMarkSamples = 4006;

std::span<const std::uint8_t, kPauseMarkSamples> PauseMarkClip();
