/*
 * Handle checks, in order: the not-found fault, the path, POST, the "method=" query, the seed, the
 * unauthorized fault, the digest, and only then whether the named method belongs to the endpoint.
 * Call deciphers the body with a key made from the accepted nonce and builds the reply from the
 * same site snapshot. It then enciphers the reply with the reply key and that nonce. Each refusal
 * writes its reason to the record's note. All challenges carry the one opaque made at
 * construction, and nonces are issued and checked through nonces_.
 */
#include "tools/sim/RpcService.h"

#include "tools/sim/RpcReplies.h"
#include "tools/sim/SimCrypto.h"

#include <array>

namespace dvsim {

// SiteUser takes the password of the named site user; BuiltInPair takes the fixed user and
// password from the secrets.
enum class Credentials { SiteUser, BuiltInPair };

struct RpcEndpoint {
    std::string_view path;
    std::string_view method;
    Credentials credentials;
    std::optional<std::string> (*reply)(const Site&, const RpcParse&, const RpcFaults&, std::string& error);
};

namespace {

// Capture-free lambdas convert to plain function pointers, so the table can be constexpr. The ACD
// entry wraps its plain string result in an optional to fit the shared signature.
constexpr std::array<RpcEndpoint, 2> kEndpoints = {{
    {kAcdStatusPath, "GetAcdStatus", Credentials::SiteUser,
     [](const Site& site, const RpcParse&, const RpcFaults& faults, std::string&) -> std::optional<std::string> {
         return AcdStatusReply(site, faults);
     }},
    {kUserLegendPath, "GetBLFUserLegend", Credentials::BuiltInPair,
     [](const Site& site, const RpcParse& request, const RpcFaults&, std::string& error) {
         return UserLegendReply(site, request, error);
     }},
}};

constexpr std::string_view kMethodQuery = "method=";

}  // namespace

RpcService::RpcService(const SiteStore& site, FaultSwitches& faults, const ServerSecrets& secrets)
    : site_(site), faults_(faults), secrets_(secrets), opaque_(RandomHex16())
{
}

HttpResponse RpcService::Challenge(RecordedRequest& record, std::string note)
{
    record.note = std::move(note);
    HttpResponse response = TextResponse(401, "Unauthorized\n");
    response.headers.emplace_back("WWW-Authenticate", MakeChallenge(secrets_.rpcRealm, nonces_.Issue(), true, opaque_));
    return response;
}

HttpResponse RpcService::Handle(const HttpRequest& request, RecordedRequest& record)
{
    // Checked before the path, so the fault answers even requests for unknown endpoints.
    if (faults_.TakeNotFound(Channel::Rpc)) {
        record.note = "fault: 404";
        return TextResponse(404, "Not Found\n");
    }
    const RpcEndpoint* endpoint = nullptr;
    // The paths are distinct, so at most one entry matches.
    for (const RpcEndpoint& candidate : kEndpoints) {
        if (request.Path() == candidate.path)
            endpoint = &candidate;
    }
    if (endpoint == nullptr) {
        record.note = "unknown endpoint";
        return TextResponse(404, "Not Found\n");
    }
    // The method is checked after the path, so an unknown path gets 404 whatever its method.
    if (request.method != "POST") {
        record.note = "RPC takes POST only";
        return TextResponse(405, "Method Not Allowed\n");
    }
    // The query must begin with "method=" itself; a query such as "x=1&method=none" gets 400.
    if (!request.Query().starts_with(kMethodQuery)) {
        record.note = "no method named";
        return TextResponse(400, "Bad Request\n");
    }
    const std::string_view method = request.Query().substr(kMethodQuery.size());
    // A seed is challenged before any Authorization is looked at, so it always gets a fresh nonce.
    if (method == "none")
        return Challenge(record, "seed");
    if (faults_.TakeUnauthorized())
        return Challenge(record, "fault: 401");

    // The snapshot is held for the whole call, so authorization and the reply see the same site.
    const std::shared_ptr<const Site> site = site_.Get();
    std::string refusal;
    const std::optional<std::string> nonce = Authorize(*site, *endpoint, request, refusal);
    if (!nonce)
        return Challenge(record, refusal);
    // Checked after authorization: a wrong method name gets 401 with bad credentials and 404 with
    // good ones.
    if (method != endpoint->method) {
        record.note = "unknown method '" + std::string(method) + "'";
        return TextResponse(404, "Not Found\n");
    }
    // Transport faults apply to Call's success and 400 replies alike.
    return WithTransportFaults(Call(*site, *endpoint, request, *nonce, record), faults_.Get().rpc);
}

std::optional<std::string> RpcService::Authorize(const Site& site, const RpcEndpoint& endpoint,
                                                 const HttpRequest& request, std::string& note) const
{
    auto refuse = [&note](DigestVerdict verdict) -> std::optional<std::string> {
        note = DigestVerdictText(verdict);
        return std::nullopt;
    };
    const auto authorization = request.Header("Authorization");
    if (!authorization)
        return refuse(DigestVerdict::Missing);
    const auto fields = ParseDigestAuthorization(*authorization);
    // Both "username" and "nonce" are needed before anything else can be checked.
    if (!fields || !fields->contains("username") || !fields->contains("nonce")) {
        return refuse(DigestVerdict::Malformed);
    }
    const std::string& user = fields->at("username");
    std::string password;
    if (endpoint.credentials == Credentials::BuiltInPair) {
        if (user != secrets_.rpcUser)
            return refuse(DigestVerdict::UnknownUser);
        password = secrets_.rpcPassword;
    } else {
        const User* siteUser = FindUser(site, user);
        if (siteUser == nullptr)
            return refuse(DigestVerdict::UnknownUser);
        password = siteUser->password;
    }
    // The nonce must be one this service issued; this is checked before the digest is computed.
    if (!nonces_.Knows(fields->at("nonce")))
        return refuse(DigestVerdict::UnknownNonce);
    // The digest is checked against the full request target, query included, with the method fixed
    // as POST.
    const DigestVerdict verdict = CheckDigest(*fields, {secrets_.rpcRealm, "POST", request.target, password});
    if (verdict != DigestVerdict::Accepted)
        return refuse(verdict);
    // An opaque is optional, but when one is sent it must equal the challenge's.
    if (auto opaque = fields->find("opaque"); opaque != fields->end() && opaque->second != opaque_) {
        note = "opaque does not match the challenge";
        return std::nullopt;
    }
    // The nonce is returned because it keys both ciphers in Call.
    return fields->at("nonce");
}

HttpResponse RpcService::Call(const Site& site, const RpcEndpoint& endpoint, const HttpRequest& request,
                              const std::string& nonce, RecordedRequest& record) const
{
    RpcParse parameters;
    // With an empty body the parameters stay empty, so the legend endpoint refuses with "request
    // without legendType".
    if (!request.body.empty()) {
        // The clear text is recorded before parsing, so an unreadable request still shows what it
        // deciphered to.
        record.clearBody = Rc4(RpcRequestKey(secrets_, nonce), request.body);
        parameters = ParseRpcText(record.clearBody);
        if (!parameters.error.empty()) {
            record.note = "request text: " + parameters.error;
            return TextResponse(400, "Bad Request\n");
        }
    }
    const RpcFaults faults = faults_.Get().rpcReply;
    std::string error;
    std::optional<std::string> text = endpoint.reply(site, parameters, faults, error);
    if (!text) {
        record.note = error;
        return TextResponse(400, "Bad Request\n");
    }
    // Finish always ends the text with "}\n", so this cuts exactly the closing brace and its line
    // end.
    if (faults.malformedText)
        text->resize(text->size() - std::string_view("}\n").size());
    record.replyText = *text;
    HttpResponse response;
    response.headers = {{"Content-Type", "application/octet-stream"}};
    // replyText keeps the clear text; only the body is enciphered.
    response.body = Rc4(RpcReplyKey(secrets_, nonce), *text);
    return response;
}

}  // namespace dvsim
