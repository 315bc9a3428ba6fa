#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "pc_clients/common/utilities/WindowMsgPoster.h"
#include "pc_clients/dorvane/blf/BLFDropCounter.h"
#include "pc_clients/dorvane/blf/BLFServerDetectorCallback.h"
#include "platform/WindowMessages.h"

// One detected server, as the server-search dialog takes it back (addresses in network byte order).
struct DetectedBLFServerParams {
    std::uint32_t serverAddress = 0;  // the address the packet names
    std::uint32_t sourceAddress = 0;  // where the datagram came from
};

// Carries the server search's findings to the server-search dialog as 0x8061. Repeats are
// coalesced: while a report of the same server and source waits to be taken, no other is
// posted, and at most kMaxWaitingReports wait at once; so a flood on the search port cannot
// flood the window. Further findings are dropped and counted in the log.
//
// Threads: ServerDetected runs on the detector's listener thread, GetDetectedServer on the GUI
// thread; the lock guards the waiting set and comes before the store's own lock.
class BLFServerDetectorCBMgr : public BLFServerDetectorCallback {
public:
    static constexpr std::size_t kMaxWaitingReports = 64;

    // Throws AppError "Invalid handle to GUI" for a null handle.
    explicit BLFServerDetectorCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId = 1);

    void ServerDetected(std::uint32_t serverAddress, std::uint32_t sourceAddress) override;
    // The finding stored under the id, taken out of the store; null when there is none.
    std::unique_ptr<DetectedBLFServerParams> GetDetectedServer(std::uint32_t id);

private:
    using Finding = std::pair<std::uint32_t, std::uint32_t>;  // server, source

    void countDropped(const Finding& finding);

    std::mutex lock_;
    std::set<Finding> waiting_;
    blf::DropCounter dropped_;
    WindowMsgPoster<DetectedBLFServerParams> poster_;
};
