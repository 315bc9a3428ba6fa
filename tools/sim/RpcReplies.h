#pragma once
// The clear reply texts of the two RPC methods, made from the site.
//
// Threads: pure functions.
#include "tools/sim/Faults.h"
#include "tools/sim/RpcText.h"
#include "tools/sim/SiteModel.h"

#include <optional>
#include <string>

namespace dvsim {

// "GetAcdStatus": one "AcdStatusDov" object per ACD queue in the result array "acdStatus".
std::string AcdStatusReply(const Site& site, const RpcFaults& faults);

// "GetBLFUserLegend": the legend users in "userLegend" and the legend's "version". The request
// must carry its "legendType"; without it the reply is nothing and `error` says why.
std::optional<std::string> UserLegendReply(const Site& site, const RpcParse& request, std::string& error);

}  // namespace dvsim
