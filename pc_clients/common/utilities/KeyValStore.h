#pragma once
#include <map>
#include <string>

#include "pc_clients/common/utilities/AppKeyValStoreIF.h"
#include "pc_clients/common/utilities/CriticalSection.h"

// Settings over one text file: one "key: value" line per entry, CR LF line ends, written whole
// in ascending byte order of the keys. Loaded at construction, written back by Save and by the
// destructor when anything was set since the last save.
//
// Any thread: every operation runs under the store's own (re-entrant) lock.
class KeyValStore : public AppKeyValStoreIF {
public:
    // Lines longer than this are read in pieces of this many bytes, each piece a line of its own.
    static constexpr int kMaxLineBytes = 1023;

    // Creates the folder and an empty file when missing, then loads. Throws AppError
    // "Unable to create KeyValStore directory", "Unable to open KeyValStore file" or
    // "Unable to load from KeyValStore file".
    KeyValStore(const std::string& folder, const std::string& fileName);
    // Saves; a failed save is logged and the changes are lost.
    ~KeyValStore() override;
    KeyValStore(const KeyValStore&) = delete;
    KeyValStore& operator=(const KeyValStore&) = delete;

    bool Load() override;
    bool Save() override;
    bool Has(const std::string& key) override;
    bool Remove(const std::string& key) override;

    bool GetString(const std::string& key, std::string& value) override;
    bool GetLong(const std::string& key, std::int32_t& value) override;
    bool GetULong(const std::string& key, std::uint32_t& value) override;
    bool GetInt(const std::string& key, int& value) override;
    bool GetBool(const std::string& key, bool& value) override;

    bool SetString(const std::string& key, const std::string& value) override;
    bool SetLong(const std::string& key, std::int32_t value) override;
    bool SetULong(const std::string& key, std::uint32_t value) override;
    bool SetInt(const std::string& key, int value) override;
    bool SetBool(const std::string& key, bool value) override;

    const std::string& Path() const { return path_; }

private:
    // Writes every entry with a non-empty key and value into a new file that then replaces the
    // old one, so a failed write never leaves a half-written settings file behind.
    bool WriteFile();

    std::string path_;
    std::map<std::string, std::string> entries_;
    bool changed_ = false;
    CriticalSection lock_;
};
