#include "pc_clients/dorvane/dataAndCtrl/recording/WavHeader.h"

#include <cstring>

#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"

namespace {

constexpr std::uint16_t kWaveFormatPcm = 1;
constexpr std::uint16_t kWaveFormatMuLaw = 7;
constexpr std::uint32_t kSampleRate = 8000;
constexpr std::uint32_t kFormatChunkBytes = 18;
// Everything after the RIFF size field up to the samples: "WAVE", the format chunk, "data" and
// its size.
constexpr std::uint32_t kRiffOverhead = kWavHeaderBytes - 8;

class HeaderWriter {
public:
    explicit HeaderWriter(WavHeader& header) : header_(header) {}
    void Text(const char (&text)[5]) { Bytes(text, 4); }
    void U16(std::uint16_t v)
    {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        Bytes(b, 2);
    }
    void U32(std::uint32_t v)
    {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        Bytes(b, 4);
    }

private:
    void Bytes(const void* data, std::size_t count)
    {
        std::memcpy(header_.data() + at_, data, count);
        at_ += count;
    }
    WavHeader& header_;
    std::size_t at_ = 0;
};

}  // namespace

WavHeader BuildWavHeader(std::uint8_t format, std::uint32_t dataBytes)
{
    WavHeader header{};
    HeaderWriter w(header);
    w.Text("RIFF");
    w.U32(dataBytes + kRiffOverhead);
    w.Text("WAVE");
    w.Text("fmt ");
    w.U32(kFormatChunkBytes);
    w.U16(format == kAudioFmtMuLaw ? kWaveFormatMuLaw : kWaveFormatPcm);
    w.U16(1);            // channels
    w.U32(kSampleRate);  // samples a second
    w.U32(kSampleRate);  // bytes a second at one byte a sample
    w.U16(1);            // block alignment
    w.U16(8);            // bits a sample
    w.U16(0);            // extra format bytes
    w.Text("data");
    w.U32(dataBytes);
    return header;
}
