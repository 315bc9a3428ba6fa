#pragma once
#include <cstddef>
#include <cstdint>

#include "pc_clients/dorvane/phonectl/PCPTag.h"

// Makes tags for command frames and reads the tags of received frames. Makers never throw:
// bad data gives a null tag and a log line. Stateless; make one on the stack on any thread.
class TagGenerator {
public:
    // A null or empty text gives the empty text (data: one NUL).
    TagPtr MakeStringTag(std::uint8_t id, const char* text) const;
    TagPtr MakeByteArrayTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count) const;
    TagPtr MakeBooleanTag(std::uint8_t id, bool flag) const;
    TagPtr MakeULongTag(std::uint8_t id, std::uint32_t value) const;

    // Reads the received tag whose filtered id, data and length the preamble reader gave.
    // consumed: the bytes to move on by (0 when the data was bad); skip: an unknown id that
    // extraction passes over. Null for no data, an unknown id, an id without a kind or bad data.
    TagPtr MakeTag(std::uint8_t id, const std::uint8_t* data, std::uint16_t dataLength, std::size_t& consumed,
                   bool& skip) const;
};
