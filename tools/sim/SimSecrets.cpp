/*
 * Derives the download password digest and the RPC body keys from the server's shared values by
 * joining bytes in a fixed order.
 */
#include "tools/sim/SimSecrets.h"

#include "tools/sim/SimCrypto.h"

namespace dvsim {

std::string PasswordDigest(const ServerSecrets& secrets, std::string_view password)
{
    std::string input(secrets.passwordDigestPrefix.begin(), secrets.passwordDigestPrefix.end());
    input += password;
    return Md5HexUpper(input);
}

std::vector<std::uint8_t> RpcRequestKey(const ServerSecrets& secrets, std::string_view nonce)
{
    // Example: nonce "ab" gives a request key of 'a', 'b' and then the body key's bytes; the reply
    // key puts the same bytes the other way round.
    std::vector<std::uint8_t> key(nonce.begin(), nonce.end());
    key.insert(key.end(), secrets.rpcBodyKey.begin(), secrets.rpcBodyKey.end());
    return key;
}

std::vector<std::uint8_t> RpcReplyKey(const ServerSecrets& secrets, std::string_view nonce)
{
    std::vector<std::uint8_t> key(secrets.rpcBodyKey.begin(), secrets.rpcBodyKey.end());
    key.insert(key.end(), nonce.begin(), nonce.end());
    return key;
}

}  // namespace dvsim
