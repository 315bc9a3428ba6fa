#pragma once
// Owning pointers for the web client's C records in tests.
#include <memory>

#include "clientlib/SafeStr.h"
#include "clientlib/web/webAuth.h"

struct SafeStrFree {
    void operator()(SafeStr* s) const { SafeStr_free(s); }
};
using SafeStrPtr = std::unique_ptr<SafeStr, SafeStrFree>;

struct AuthFree {
    void operator()(DigestAuth* auth) const { webAuthFree(auth); }
};
using AuthPtr = std::unique_ptr<DigestAuth, AuthFree>;
