#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "pc_clients/common/utilities/WindowMsgPoster.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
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
    WindowMsgPoster<UpdateBLFNodesParams> nodes_;
    WindowMsgPoster<UpdateBLFCallsParams> calls_;
    WindowMsgPoster<UpdateBLFUserInfosParams> users_;
};
