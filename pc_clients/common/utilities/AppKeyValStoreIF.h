#pragma once
#include <cstdint>
#include <string>

// The settings interface: text values under text keys, with typed views. Numbers are stored in
// decimal, booleans as "true" or "false". A failed get leaves its out argument unchanged.
// Setters refuse (false, logged) a key or value holding a carriage return or line feed, which
// would otherwise add lines to the settings file.
class AppKeyValStoreIF {
public:
    virtual ~AppKeyValStoreIF() = default;

    // True when the file could be read.
    virtual bool Load() = 0;
    // True when nothing was changed or the file was written.
    virtual bool Save() = 0;
    virtual bool Has(const std::string& key) = 0;
    // True when the key was present. The removal reaches the file only with a later change.
    virtual bool Remove(const std::string& key) = 0;

    virtual bool GetString(const std::string& key, std::string& value) = 0;
    // True when the whole value is a decimal number; values beyond the 32-bit range give the
    // nearest limit.
    virtual bool GetLong(const std::string& key, std::int32_t& value) = 0;
    virtual bool GetULong(const std::string& key, std::uint32_t& value) = 0;
    virtual bool GetInt(const std::string& key, int& value) = 0;
    // True for "0", "f", "F", "false", "False", "FALSE", "1", "t", "T", "true", "True", "TRUE".
    virtual bool GetBool(const std::string& key, bool& value) = 0;

    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool SetLong(const std::string& key, std::int32_t value) = 0;
    virtual bool SetULong(const std::string& key, std::uint32_t value) = 0;
    virtual bool SetInt(const std::string& key, int value) = 0;
    virtual bool SetBool(const std::string& key, bool value) = 0;
};
