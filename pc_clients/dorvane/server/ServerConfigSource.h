#pragma once
// Where the server configuration's load reads the configuration from: the download's
// configuration manager in the program, a table of values in tests. Used by one load at a time,
// on the thread that runs it.
#include <cstdint>
#include <string>

class ServerConfigSource {
public:
    virtual ~ServerConfigSource() = default;

    // Fetches the user's configuration; false when it could not be fetched or read. May throw
    // AppError when the download cannot be set up at all.
    virtual bool Load(const std::string& serverAddress, bool remote, const std::string& pnpKey,
                      const std::string& userName, const std::string& passwordDigest) = 0;

    // A value the configuration did not set reads as the empty text, 0 or false. GetString is
    // false only when no text at all can be had.
    virtual bool GetString(const char* name, std::string& out) = 0;
    virtual std::int32_t GetLong(const char* name) = 0;
    virtual std::uint32_t GetULong(const char* name) = 0;
    virtual bool GetBool(const char* name) = 0;
    // A dotted IPv4 address (network byte order); false when the value is not one.
    virtual bool GetIpAddr(const char* name, std::uint32_t& address) = 0;
};
