#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"

#include "pc_clients/dorvane/blf/BLFWindowMessages.h"

namespace {

constexpr const char* kLogSource = "Blf";
constexpr const char* kOwner = "BLFNCListenerCBMgr";

}  // namespace

BLFNCListenerCBMgr::BLFNCListenerCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId)
    : nodes_(window, kLogSource, kOwner, firstMessageId),
      calls_(window, kLogSource, kOwner, firstMessageId),
      users_(window, kLogSource, kOwner, firstMessageId)
{
}

void BLFNCListenerCBMgr::UpdateBLFNodes(std::vector<BLFNodeInfo> nodes)
{
    nodes_.Report(blf::kMsgUpdateNodes, std::make_unique<UpdateBLFNodesParams>(UpdateBLFNodesParams{std::move(nodes)}));
}

void BLFNCListenerCBMgr::UpdateBLFCalls(std::vector<BLFCallInfo> calls)
{
    calls_.Report(blf::kMsgUpdateCalls, std::make_unique<UpdateBLFCallsParams>(UpdateBLFCallsParams{std::move(calls)}));
}

void BLFNCListenerCBMgr::UpdateBLFUserInfos(std::vector<BLFDecUserInfo> users)
{
    users_.Report(blf::kMsgUpdateUserInfos,
                  std::make_unique<UpdateBLFUserInfosParams>(UpdateBLFUserInfosParams{std::move(users)}));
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
