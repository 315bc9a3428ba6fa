/*
 * Non-template overloads of ReadTlvNumber for uint8_t, uint16_t, int16_t and uint32_t, which
 * overload resolution prefers over the header's template for those types. Each checks the value's
 * length first and leaves out untouched when it returns false.
 */
#include "pc_clients/dorvane/blf/BLFTlv.h"

#include "pc_clients/dorvane/blf/BLFBytes.h"

namespace blf {

bool ReadTlvNumber(ByteSpan value, std::uint8_t& out)
{
    if (value.empty())
        return false;
    out = value[0];
    return true;
}

bool ReadTlvNumber(ByteSpan value, std::uint16_t& out)
{
    if (value.size() < 2)
        return false;
    out = ReadBE16(value.data());
    return true;
}

bool ReadTlvNumber(ByteSpan value, std::int16_t& out)
{
    std::uint16_t raw = 0;
    if (!ReadTlvNumber(value, raw))
        return false;
    // The same 16 bits are reinterpreted: raw 0xFFFE gives -2.
    out = static_cast<std::int16_t>(raw);
    return true;
}

bool ReadTlvNumber(ByteSpan value, std::uint32_t& out)
{
    if (value.size() < 4)
        return false;
    out = ReadBE32(value.data());
    return true;
}

}  // namespace blf
