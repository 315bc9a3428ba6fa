#pragma once
// MD5 and RC4 for the simulator, from OpenSSL, so that the simulator and the client never share
// a fault in their own digest or cipher code. RC4 comes from OpenSSL's legacy provider.
//
// Threads: any; the functions keep no state but OpenSSL's providers, loaded once.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dvsim {

std::string Md5HexLower(std::string_view data);
std::string Md5HexUpper(std::string_view data);

// RC4 over the bytes with a fresh key stream of the key (any length from 1 byte); the same call
// enciphers and deciphers. Throws std::runtime_error when OpenSSL refuses the cipher.
std::string Rc4(std::span<const std::uint8_t> key, std::string_view data);
std::string Rc4(std::string_view keyText, std::string_view data);

// Lower-case hex of bytes.
std::string ToHex(std::span<const std::uint8_t> bytes);
std::string ToHex(std::string_view bytes);

}  // namespace dvsim
