/*
 * Converts between 8-bit µ-law codes and linear samples, and builds 256-entry tables mapping each
 * received µ-law byte to an output byte after a volume change. BuildGainAndConvTable expands each
 * code, scales it, then either re-encodes it with MuLawCompress or shifts it into unsigned 8-bit
 * PCM. IdentitySampleTable is the table that changes nothing.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/MuLaw.h"

#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"

namespace {

// Entry s is 132·2^s − 132, the bias left after the shift; code 0x00 expands to (15 << 10) + 16764
// = 32124, negated.
constexpr int kSegmentBias[8] = {0, 132, 396, 924, 1980, 4092, 8316, 16764};
constexpr int kEncodeBias = 132;
constexpr int kEncodeClip = 32635;

// Segment of a biased magnitude, by the highest set bit of magnitude / 128.
int SegmentOf(int biasedMagnitude)
{
    int segment = 0;
    // top starts at the magnitude / 256, and each halving until zero adds one segment, capped at
    // 7: 1132 gives 4, 2, 1, so segment 3.
    for (int top = biasedMagnitude >> 8; top != 0 && segment < 7; top >>= 1)
        ++segment;
    return segment;
}

}  // namespace

int MuLawExpand(std::uint8_t code)
{
    const int inverted = static_cast<std::uint8_t>(~code);
    const int segment = (inverted >> 4) & 0x07;
    const int mantissa = inverted & 0x0F;
    const int magnitude = (mantissa << (segment + 3)) + kSegmentBias[segment];
    return (inverted & 0x80) ? -magnitude : magnitude;
}

std::uint8_t MuLawCompress(std::int64_t sample)
{
    const int sign = sample < 0 ? 0x80 : 0x00;
    const std::int64_t magnitude64 = std::min<std::int64_t>(sample < 0 ? -sample : sample, kEncodeClip);
    // Sample 1000 becomes 1132, which gives segment 3, mantissa (1132 >> 6) & 15 = 1 and code
    // ~0x31 = 0xCE; that code expands back to 988.
    const int magnitude = static_cast<int>(magnitude64) + kEncodeBias;
    const int segment = SegmentOf(magnitude);
    const int mantissa = (magnitude >> (segment + 3)) & 0x0F;
    const auto code = static_cast<std::uint8_t>(~(sign | (segment << 4) | mantissa));
    return code == 0x00 ? 0x02 : code;
}

std::optional<SampleTable> BuildGainAndConvTable(std::uint8_t format, std::int32_t volumePercent)
{
    if (format != kAudioFmtPcm && format != kAudioFmtMuLaw)
        return std::nullopt;
    SampleTable table{};
    for (int code = 0; code < 256; ++code) {
        // 64-bit product: any stored volume is taken as it is, so it must not overflow.
        const std::int64_t v =
            static_cast<std::int64_t>(MuLawExpand(static_cast<std::uint8_t>(code))) * volumePercent / 100;
        if (format == kAudioFmtPcm) {
            // The offset of 32768 and the division by 256 turn silence (0) into 128. At 100% code
            // 0x00 (−32124) becomes 2, and higher gains clamp at 0 and 255.
            table[code] = static_cast<std::uint8_t>(std::clamp<std::int64_t>((v + 32768) / 256, 0, 255));
        } else {
            table[code] = MuLawCompress(v);
        }
    }
    return table;
}

SampleTable IdentitySampleTable()
{
    SampleTable table{};
    for (int code = 0; code < 256; ++code)
        table[code] = static_cast<std::uint8_t>(code);
    return table;
}
