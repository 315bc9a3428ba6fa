#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/WindowMsgPoster.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
#include "pc_clients/dorvane/blf/BLFReportMerge.h"
#include "platform/WindowMessages.h"

// The reports the main window takes back with the take operations below; it owns them from then on.
struct UpdateBLFNodesParams {
    std::vector<BLFNodeInfo> nodes;  // nodes that changed, or that the stale sweep set to idle
};
struct UpdateBLFCallsParams {
    std::vector<BLFCallInfo> calls;  // the call records of one packet, or calls the sweep ended
};
struct UpdateBLFUserInfosParams {
    std::vector<BLFDecUserInfo> users;  // one per legend user
};

// Carries the busy-lamp client's reports to the main window as 0x8060 (nodes), 0x8062 (calls)
// and 0x8063 (presence). Each kind has its own store and id counter, so equal ids of different
// kinds are told apart by the message number.
//
// Reports that arrive while the window has not yet taken the last message of their kind are
// merged into what waits (the latest state of each node, call or user wins) rather than posted
// one by one, so that a flood of datagrams costs the window one message per turn of its loop and
// never more memory than the nodes take. A take hands over one portion of what waits (see
// BLFReportMerge) and posts the message for the next. When states were merged, a line says how many (at most
// one line a second).
//
// Threads: the reports come from "BLFListener", "BLFNCListener Timer" and "BLFUserInfoDecoder";
// the take operations run on the GUI thread. Each store step is atomic; nothing is held while a
// message is posted.
class BLFNCListenerCBMgr : public BLFNCListenerCallback {
public:
    // Throws AppError "Invalid handle to GUI" for a null handle. firstMessageId lets tests start
    // the id counters near the end of their range.
    explicit BLFNCListenerCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId = 1);

    void UpdateBLFNodes(std::vector<BLFNodeInfo> nodes) override;
    void UpdateBLFCalls(std::vector<BLFCallInfo> calls) override;
    void UpdateBLFUserInfos(std::vector<BLFDecUserInfo> users) override;

    // The report stored under the id, taken out of its store; null when there is none.
    std::unique_ptr<UpdateBLFNodesParams> GetUpdateBLFNodesParams(std::uint32_t id);
    std::unique_ptr<UpdateBLFCallsParams> GetUpdateBLFCallsParams(std::uint32_t id);
    std::unique_ptr<UpdateBLFUserInfosParams> GetUpdateBLFUserInfosParams(std::uint32_t id);

private:
    static std::uint32_t nodeKey(const BLFNodeInfo& node) { return node.GetNodeId(); }
    static std::uint32_t callKey(const BLFCallInfo& call) { return call.GetCallId(); }
    static std::string userKey(const BLFDecUserInfo& user) { return user.GetSystemUserName(); }
    void noteMerged(std::size_t merged, const char* what);
    // The record under the id with the first portion of the states waiting for it; null when the
    // id holds none. When more wait, the next message (number message) is posted for them.
    template <class Params, class Poster, class Waiting, class Items>
    std::unique_ptr<Params> takeWithWaiting(Poster& poster, Waiting& waiting, Items Params::*items, std::uint32_t id,
                                            std::uint32_t message, const char* what);

    blf::BLFReportMerge<BLFNodeInfo, std::uint32_t, nodeKey> waitingNodes_;
    blf::BLFReportMerge<BLFCallInfo, std::uint32_t, callKey> waitingCalls_;
    blf::BLFReportMerge<BLFDecUserInfo, std::string, userKey> waitingUsers_;
    // GUI thread: the merged states not yet logged, and when the last line was written (boot clock, ms).
    std::size_t mergedUnlogged_ = 0;
    std::optional<std::int64_t> lastMergeLine_;
    // GUI thread: portions of the report being taken handed over so far, of any kind.
    std::size_t portionsHandedOver_ = 0;
    WindowMsgPoster<UpdateBLFNodesParams> nodes_;
    WindowMsgPoster<UpdateBLFCallsParams> calls_;
    WindowMsgPoster<UpdateBLFUserInfosParams> users_;
};
