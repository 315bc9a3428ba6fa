#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The 46-byte header of a recording: mono, 8000 samples a second, 8 bits a sample, µ-law for
// format 2 and PCM for any other. Pure; any thread.

inline constexpr std::size_t kWavHeaderBytes = 46;
using WavHeader = std::array<std::uint8_t, kWavHeaderBytes>;

WavHeader BuildWavHeader(std::uint8_t format, std::uint32_t dataBytes);
