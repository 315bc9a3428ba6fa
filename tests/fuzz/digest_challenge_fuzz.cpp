// Any text as a WWW-Authenticate challenge: parsed, then used for an Authorization value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "clientlib/utilStr.h"
#include "clientlib/web/webAuth.h"

// The challenge may already have set the field (it accepts "username" and "uri" keys).
static void replaceField(char*& field, const char* value)
{
    std::free(field);
    field = utilStrDup(value);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string challenge(reinterpret_cast<const char*>(data), size);
    DigestAuth* auth = webAuthFromChallenge(challenge.c_str(), "POST");
    if (auth != nullptr) {
        replaceField(auth->username, "u1");
        replaceField(auth->password, "pw");
        replaceField(auth->uri, "/rpc/blf/userLegend.rpc");
        SafeStr_free(webAuthPrepare(auth));
        webAuthFree(auth);
    }
    return 0;
}
