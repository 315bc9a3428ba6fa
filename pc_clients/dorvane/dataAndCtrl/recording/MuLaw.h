#pragma once
#include <array>
#include <cstdint>
#include <optional>

// G.711 µ-law and the per-recording sample table. Pure functions; any thread.

// The linear value of a µ-law code, -32124 to 32124.
int MuLawExpand(std::uint8_t code);

// The µ-law code of a linear value; magnitudes above 32635 are limited. A code of 0x00 is written
// as 0x02, because some phones and players treat an all-zero byte as a line fault.
std::uint8_t MuLawCompress(std::int64_t sample);

// Output byte for each received µ-law byte.
using SampleTable = std::array<std::uint8_t, 256>;

// The table that applies the volume change in percent and converts to the file's sample format
// (1: unsigned 8-bit PCM, 2: µ-law). Empty for an unknown format.
std::optional<SampleTable> BuildGainAndConvTable(std::uint8_t format, std::int32_t volumePercent);

// The table that copies every byte unchanged.
SampleTable IdentitySampleTable();
