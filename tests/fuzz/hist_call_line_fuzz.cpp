// Arbitrary bytes as a line of the call history: any line must parse or be refused, and any name
// and number must be stored as one line that reads back as the stored record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/history/HistCallLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParseHistCallLine(text);
    HistCallLineId(text);

    const std::size_t half = text.size() / 2;
    HCStore::HCall call;
    call.id = static_cast<std::int32_t>(text.size());
    call.name = text.substr(0, half);
    call.number = text.substr(half);
    const std::string line = FormatHistCallLine(call);
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
        std::abort();
    const auto back = ParseHistCallLine(line);
    if (!back || !(*back == StoredHistCall(call)))
        std::abort();
    return 0;
}
