#pragma once
// Builders of busy-lamp-field bytes for the client's tests, and the authenticator computed
// independently with OpenSSL.
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/common/constants/BuiltInConstants.h"

namespace blftest {

using Bytes = std::vector<std::uint8_t>;
using Key8 = std::array<std::uint8_t, 8>;

inline constexpr Key8 kTestKey = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

inline Bytes BE16(std::uint16_t v) { return {std::uint8_t(v >> 8), std::uint8_t(v)}; }
inline Bytes BE32(std::uint32_t v)
{
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes Tlv(std::uint8_t tag, const Bytes& value) { return Cat({{tag, std::uint8_t(value.size())}, value}); }

// A text TLV holds the text and its NUL.
inline Bytes TextTlv(std::uint8_t tag, const std::string& text)
{
    Bytes value(text.begin(), text.end());
    value.push_back(0);
    return Tlv(tag, value);
}

inline Bytes NodeRecord(std::uint16_t id, std::uint8_t stateAndFlags, const Bytes& tlvs)
{
    return Cat({BE16(id), {stateAndFlags, std::uint8_t(tlvs.size())}, tlvs});
}

inline Bytes CallRecord(std::uint32_t id, std::uint8_t flagByte, std::uint8_t state, const Bytes& tlvs)
{
    return Cat({BE32(id), {flagByte, 0, state, std::uint8_t(tlvs.size())}, tlvs});
}

// A packet with a zero authenticator; the server address is given as its four dotted numbers.
inline Bytes Packet(std::uint8_t typeAndFlags, std::array<std::uint8_t, 4> server, const Bytes& payload)
{
    return Cat({{0x0B, 0x1F, 16, typeAndFlags, server[0], server[1], server[2], server[3], 0, 0, 0, 0, 0xAB, 0xCD},
                BE16(std::uint16_t(payload.size())),
                payload});
}

// First 4 bytes of MD5(packet from byte 12 on, the constant, the key), by OpenSSL.
inline std::array<std::uint8_t, 4> OpenSslAuthenticator(const Bytes& packet, const Key8& key)
{
    Bytes message(packet.begin() + 12, packet.end());
    message.insert(message.end(), builtin::kBlfAuthConstant.begin(), builtin::kBlfAuthConstant.end());
    message.insert(message.end(), key.begin(), key.end());
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    EVP_Digest(message.data(), message.size(), digest.data(), &digestLength, EVP_md5(), nullptr);
    return {digest[0], digest[1], digest[2], digest[3]};
}

inline void Sign(Bytes& packet, const Key8& key)
{
    const auto auth = OpenSslAuthenticator(packet, key);
    std::copy(auth.begin(), auth.end(), packet.begin() + 8);
}

}  // namespace blftest
