// Any text as a WWW-Authenticate challenge: parsed, then used for an Authorization value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "clientlib/utilStr.h"
#include "clientlib/web/webAuth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string challenge(reinterpret_cast<const char*>(data), size);
    DigestAuth* auth = webAuthFromChallenge(challenge.c_str(), "POST");
    if (auth != nullptr) {
        auth->username = utilStrDup("u1");
        auth->password = utilStrDup("pw");
        auth->uri = utilStrDup("/rpc/blf/userLegend.rpc");
        SafeStr_free(webAuthPrepare(auth));
        webAuthFree(auth);
    }
    return 0;
}
