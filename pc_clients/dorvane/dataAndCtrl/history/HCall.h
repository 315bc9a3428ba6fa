#pragma once
#include <cstdint>
#include <string>

namespace HCStore {

// One stored call of the history. Plain value; any thread.
struct HCall {
    std::int32_t id = 0;  // unique in the file, ascending in the order of writing
    std::string name;     // caller name, may be empty
    std::string number;   // caller number, may be empty
    // The file stores decimal text, so times are not bound to 32 bits (and to 2038).
    std::int64_t start = 0;     // seconds since 1970 (PC clock): answer time, else appearance
    std::int64_t duration = 0;  // seconds from the answer to the end; 0 when never answered
    std::uint8_t outbound = 0;  // 0 inbound, 1 outbound
    bool answered = false;      // the call was active at some time

    bool operator==(const HCall&) const = default;
};

}  // namespace HCStore
