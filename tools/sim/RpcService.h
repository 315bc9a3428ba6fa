#pragma once
// RPC over HTTP on the RPC port: POST "<endpoint>?method=<name>".
//
// A seed ("?method=none") and any call without a good digest get 401 with a fresh challenge
// (realm, nonce, qop auth, opaque). A call's Authorization must name a nonce this server issued
// and carry the right response for the endpoint's credentials: the user's own password on the
// ACD endpoint, the built-in pair on the legend endpoint. Request bodies are deciphered with RC4
// keyed by the nonce and the body key, replies enciphered with the body key and the nonce.
//
// Threads: Handle runs on connection threads, several at once; the stores lock themselves.
#include "tools/sim/DigestCheck.h"
#include "tools/sim/Faults.h"
#include "tools/sim/HttpMessage.h"
#include "tools/sim/RequestLog.h"
#include "tools/sim/SimSecrets.h"
#include "tools/sim/SiteStore.h"

#include <optional>
#include <string>

namespace dvsim {

inline constexpr const char* kAcdStatusPath = "/rpc/acd/acdStatus.rpc";
inline constexpr const char* kUserLegendPath = "/rpc/blf/userLegend.rpc";

struct RpcEndpoint;  // one endpoint: its path, method, credentials and reply

class RpcService {
public:
    RpcService(const SiteStore& site, FaultSwitches& faults, const ServerSecrets& secrets);

    // Fills the record's clearBody, replyText and note as it goes.
    HttpResponse Handle(const HttpRequest& request, RecordedRequest& record);

private:
    HttpResponse Challenge(RecordedRequest& record, std::string note);
    // The nonce of an accepted Authorization, or the refusal in `note`.
    std::optional<std::string> Authorize(const Site& site, const RpcEndpoint& endpoint, const HttpRequest& request,
                                         std::string& note) const;
    HttpResponse Call(const Site& site, const RpcEndpoint& endpoint, const HttpRequest& request,
                      const std::string& nonce, RecordedRequest& record) const;

    const SiteStore& site_;
    FaultSwitches& faults_;
    const ServerSecrets& secrets_;
    NonceBook nonces_;
    const std::string opaque_;
};

}  // namespace dvsim
