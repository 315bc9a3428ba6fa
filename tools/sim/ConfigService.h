#pragma once
// The configuration download: GET "/request.qry?dorvane&<user>&<password digest>".
//
// Local mode (the plain port): no authorization; a wrong user or digest is answered with the
// refusal status. Remote mode (the RPC port): the request must carry a digest Authorization
// made with the user's Plug-N-Play key (user krvPhone, realm jzkv); without a good one the
// answer is 401 with a challenge, so a standard digest client can retry. The answer, refusal
// included, is enciphered with RC4 keyed by the key's text.
//
// Threads: Handle runs on connection threads, several at once; the stores lock themselves.
#include "tools/sim/ConfigRenderer.h"
#include "tools/sim/Faults.h"
#include "tools/sim/HttpMessage.h"
#include "tools/sim/RequestLog.h"
#include "tools/sim/SimSecrets.h"
#include "tools/sim/SiteStore.h"

#include <string>

namespace dvsim {

enum class DownloadMode { Local, Remote };

class ConfigService {
public:
    ConfigService(const SiteStore& site, FaultSwitches& faults, const ServerSecrets& secrets, std::string serverAddress,
                  std::size_t wrapWidth);

    // Fills the record's replyText and note as it goes.
    HttpResponse Handle(const HttpRequest& request, DownloadMode mode, RecordedRequest& record);

private:
    HttpResponse Answer(const Site& site, const HttpRequest& request, DownloadMode mode, RecordedRequest& record);
    HttpResponse Challenge(RecordedRequest& record, std::string note) const;

    const SiteStore& site_;
    FaultSwitches& faults_;
    const ServerSecrets& secrets_;
    const std::string serverAddress_;
    const std::size_t wrapWidth_;
};

}  // namespace dvsim
