/*
 * Forwards server findings to the dialog window through a message poster, keeping the set of
 * findings posted but not yet taken. ServerDetected posts only a pair that is not already waiting
 * while fewer than kMaxWaitingReports wait; GetDetectedServer removes the pair, so a later
 * identical finding can be posted anew.
 */
#include "pc_clients/dorvane/blf/BLFServerDetectorCBMgr.h"

#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/dorvane/blf/BLFAddressText.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"

BLFServerDetectorCBMgr::BLFServerDetectorCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId)
    : poster_(window, "Blf", "BLFServerDetectorCBMgr", firstMessageId)
{
}

void BLFServerDetectorCBMgr::ServerDetected(std::uint32_t serverAddress, std::uint32_t sourceAddress)
{
    const Finding finding{serverAddress, sourceAddress};
    std::lock_guard lock(lock_);
    // A repeat of a waiting finding is ignored silently and is not counted as a drop.
    if (waiting_.contains(finding))
        return;
    if (waiting_.size() >= kMaxWaitingReports) {
        countDropped(finding);
        return;
    }
    // Only a post the poster reports as successful enters the set, so a failed one does not block
    // later reports of the same pair.
    if (poster_.Report(blf::kMsgServerDetected, std::make_unique<DetectedBLFServerParams>(
                                                    DetectedBLFServerParams{serverAddress, sourceAddress})))
        waiting_.insert(finding);
}

std::unique_ptr<DetectedBLFServerParams> BLFServerDetectorCBMgr::GetDetectedServer(std::uint32_t id)
{
    std::lock_guard lock(lock_);
    std::unique_ptr<DetectedBLFServerParams> taken = poster_.Take(id);
    if (taken != nullptr)
        waiting_.erase({taken->serverAddress, taken->sourceAddress});
    return taken;
}

void BLFServerDetectorCBMgr::countDropped(const Finding& finding)
{
    // Writes a log line only when the counter returns true for this drop.
    if (!dropped_.Count())
        return;
    const std::string server = blf::DottedText(finding.first);
    const std::string source = blf::DottedText(finding.second);
    const std::uint32_t dropped = dropped_.Total();
    LogSafely([&](AppLogger& log) {
        log.Warn("Blf",
                 "BLFServerDetectorCBMgr::ServerDetected(): %zu findings wait to be taken - server %s from %s dropped "
                 "(%u dropped so far)\n",
                 kMaxWaitingReports, server.c_str(), source.c_str(), dropped);
    });
}
