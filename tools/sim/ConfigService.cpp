/*
 * Serves the configuration download over HTTP. Handle screens the request (forced 404 fault, path,
 * method), then Answer parses the query. In remote mode Answer also checks the digest
 * authorization; in both modes it checks the password digest and renders either the configuration
 * or a refusal status. The body is enciphered in remote mode, and the download transport faults
 * are applied to the finished response.
 */
#include "tools/sim/ConfigService.h"

#include "tools/sim/DigestCheck.h"
#include "tools/sim/SimCrypto.h"
#include "tools/sim/TextUtil.h"

#include <ctime>
#include <sstream>

namespace dvsim {

ConfigService::ConfigService(const SiteStore& site, FaultSwitches& faults, const ServerSecrets& secrets,
                             std::string serverAddress, std::size_t wrapWidth)
    : site_(site), faults_(faults), secrets_(secrets), serverAddress_(std::move(serverAddress)), wrapWidth_(wrapWidth)
{
}

HttpResponse ConfigService::Handle(const HttpRequest& request, DownloadMode mode, RecordedRequest& record)
{
    // The forced 404 is checked before the path, so it hits any request on the download channel.
    if (faults_.TakeNotFound(Channel::Download)) {
        record.note = "fault: 404";
        return TextResponse(404, "Not Found\n");
    }
    if (request.Path() != "/request.qry") {
        record.note = "unknown path";
        return TextResponse(404, "Not Found\n");
    }
    if (request.method != "GET") {
        record.note = "download takes GET only";
        return TextResponse(405, "Method Not Allowed\n");
    }
    // This snapshot of the switches supplies only the transport faults. Answer reads the switches
    // again for the config faults.
    const Faults faults = faults_.Get();
    return WithTransportFaults(Answer(*site_.Get(), request, mode, record), faults.download);
}

HttpResponse ConfigService::Challenge(RecordedRequest& record, std::string note) const
{
    record.note = std::move(note);
    std::ostringstream nonce;
    // The nonce is the current time in seconds, written in hex, so challenges issued within the
    // same second share it.
    nonce << std::hex << std::time(nullptr);
    HttpResponse response = TextResponse(401, "Unauthorized\n");
    response.headers.emplace_back("WWW-Authenticate", MakeChallenge(secrets_.downloadRealm, nonce.str(), false, ""));
    return response;
}

HttpResponse ConfigService::Answer(const Site& site, const HttpRequest& request, DownloadMode mode,
                                   RecordedRequest& record)
{
    // The query must split on '&' into exactly three parts, the first equal to the fixed literal.
    // The second part names the user and the third carries the password digest. The user is looked
    // up only for a well-formed query.
    const std::vector<std::string_view> parts = Split(request.Query(), '&');
    const bool wellFormed = parts.size() == 3 && parts[0] == "dorvane";
    const User* user = wellFormed ? FindUser(site, parts[1]) : nullptr;

    if (mode == DownloadMode::Remote) {
        if (!wellFormed) {
            record.note = "malformed download path";
            return TextResponse(400, "Bad Request\n");
        }
        // A user without a Plug-N-Play key cannot be checked, so it is challenged just like an
        // unknown one.
        if (user == nullptr || user->pnpKey.empty()) {
            return Challenge(record, "unknown user or user without a Plug-N-Play key");
        }
        auto refuse = [&](DigestVerdict verdict) { return Challenge(record, std::string(DigestVerdictText(verdict))); };
        const auto authorization = request.Header("Authorization");
        if (!authorization)
            return refuse(DigestVerdict::Missing);
        const auto fields = ParseDigestAuthorization(*authorization);
        if (!fields)
            return refuse(DigestVerdict::Malformed);
        auto name = fields->find("username");
        // The digest username must be the server's download user, not the site user named in the
        // query. The user's key serves as the digest password.
        if (name == fields->end() || name->second != secrets_.downloadUser) {
            return refuse(DigestVerdict::UnknownUser);
        }
        const DigestVerdict verdict =
            CheckDigest(*fields, {secrets_.downloadRealm, "GET", request.target, user->pnpKey});
        if (verdict != DigestVerdict::Accepted)
            return refuse(verdict);
    }

    std::string text;
    // Both modes reach this point. A refusal goes out as a ConfigResultStatus body in an ordinary
    // response, not as an HTTP error.
    if (!wellFormed) {
        record.note = "malformed download path";
        text = RenderConfigStatus(kConfigMalformedRequest);
    } else if (user == nullptr || !EqualsIgnoreCase(parts[2], PasswordDigest(secrets_, user->password))) {
        record.note = "wrong user or password digest";
        text = RenderConfigStatus(kConfigInvalidLogon);
    } else {
        const ConfigContext context{serverAddress_, static_cast<std::uint32_t>(std::time(nullptr)), wrapWidth_};
        text = RenderConfig(site, *user, context, faults_.Get().config);
    }
    record.replyText = text;
    HttpResponse response;
    response.headers = {{"Content-Type", "text/plain"}};
    // In remote mode user is non-null here, because every path without a keyed user returned
    // earlier. replyText keeps the plain text, not the enciphered body.
    response.body = mode == DownloadMode::Remote ? Rc4(user->pnpKey, text) : std::move(text);
    return response;
}

}  // namespace dvsim
