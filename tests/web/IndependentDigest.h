/*
 * Computes MD5 and RC4 through OpenSSL's EVP interface, so tests get expected values from an
 * implementation separate from the code they check.
 */
#pragma once
// MD5 and RC4 from OpenSSL, so that expected values in the tests do not come from the code
// under test.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <string>

inline std::string OpenSslMd5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int k = 0; k < length; ++k) {
        // Each byte becomes two lower-case hex digits, high nibble first: 0xAB gives "ab".
        hex += digits[digest[k] >> 4];
        hex += digits[digest[k] & 15];
    }
    return hex;
}

// RC4 lives in OpenSSL's legacy provider.
inline std::string OpenSslRc4(const std::string& key, const std::string& bytes)
{
    // Function-local statics load each provider once per process. Loading legacy explicitly stops
    // OpenSSL from loading the default provider implicitly, so default is loaded as well.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
    (void)legacy;
    (void)base;
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string out(bytes.size(), '\0');
    int written = 0;
    EVP_CipherInit_ex2(ctx, rc4, nullptr, nullptr, 1, nullptr);
    // RC4 takes a variable key length. The cipher is therefore set up first without a key, then
    // the length is set to the key's size, and only then is the key supplied.
    EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size()));
    EVP_CipherInit_ex2(ctx, nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr, 1, nullptr);
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                     reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(rc4);
    return out;
}
