#pragma once
// The fixed values the client shares with the phone-system server and the desk phone.
// Each is only the default of a config.ini setting of the same purpose, so that a site can set
// the values its own server uses. Data only: the simulator includes this file too, so both sides
// agree in tests. None of these values is ever logged.
#include <array>
#include <cstdint>

namespace builtin {

// Settings keys under which a site overrides the defaults below (hex text for byte values).
inline constexpr const char* kRpcBodyKeySetting = "RpcBodyKey";
inline constexpr const char* kPasswordDigestPrefixSetting = "PasswordDigestPrefix";
inline constexpr const char* kPhoneAuthConstant1Setting = "PhoneAuthConstant1";
inline constexpr const char* kPhoneAuthConstant2Setting = "PhoneAuthConstant2";
inline constexpr const char* kBlfAuthConstantSetting = "BlfAuthConstant";
inline constexpr const char* kRpcUserSetting = "RpcDefaultUser";
inline constexpr const char* kRpcPasswordSetting = "RpcDefaultPassword";
inline constexpr const char* kLoginInfoKeySetting = "LoginInfoFileKey";
inline constexpr const char* kCnonceConstantSetting = "CnonceConstant";
inline constexpr const char* kPingEchoSetting = "PingEchoValue";

using Bytes32 = std::array<std::uint8_t, 32>;

// Key mixed with the server's nonce to encipher RPC bodies.
inline constexpr Bytes32 kRpcBodyKey = {0x3a, 0x91, 0x5c, 0x07, 0xe2, 0x48, 0xb6, 0x1d, 0x7f, 0x20, 0xc4,
                                        0x6b, 0x93, 0x0e, 0xd8, 0x55, 0x12, 0xaf, 0x64, 0x39, 0xfb, 0x80,
                                        0x2e, 0xc7, 0x5a, 0x1b, 0x76, 0xe9, 0x04, 0xbd, 0x63, 0x9f};

// Value hashed before the password to make the configuration download's password digest.
inline constexpr Bytes32 kPasswordDigestPrefix = {0x6d, 0x04, 0xb1, 0x7e, 0x29, 0xc3, 0x58, 0xfa, 0x12, 0x8b, 0x47,
                                                  0xe0, 0x3d, 0x96, 0xa5, 0x21, 0xcc, 0x70, 0x0f, 0x5b, 0x84, 0xe7,
                                                  0x3a, 0x19, 0xd2, 0x66, 0xbf, 0x05, 0x98, 0x4e, 0x71, 0xab};

// The two constants of the phone's authentication digest: the first when the caller's
// constant choice is set (the login sets it), the second otherwise.
inline constexpr Bytes32 kPhoneAuthConstant1 = {0x51, 0xe8, 0x2f, 0x9a, 0x07, 0xb4, 0x6c, 0xd3, 0x38, 0x85, 0xf1,
                                                0x4a, 0x0d, 0x72, 0xc9, 0x16, 0xa0, 0x5f, 0xe4, 0x3b, 0x97, 0x28,
                                                0x6e, 0xd1, 0x44, 0xbb, 0x02, 0x8d, 0x7a, 0xf5, 0x13, 0xc6};
inline constexpr Bytes32 kPhoneAuthConstant2 = {0xb7, 0x1a, 0x64, 0xdf, 0x30, 0x8e, 0x05, 0xc2, 0x79, 0xe6, 0x4b,
                                                0x90, 0x2d, 0xf8, 0x53, 0x0a, 0x6f, 0xc1, 0x36, 0x8b, 0xe4, 0x1d,
                                                0x92, 0x57, 0x0c, 0xa9, 0x7e, 0x23, 0xd6, 0x48, 0xbd, 0x61};

// Mixed into every busy-lamp-field packet and query authenticator.
inline constexpr Bytes32 kBlfAuthConstant = {0x2c, 0x9d, 0x43, 0xf0, 0x86, 0x1b, 0xd7, 0x6a, 0xe1, 0x35, 0x0c,
                                             0xb8, 0x74, 0x4f, 0x9a, 0x27, 0xc5, 0x60, 0x1e, 0xab, 0x38, 0xf4,
                                             0x87, 0x52, 0x0d, 0xe9, 0x66, 0xb3, 0x21, 0x7c, 0xca, 0x95};

// Credentials of the RPC layer when a caller gives none (the presence legend), 20 letters each.
inline constexpr const char* kRpcDefaultUser = "QuillanVerdocTrasmik";
inline constexpr const char* kRpcDefaultPassword = "MorvexPaltriskOndure";

// Key of the enciphered fields of loginInfo.ini.
inline constexpr std::array<std::uint8_t, 16> kLoginInfoFileKey = {0x8e, 0x27, 0xd4, 0x61, 0x0b, 0xf3, 0x9c, 0x45,
                                                                   0x1a, 0xb6, 0x73, 0xe8, 0x2d, 0x50, 0xc9, 0x04};

// Mixed into the client nonce of digest authentication; the server need not know it.
inline constexpr std::uint32_t kCnonceConstant = 0x5d17a3c9u;

// Sent in every ping and expected back unchanged in the phone's answer.
inline constexpr std::uint32_t kPingEchoValue = 0x4f3c9e21u;

}  // namespace builtin
