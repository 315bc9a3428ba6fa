#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"

#include "pc_clients/dorvane/blf/BLFWindowMessages.h"

namespace {

constexpr const char* kOwner = "BLFNCListenerCBMgr";

}  // namespace

BLFNCListenerCBMgr::BLFNCListenerCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId)
    : nodes_(window, blf::kMsgUpdateNodes, kOwner, firstMessageId),
      calls_(window, blf::kMsgUpdateCalls, kOwner, firstMessageId),
      users_(window, blf::kMsgUpdateUserInfos, kOwner, firstMessageId)
{
}

void BLFNCListenerCBMgr::UpdateBLFNodes(std::vector<BLFNodeInfo> nodes)
{
    nodes_.Report(std::make_unique<UpdateBLFNodesParams>(UpdateBLFNodesParams{std::move(nodes)}));
}

void BLFNCListenerCBMgr::UpdateBLFCalls(std::vector<BLFCallInfo> calls)
{
    calls_.Report(std::make_unique<UpdateBLFCallsParams>(UpdateBLFCallsParams{std::move(calls)}));
}

void BLFNCListenerCBMgr::UpdateBLFUserInfos(std::vector<BLFDecUserInfo> users)
{
    users_.Report(std::make_unique<UpdateBLFUserInfosParams>(UpdateBLFUserInfosParams{std::move(users)}));
}

std::unique_ptr<UpdateBLFNodesParams> BLFNCListenerCBMgr::GetUpdateBLFNodesParams(std::uint32_t id)
{
    return nodes_.Take(id);
}

std::unique_ptr<UpdateBLFCallsParams> BLFNCListenerCBMgr::GetUpdateBLFCallsParams(std::uint32_t id)
{
    return calls_.Take(id);
}

std::unique_ptr<UpdateBLFUserInfosParams> BLFNCListenerCBMgr::GetUpdateBLFUserInfosParams(std::uint32_t id)
{
    return users_.Take(id);
}
