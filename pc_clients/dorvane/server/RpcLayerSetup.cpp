/*
 * Readies the RPC layer and then gives it default credentials, each read from a site setting with
 * a built-in value as fallback.
 */
#include "pc_clients/dorvane/server/RpcLayerSetup.h"

#include <string>

#include "clientlib/web/webRpc.h"
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/BuiltInSettings.h"

void InitRpcLayer()
{
    WEB_rpcInit();
    const std::string user = GetBuiltInText(builtin::kRpcUserSetting, builtin::kRpcDefaultUser);
    const std::string password = GetBuiltInText(builtin::kRpcPasswordSetting, builtin::kRpcDefaultPassword);
    WEB_rpcSetDefaultCredentials(user.c_str(), password.c_str());
}
