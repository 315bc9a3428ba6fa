// The project's MD5 beside OpenSSL's on a short message and on a full datagram.
// The one-call digest, OpenSSL's fastest path, is the floor; it is deprecated but not gone.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <cstdint>
#include <vector>

#include "bench/hotpaths/HotPathRows.h"
#include "clientlib/utilDigest.h"

namespace {

// Gives the same bytes on every call, so both digests get equal input. Byte k is (k*131+7) mod
// 256: k=0 gives 7, k=1 gives 138, k=2 gives 269 mod 256 = 13.
std::vector<std::uint8_t> Message(std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t k = 0; k < length; ++k)
        bytes[k] = static_cast<std::uint8_t>(k * 131 + 7);
    return bytes;
}

// Builds the message once, outside the loop, so only the digest is timed.
void OwnMd5(benchmark::State& state, std::size_t length)
{
    const std::vector<std::uint8_t> message = Message(length);
    unsigned char digest[UTIL_MD5_DIGEST_LEN];
    for (auto _ : state) {
        utilMd5(message.data(), message.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    // For example, 1000 iterations at 1500 bytes report 1.5e6 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

void OpenSslMd5(benchmark::State& state, std::size_t length)
{
    const std::vector<std::uint8_t> message = Message(length);
    unsigned char digest[MD5_DIGEST_LENGTH];
    for (auto _ : state) {
        MD5(message.data(), message.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}

}  // namespace

void RegisterMd5Rows(std::vector<HotPathRow>& rows)
{
    // For each length, the names come out as "md5/64B/floor:openssl" and "md5/64B/now:utilMd5",
    // and so on for 1500B.
    for (std::size_t length : {std::size_t{64}, std::size_t{1500}}) {
        const std::string size = std::to_string(length);
        const std::string floor = "md5/" + size + "B/floor:openssl";
        const std::string now = "md5/" + size + "B/now:utilMd5";
        benchmark::RegisterBenchmark(floor.c_str(), OpenSslMd5, length);
        benchmark::RegisterBenchmark(now.c_str(), OwnMd5, length);
        rows.push_back({now, floor, 1.15});
    }
}
