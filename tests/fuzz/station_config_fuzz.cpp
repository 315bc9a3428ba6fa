// Arbitrary bytes as the station configuration text of a welcome: the decoder must stay within
// the bytes, and a text it calls valid must have had all five keys and an appearance token.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc_clients/dorvane/phonectl/StationConfigText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bool valid = false;
    const StationConfigText decoded =
        decodeStationConfigText(std::string_view(reinterpret_cast<const char*>(data), size), valid);
    if (valid && !decoded.AllKeysFound()) {
        __builtin_trap();
    }
    for (const StationAppearance& appearance : decoded.appearances) {
        if (appearance.Name().size() > size) {
            __builtin_trap();
        }
    }
    return 0;
}
