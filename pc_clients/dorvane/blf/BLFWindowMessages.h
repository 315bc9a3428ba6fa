#pragma once
// The window messages of the busy-lamp field. Each carries 0 as first parameter and, as second,
// the id under which its report waits in the posting manager's store.
#include <cstdint>

namespace blf {

inline constexpr std::uint32_t kMsgUpdateNodes = 0x8060;      // changed nodes, BLFNCListenerCBMgr
inline constexpr std::uint32_t kMsgServerDetected = 0x8061;   // a detected server, BLFServerDetectorCBMgr
inline constexpr std::uint32_t kMsgUpdateCalls = 0x8062;      // call records, BLFNCListenerCBMgr
inline constexpr std::uint32_t kMsgUpdateUserInfos = 0x8063;  // decoded presence, BLFNCListenerCBMgr

}  // namespace blf
