#pragma once
// The MD5 message digest (RFC 1321) for the object-oriented code, over the C library's routine,
// which gives the same digest on any byte order. One object per digest; not shared between
// threads.
#include <cstddef>
#include <cstdint>

#include "clientlib/utilDigest.h"

class MD5 {
public:
    static constexpr std::size_t kDigestBytes = UTIL_MD5_DIGEST_LEN;
    static constexpr std::size_t kHexDigestChars = UTIL_MD5_HEX_LEN;  // 32 hex digits and a NUL

    MD5();

    // Adds count bytes to the message; may be called any number of times before Finish.
    void Update(const void* bytes, std::size_t count);
    // Pads and processes the last block(s). Called once; the object is not reused afterwards.
    void Finish();
    // The digest in RFC 1321 byte order (after Finish).
    void GetDigest(std::uint8_t digest[kDigestBytes]) const;
    // The digest as 32 upper-case hex digits and a NUL (after Finish).
    void GetHexDigest(char hex[kHexDigestChars]) const;

private:
    UtilMd5Ctx context_;
    std::uint8_t digest_[kDigestBytes] = {};
};
