#pragma once
// The values the simulated server shares with its clients: by default the built-in values of the
// client's constants header, settable so a test can play a site that uses other values.
//
// Threads: values and pure functions only.
#include "pc_clients/common/constants/BuiltInConstants.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dvsim {

struct ServerSecrets {
    builtin::Bytes32 passwordDigestPrefix = builtin::kPasswordDigestPrefix;
    builtin::Bytes32 rpcBodyKey = builtin::kRpcBodyKey;
    std::string rpcUser = builtin::kRpcDefaultUser;
    std::string rpcPassword = builtin::kRpcDefaultPassword;
    std::string downloadUser = "krvPhone";  // fixed user of the keyed (remote) download
    std::string downloadRealm = "jzkv";
    std::string rpcRealm = "rpc";
};

// The download's password digest: MD5 of the prefix and the password, 32 upper-case hex digits.
std::string PasswordDigest(const ServerSecrets& secrets, std::string_view password);

// RC4 keys of RPC bodies: the nonce before the body key for requests, after it for replies.
std::vector<std::uint8_t> RpcRequestKey(const ServerSecrets& secrets, std::string_view nonce);
std::vector<std::uint8_t> RpcReplyKey(const ServerSecrets& secrets, std::string_view nonce);

}  // namespace dvsim
