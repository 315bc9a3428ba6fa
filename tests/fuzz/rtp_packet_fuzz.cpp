// Arbitrary bytes as an RTP datagram for the recording: a datagram that decodes must give a
// payload inside it, after the fixed header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pc_clients/dorvane/dataAndCtrl/recording/RtpPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> datagram(data, size);
    const auto packet = DecodeRtp(datagram);
    if (!packet)
        return 0;
    const auto* begin = datagram.data();
    const auto* end = begin + datagram.size();
    if (packet->payload.data() < begin + 12 || packet->payload.data() + packet->payload.size() > end)
        std::abort();
    return 0;
}
