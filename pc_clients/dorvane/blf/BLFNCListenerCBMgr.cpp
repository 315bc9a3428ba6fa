/*
 * Queues busy-lamp reports by kind, merging those that arrive while a message of that kind is
 * still pending. It hands them to the GUI thread in portions through posted window messages. An
 * Update call posts only when its merge store says a message is due. A Get call takes the posted
 * record, fills it with the next portion of what waits, and posts again while more remains.
 */
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"

#include <utility>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/dorvane/blf/BLFClock.h"
#include "pc_clients/dorvane/blf/BLFWindowMessages.h"
#include "platform/FreeMemory.h"

namespace {

constexpr const char* kLogSource = "Blf";
constexpr const char* kOwner = "BLFNCListenerCBMgr";
constexpr std::int64_t kMergeLinePauseMs = 1000;

}  // namespace

// All three posters start their id counters at the same value; the message number tells their ids
// apart.
BLFNCListenerCBMgr::BLFNCListenerCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId)
    : nodes_(window, kLogSource, kOwner, firstMessageId),
      calls_(window, kLogSource, kOwner, firstMessageId),
      users_(window, kLogSource, kOwner, firstMessageId)
{
}

void BLFNCListenerCBMgr::UpdateBLFNodes(std::vector<BLFNodeInfo> nodes)
{
    // When Add returns false, a message of this kind is already pending, and these states will
    // travel with it.
    if (waitingNodes_.Add(std::move(nodes)))
        nodes_.Report(blf::kMsgUpdateNodes, std::make_unique<UpdateBLFNodesParams>());
}

void BLFNCListenerCBMgr::UpdateBLFCalls(std::vector<BLFCallInfo> calls)
{
    if (waitingCalls_.Add(std::move(calls)))
        calls_.Report(blf::kMsgUpdateCalls, std::make_unique<UpdateBLFCallsParams>());
}

void BLFNCListenerCBMgr::UpdateBLFUserInfos(std::vector<BLFDecUserInfo> users)
{
    if (waitingUsers_.Add(std::move(users)))
        users_.Report(blf::kMsgUpdateUserInfos, std::make_unique<UpdateBLFUserInfosParams>());
}

// The message's record is only the ticket: the first portion of what waits when it is taken
// travels with it, and a message for the next portion follows it.
template <class Params, class Poster, class Waiting, class Items>
std::unique_ptr<Params> BLFNCListenerCBMgr::takeWithWaiting(Poster& poster, Waiting& waiting, Items Params::*items,
                                                            std::uint32_t id, std::uint32_t message, const char* what)
{
    // A null record, meaning the id is unknown or already taken, leaves what waits untouched.
    std::unique_ptr<Params> params = poster.Take(id);
    if (params) {
        std::size_t merged = 0;
        bool more = false;
        (*params).*items = waiting.Take(merged, more);
        noteMerged(merged, what);
        if (more) {
            // portionsHandedOver_ counts portions of any kind, so memory is returned after the
            // last portion of a report that needed more than one.
            ++portionsHandedOver_;
            poster.Report(message, std::make_unique<Params>());
        } else if (std::exchange(portionsHandedOver_, 0) > 0) {
            // A report of many portions (a full refresh of a large site) is consumed: the small
            // blocks it left free in the heap need not stay resident.
            platform::ReturnFreeMemory();
        }
    }
    return params;
}

std::unique_ptr<UpdateBLFNodesParams> BLFNCListenerCBMgr::GetUpdateBLFNodesParams(std::uint32_t id)
{
    return takeWithWaiting(nodes_, waitingNodes_, &UpdateBLFNodesParams::nodes, id, blf::kMsgUpdateNodes, "node");
}

std::unique_ptr<UpdateBLFCallsParams> BLFNCListenerCBMgr::GetUpdateBLFCallsParams(std::uint32_t id)
{
    return takeWithWaiting(calls_, waitingCalls_, &UpdateBLFCallsParams::calls, id, blf::kMsgUpdateCalls, "call");
}

std::unique_ptr<UpdateBLFUserInfosParams> BLFNCListenerCBMgr::GetUpdateBLFUserInfosParams(std::uint32_t id)
{
    return takeWithWaiting(users_, waitingUsers_, &UpdateBLFUserInfosParams::users, id, blf::kMsgUpdateUserInfos,
                           "user");
}

void BLFNCListenerCBMgr::noteMerged(std::size_t merged, const char* what)
{
    // Counts build up across kinds until a line may be written. Example: after a line at 0 ms, 3
    // merged states at 500 ms are held; 2 more at 1200 ms write one line saying 5.
    mergedUnlogged_ += merged;
    if (mergedUnlogged_ == 0)
        return;
    const std::int64_t now = blf::BootMilliseconds();
    // The first line is written at once because lastMergeLine_ starts empty.
    if (lastMergeLine_ && now - *lastMergeLine_ < kMergeLinePauseMs)
        return;
    lastMergeLine_ = now;
    const std::size_t count = std::exchange(mergedUnlogged_, 0);
    LogSafely([&](AppLogger& log) {
        log.Info(kLogSource, "BLFNCListenerCBMgr: %zu intermediate busy-lamp states merged (last: %s)\n", count, what);
    });
}
