/*
 * Keeps one client's saved login, one field per line of a file in the given folder: user name,
 * password, server address, MAC address, handset name, mode and pnp key. The constructor reads the
 * file at once. GetInfo copies the values out, and SaveInfo replaces them and rewrites the file.
 * The password and pnp key are enciphered with Arc4 under a built-in key and stored as hex; the
 * other fields are stored as text.
 */
#include "pc_clients/dorvane/server/LoginInfo.h"

#include <arpa/inet.h>

#include <vector>

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/Arc4.h"
#include "pc_clients/common/utilities/BuiltInSettings.h"
#include "pc_clients/common/utilities/StringUtils.h"
#include "pc_clients/dorvane/server/LoginInfoFile.h"

namespace {

constexpr const char* kLogSource = "Login";
constexpr const char* kRemoteMode = "remote";
constexpr const char* kLocalMode = "local";

// The file's lines in order.
enum LoginLine { kUserLine, kPasswordLine, kServerLine, kMacLine, kHandsetLine, kModeLine, kPnpKeyLine };

}  // namespace

// fileKey_ is filled in the initializer list, before collectInfo deciphers with it.
LoginInfo::LoginInfo(const std::string& folder)
    : path_(makePath(folder)), fileKey_(GetBuiltInBytes(builtin::kLoginInfoKeySetting, builtin::kLoginInfoFileKey))
{
    collectInfo();
}

// Overwrites the key copy with zeros when the object goes.
LoginInfo::~LoginInfo() { fileKey_.fill(0); }

std::string LoginInfo::makePath(const std::string& folder)
{
    // An empty folder gives a path in the current directory.
    return (folder.empty() ? std::string(".") : folder) + "/" + kLoginInfoFileName;
}

bool LoginInfo::isValidIP(const std::string& text)
{
    // inet_addr's own rule, which also refuses 255.255.255.255.
    return !text.empty() && ::inet_addr(text.c_str()) != INADDR_NONE;
}

std::string LoginInfo::encodeSecret(const std::string& text) const
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // An empty secret is stored as an empty field and is never enciphered.
    if (bytes.empty())
        return {};
    // Each secret starts a fresh cipher from the key. Arc4 is symmetric, so decodeSecret undoes
    // this with the same Crypt call.
    Arc4 cipher(fileKey_.data(), fileKey_.size());
    cipher.Crypt(bytes.data(), bytes.size());
    std::string hex;
    bytesToHex(bytes.data(), bytes.size(), hex);
    return hex;
}

std::string LoginInfo::decodeSecret(const std::string& hex) const
{
    // Two hex digits make one byte, so a text of fewer than two characters gives an empty secret.
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    if (bytes.empty())
        return {};
    if (!hexToBytes(hex, bytes.data(), bytes.size())) {
        AppLogger log;
        log.Error(kLogSource, "LoginInfo::decodeSecret() stored secret is not hex text -- left empty\n");
        return {};
    }
    Arc4 cipher(fileKey_.data(), fileKey_.size());
    cipher.Crypt(bytes.data(), bytes.size());
    return std::string(bytes.begin(), bytes.end());
}

void LoginInfo::collectInfo()
{
    AppLogger log;
    std::string bytes;
    const FileReadResult read = readWholeFile(path_, bytes);
    // A missing file is routine and logged at debug level; a failed read is logged as an error.
    // Either way the defaults stand.
    if (read == FileReadResult::kNotOpened) {
        log.Debug(kLogSource, "LoginInfo::collectInfo() could not open file %s -- using default parameters\n",
                  path_.c_str());
    } else if (read == FileReadResult::kReadError) {
        log.Error(kLogSource, "LoginInfo::collectInfo() ERROR reading file %s -- using default parameters\n",
                  path_.c_str());
    }
    // Every field is reset first, so absent lines and unreadable files leave empty values and
    // local mode.
    setInfo({}, {}, {}, {}, {}, false, {});
    if (read != FileReadResult::kRead)
        return;
    const std::vector<std::string> lines = splitLoginInfoFile(bytes);
    // A shown field that is not text (a damaged file) is read as empty, as a missing one is. The
    // secrets are enciphered and never shown; any byte may be part of them.
    std::string damaged;
    const auto text = [&damaged](std::string field, const char* name) {
        if (isLoginInfoText(field))
            return field;
        damaged += damaged.empty() ? name : std::string(", ") + name;
        return std::string();
    };
    // Lines past the known count are ignored; a short file leaves the later fields at their
    // defaults.
    for (std::size_t i = 0; i < lines.size() && i < kLoginInfoLines; ++i) {
        const std::string& line = lines[i];
        // The empty-field marker keeps the default rather than storing the marker itself.
        if (line == kLoginInfoEmptyField)
            continue;
        switch (i) {
        case kUserLine:
            userName_ = text(line, "user name");
            break;
        case kPasswordLine:
            password_ = decodeSecret(line);
            break;
        case kServerLine:
            // An address that inet_addr refuses is dropped silently, leaving the server empty.
            if (isValidIP(line))
                serverAddress_ = line;
            break;
        case kMacLine:
            macAddress_ = text(line, "MAC address");
            break;
        case kHandsetLine:
            handsetName_ = text(line, "handset name");
            break;
        case kModeLine:
            // Only the exact remote text selects remote; any other value means local.
            remote_ = line == kRemoteMode;
            break;
        case kPnpKeyLine:
            pnpKey_ = decodeSecret(line);
            break;
        default:
            break;
        }
    }
    // One message names every damaged field, for example "user name, MAC address".
    if (!damaged.empty()) {
        log.Error(kLogSource, "LoginInfo::collectInfo() %s in file %s not text -- left empty\n", damaged.c_str(),
                  path_.c_str());
    }
}

void LoginInfo::setInfo(const std::string& userName, const std::string& password, const std::string& serverAddress,
                        const std::string& macAddress, const std::string& handsetName, bool remote,
                        const std::string& pnpKey)
{
    userName_ = userName;
    password_ = password;
    serverAddress_ = serverAddress;
    macAddress_ = macAddress;
    handsetName_ = handsetName;
    remote_ = remote;
    pnpKey_ = pnpKey;
}

void LoginInfo::GetInfo(std::string& userName, std::string& password, std::string& serverAddress,
                        std::string& macAddress, std::string& handsetName, bool& remote, std::string& pnpKey) const
{
    userName = userName_;
    password = password_;
    serverAddress = serverAddress_;
    macAddress = macAddress_;
    handsetName = handsetName_;
    remote = remote_;
    pnpKey = pnpKey_;
}

void LoginInfo::SaveInfo(const std::string& userName, const std::string& password, const std::string& serverAddress,
                         const std::string& macAddress, const std::string& handsetName, bool remote,
                         const std::string& pnpKey)
{
    // Memory is updated before the write, so GetInfo returns the new values even when the file
    // could not be replaced.
    setInfo(userName, password, serverAddress, macAddress, handsetName, remote, pnpKey);
    // The order must follow LoginLine, because collectInfo reads each field by its line index.
    const LoginInfoLines lines = {userName_,
                                  encodeSecret(password_),
                                  serverAddress_,
                                  macAddress_,
                                  handsetName_,
                                  remote_ ? kRemoteMode : kLocalMode,
                                  encodeSecret(pnpKey_)};
    if (!replaceFilePrivately(path_, formatLoginInfoFile(lines))) {
        AppLogger log;
        log.Debug(kLogSource, "LoginInfo::SaveInfo() could not open file %s -- using default parameters\n",
                  path_.c_str());
    }
}
