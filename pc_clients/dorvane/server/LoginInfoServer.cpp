// The server side of a login: address check, password digest, configuration load, and what
// the login dialog needs from the loaded configuration.
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "pc_clients/common/cfg/cfg.h"
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/BuiltInSettings.h"
#include "pc_clients/common/utilities/MD5.h"
#include "pc_clients/common/utilities/StringUtils.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

constexpr const char* kLogSource = "Login";

// MD5 of the site's digest prefix and the password, as 32 upper-case hex digits.
std::string passwordDigest(const std::string& password)
{
    const builtin::Bytes32 prefix =
        GetBuiltInBytes(builtin::kPasswordDigestPrefixSetting, builtin::kPasswordDigestPrefix);
    MD5 md5;
    md5.Update(prefix.data(), prefix.size());
    md5.Update(password.data(), password.size());
    md5.Finish();
    char hex[MD5::kHexDigestChars];
    md5.GetHexDigest(hex);
    return hex;
}

}  // namespace

bool LoginInfo::IsSendableUserName(const std::string& userName)
{
    // A NUL would cut the name short in the request.
    return userName.find('\0') == std::string::npos && CFG_isRequestField(userName.c_str()) != 0;
}

std::uint8_t LoginInfo::GetServerInfo(const std::string& userName, const std::string& password,
                                      const std::string& serverAddress, bool remote, const std::string& pnpKey,
                                      std::uint8_t* keyBuffer, std::size_t keyLength, UserHandsetVec& handsets,
                                      std::string& userDisplayName)
{
    userDisplayName.clear();
    if (keyBuffer != nullptr)
        std::memset(keyBuffer, 0, keyLength);
    handsets.clear();
    // Compared as a number: "127.1" or "0x7f.0.0.1" reach the same address as "127.0.0.1".
    if (isValidIP(serverAddress) && ::inet_addr(serverAddress.c_str()) == htonl(INADDR_LOOPBACK)) {
        AppLogger log;
        log.Error(kLogSource, "Loopback IP Address is NOT allowed\n");
        return kLoginRefused;
    }
    std::uint8_t result = kLoginNotAttempted;
    if (userName.empty() || password.empty() || !isValidIP(serverAddress))
        return result;
    ServerConfig config;
    result = config.GetServerConfig(userName, passwordDigest(password), serverAddress, remote, pnpKey);
    ACDQueueStatus acdStatus;
    acdStatus->Initialize(serverAddress, userName, password);
    if (result != kLoginSucceeded)
        return result;

    std::string loggedOnUser;
    std::vector<std::string> parts;
    config->GetLoggedOnUser(loggedOnUser);
    splitAtChar(loggedOnUser, ',', parts);
    if (parts.size() >= 2)
        userDisplayName = parts[1];
    if (!config->GetAdminKeySecret(keyBuffer, keyLength)) {
        AppLogger log;
        log.Error(kLogSource, "LoginInfo::GetServerInfo() the key buffer cannot take the 8-byte admin key\n");
    }
    config->GetLoggedOnUserHandsets(handsets);
    // A handset without a phone address cannot be connected to.
    handsets.erase(std::remove_if(handsets.begin(), handsets.end(),
                                  [](const CfgLoggedOnUserHandset* handset) { return handset->ipAddress.empty(); }),
                   handsets.end());
    return result;
}
