/*
 * Wraps OpenSSL's MD5 and RC4 in string functions and gives hex encodings. Each crypto call first
 * makes sure the default and legacy providers are loaded, through one static Providers object
 * created on the first call. The two MD5 functions share one helper that differs only in its digit
 * table. The text-key RC4 overload and the string ToHex overload reinterpret their bytes and
 * forward to the span versions.
 */
#include "tools/sim/SimCrypto.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <stdexcept>

namespace dvsim {
namespace {

// These deleters let unique_ptr free the cipher and the context on every exit path, including
// thrown ones.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// Loading any provider by hand stops OpenSSL from loading the default one by itself, so both
// are loaded, once, and unloaded at exit before OpenSSL's own clean-up (which was registered
// first, when the first load initialised the library).
class Providers {
public:
    Providers() : default_(OSSL_PROVIDER_load(nullptr, "default")), legacy_(OSSL_PROVIDER_load(nullptr, "legacy")) {}
    ~Providers()
    {
        if (legacy_ != nullptr)
            OSSL_PROVIDER_unload(legacy_);
        if (default_ != nullptr)
            OSSL_PROVIDER_unload(default_);
    }
    Providers(const Providers&) = delete;
    Providers& operator=(const Providers&) = delete;
    // Both providers must load, because the legacy one holds RC4.
    bool Loaded() const { return default_ != nullptr && legacy_ != nullptr; }

private:
    OSSL_PROVIDER* default_;
    OSSL_PROVIDER* legacy_;
};

void LoadProviders()
{
    // A function-local static is constructed once, even when first reached from several threads,
    // and destroyed at exit. If loading failed, every later call throws again.
    static const Providers providers;
    if (!providers.Loaded()) {
        throw std::runtime_error("OpenSSL legacy provider (RC4) is not available");
    }
}

std::string Md5Hex(std::string_view data, const char* digits)
{
    LoadProviders();
    // EVP_MAX_MD_SIZE fits any digest. MD5 writes 16 bytes, so the result is 32 hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("OpenSSL MD5 failed");
    }
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble comes first, so the byte 0xA5 becomes "a5" or "A5" depending on the
        // table.
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0x0f];
    }
    return hex;
}

}  // namespace

std::string Md5HexLower(std::string_view data) { return Md5Hex(data, "0123456789abcdef"); }
std::string Md5HexUpper(std::string_view data) { return Md5Hex(data, "0123456789ABCDEF"); }

std::string Rc4(std::span<const std::uint8_t> key, std::string_view data)
{
    LoadProviders();
    // Providers are loaded first, so a missing legacy provider is reported ahead of an empty key.
    if (key.empty())
        throw std::invalid_argument("RC4 needs a key of at least one byte");
    std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, "RC4", nullptr));
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!cipher || !ctx)
        throw std::runtime_error("OpenSSL RC4 is not available");
    // The key length is set between two initialisations: RC4's default is 16 bytes.
    if (EVP_EncryptInit_ex2(ctx.get(), cipher.get(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())) != 1 ||
        EVP_EncryptInit_ex2(ctx.get(), nullptr, key.data(), nullptr, nullptr) != 1) {
        throw std::runtime_error("OpenSSL RC4 refused the key");
    }
    // The output has the input's length, because RC4 is a stream cipher that gives one byte out
    // for each byte in.
    std::string out(data.size(), '\0');
    std::size_t done = 0;
    // EVP lengths are int; large bodies go through in pieces of the same key stream.
    constexpr std::size_t kPiece = 1 << 20;
    // The context keeps its place in the key stream between pieces, so the pieces give the same
    // bytes one call would. Empty data skips the loop and returns an empty string.
    while (done < data.size()) {
        const std::size_t piece = std::min(kPiece, data.size() - done);
        int written = 0;
        if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data() + done), &written,
                              reinterpret_cast<const unsigned char*>(data.data() + done),
                              static_cast<int>(piece)) != 1 ||
            static_cast<std::size_t>(written) != piece) {
            throw std::runtime_error("OpenSSL RC4 failed");
        }
        done += piece;
    }
    return out;
}

std::string Rc4(std::string_view keyText, std::string_view data)
{
    // Uses the text's bytes as the key, with no terminating zero.
    return Rc4(std::span(reinterpret_cast<const std::uint8_t*>(keyText.data()), keyText.size()), data);
}

std::string ToHex(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Two digits per byte, with no separators; empty input gives an empty string.
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

std::string ToHex(std::string_view bytes)
{
    return ToHex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace dvsim
