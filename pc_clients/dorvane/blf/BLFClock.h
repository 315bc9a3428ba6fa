#pragma once
#include <cstdint>
#include <ctime>

namespace blf {

// Wall-clock seconds since the epoch: the default "now" of the record decoders and staleness
// checks, which take it as a parameter so that tests can move time on.
inline std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace blf
