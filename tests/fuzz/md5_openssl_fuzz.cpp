// Any bytes, fed to the project's MD5 in pieces whose sizes come from the input itself, must
// give OpenSSL's digest of the whole message, and the one-call digest must give it too.
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "clientlib/utilDigest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    unsigned char expected[EVP_MAX_MD_SIZE];
    unsigned int expectedLength = 0;
    if (EVP_Digest(data, size, expected, &expectedLength, EVP_md5(), nullptr) != 1 ||
        expectedLength != UTIL_MD5_DIGEST_LEN)
        std::abort();

    unsigned char whole[UTIL_MD5_DIGEST_LEN];
    if (utilMd5(data, size, whole) != 0 || std::memcmp(whole, expected, sizeof whole) != 0)
        std::abort();

    // Piece sizes cycle through the first bytes, so splits land on and across block edges.
    UtilMd5Ctx ctx;
    utilMd5Init(&ctx);
    const std::size_t sizers = size < 4 ? size : 4;
    std::size_t at = 0;
    for (std::size_t k = 0; at < size; ++k) {
        std::size_t piece = sizers == 0 ? size : 1 + static_cast<std::size_t>(data[k % sizers]) % 131;
        if (piece > size - at)
            piece = size - at;
        utilMd5Update(&ctx, data + at, piece);
        at += piece;
    }
    unsigned char pieces[UTIL_MD5_DIGEST_LEN];
    utilMd5Final(&ctx, pieces);
    if (std::memcmp(pieces, expected, sizeof pieces) != 0)
        std::abort();
    return 0;
}
