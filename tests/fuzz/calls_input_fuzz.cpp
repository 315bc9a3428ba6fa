// Arbitrary bytes through the recording's and the call history's input parsers: an RTP datagram
// must decode to a payload inside it, and any name and number must be stored as one line that
// reads back as the stored record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallLine.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/RtpPacket.h"

namespace {

void FuzzRtp(std::span<const std::uint8_t> datagram) {
    const auto packet = DecodeRtp(datagram);
    if (!packet) return;
    const auto* begin = datagram.data();
    const auto* end = begin + datagram.size();
    if (packet->payload.data() < begin + 12 || packet->payload.data() + packet->payload.size() > end) std::abort();
}

void FuzzHistoryLine(const std::string& text) {
    ParseHistCallLine(text);
    HistCallLineId(text);

    const std::size_t half = text.size() / 2;
    HCStore::HCall call;
    call.id = static_cast<std::int32_t>(text.size());
    call.name = text.substr(0, half);
    call.number = text.substr(half);
    const std::string line = FormatHistCallLine(call);
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) std::abort();
    const auto back = ParseHistCallLine(line);
    if (!back || !(*back == StoredHistCall(call))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzRtp(std::span(data, size));
    FuzzHistoryLine(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
