#pragma once
#include <cstdint>

#include "pc_clients/dorvane/phonectl/PCPTexts.h"

// Byte codes carried in 32-bit tags. A value too wide for a byte has no meaning, like any other
// unknown code, rather than passing for whatever its low byte says.
// Free functions; any thread.

inline std::uint8_t pcpCommandResultOf(std::uint32_t value)
{
    return value > 0xFF ? kPcpUnknownCode : normalizeCommandResult(static_cast<std::uint8_t>(value));
}

inline std::uint8_t pcpCallStateOf(std::uint32_t value)
{
    return value > 0xFF ? kPcpUnknownCode : normalizeCallState(static_cast<std::uint8_t>(value));
}
