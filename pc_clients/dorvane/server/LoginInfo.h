#pragma once
// The login data of the last successful login, kept in loginInfo.ini in the given folder (the
// password and the Plug-N-Play key enciphered), and the server side of a login: the address
// check, the password digest, the configuration load and the handsets the user may choose.
//
// Threads: one object per login dialog, used on the GUI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pc_clients/dorvane/server/CfgRecords.h"

// What the server login returns besides the configuration load's statuses.
enum LoginResult : std::uint8_t {
    kLoginSucceeded = 0,
    kLoginNotAttempted = 1,  // empty user name or password, or no IPv4 server address
    kLoginRefused = 99,      // also the address "127.0.0.1"
};

class LoginInfo {
public:
    // Reads the stored data; without a usable file every field is empty and the mode local.
    explicit LoginInfo(const std::string& folder);
    ~LoginInfo();
    LoginInfo(const LoginInfo&) = delete;
    LoginInfo& operator=(const LoginInfo&) = delete;

    void GetInfo(std::string& userName, std::string& password, std::string& serverAddress, std::string& macAddress,
                 std::string& handsetName, bool& remote, std::string& pnpKey) const;

    // Keeps the fields and rewrites the file at once; a file that cannot be written is logged
    // and the old one stays.
    void SaveInfo(const std::string& userName, const std::string& password, const std::string& serverAddress,
                  const std::string& macAddress, const std::string& handsetName, bool remote,
                  const std::string& pnpKey);

    // True when the configuration request can carry the name as it is: no blank, control
    // character, '&', '#' or '?'. Such a name is refused before anything is sent.
    static bool IsSendableUserName(const std::string& userName);

    // Logs in to the server: 0 with the 8-byte admin key in keyBuffer (at least 8 bytes), the
    // user's handsets that have a phone address and the second part of LoggedOnUser; otherwise
    // 1, 97, 98, 99 or the server's own result. Does not change the stored fields.
    std::uint8_t GetServerInfo(const std::string& userName, const std::string& password,
                               const std::string& serverAddress, bool remote, const std::string& pnpKey,
                               std::uint8_t* keyBuffer, std::size_t keyLength, UserHandsetVec& handsets,
                               std::string& userDisplayName);

private:
    static bool isValidIP(const std::string& text);
    static std::string makePath(const std::string& folder);
    std::string encodeSecret(const std::string& text) const;
    std::string decodeSecret(const std::string& hex) const;
    void collectInfo();
    void setInfo(const std::string& userName, const std::string& password, const std::string& serverAddress,
                 const std::string& macAddress, const std::string& handsetName, bool remote, const std::string& pnpKey);

    std::string userName_;
    std::string password_;
    std::string serverAddress_;
    std::string macAddress_;
    std::string handsetName_;
    bool remote_ = false;
    std::string pnpKey_;
    std::string path_;
    std::array<std::uint8_t, 16> fileKey_;
};
