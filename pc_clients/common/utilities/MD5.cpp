/*
 * Thin wrappers over the C library's MD5 routines; the getters read the digest that Finish stored.
 */
#include "pc_clients/common/utilities/MD5.h"

#include <cstdio>
#include <cstring>

MD5::MD5() { utilMd5Init(&context_); }

void MD5::Update(const void* bytes, std::size_t count) { utilMd5Update(&context_, bytes, count); }

void MD5::Finish() { utilMd5Final(&context_, digest_); }

void MD5::GetDigest(std::uint8_t digest[kDigestBytes]) const { std::memcpy(digest, digest_, kDigestBytes); }

void MD5::GetHexDigest(char hex[kHexDigestChars]) const
{
    for (std::size_t i = 0; i < kDigestBytes; ++i) {
        // Each write ends with a NUL that the next pair overwrites; only the last one remains.
        std::snprintf(hex + 2 * i, 3, "%02X", digest_[i]);
    }
}
