/*
 * Keeps settings in a map from key to value, backed by a file of "key: value" lines. The
 * constructor makes the folder and file and loads them. Typed getters convert the stored text, and
 * setters store text and mark the map changed. Save writes the whole map to a temporary file and
 * renames it over the original, but only after a change; the destructor saves once more. Each
 * member that reads or changes the map takes the re-entrant lock_.
 */
#include "pc_clients/common/utilities/KeyValStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/StringUtils.h"

namespace {

constexpr const char* kLogSource = "KeyValStore";

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// One line as read: it ends at its first CR or LF; the key runs to the first ":", the value
// follows without its leading blanks. False when the line gives no entry.
bool parseLine(char* line, std::string& key, std::string& value)
{
    // The line is cut at its first CR or LF, so CR LF and LF endings read the same.
    line[std::strcspn(line, "\r\n")] = '\0';
    char* colon = std::strchr(line, ':');
    if (colon == nullptr) {
        return false;
    }
    key.assign(line, colon);
    const char* start = colon + 1;
    // Only spaces are skipped, and only after the colon: "a : b" gives the key "a " and the value
    // "b".
    while (*start == ' ') {
        ++start;
    }
    value = start;
    // A line of just ":" gives no entry, but an entry with only an empty key or only an empty
    // value is kept.
    return !key.empty() || !value.empty();
}

bool holdsLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool isNegativeNumber(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    return *text == '-';
}

// Base-10 conversions with the 32-bit results of the settings' original platform: the whole
// text must be consumed (an empty text gives 0); a signed value beyond the range gives the
// nearest limit, an unsigned one the maximum; a negated unsigned value wraps around.
bool toInt32(const std::string& text, std::int32_t& out)
{
    char* end = nullptr;
    errno = 0;
    // strtoll skips leading blanks and clamps at the long long range, and the result is then
    // clamped to 32 bits: "5000000000" gives 2147483647. A text like "12 " fails on its trailing
    // blank.
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') {
        return false;
    }
    constexpr long long kMin = std::numeric_limits<std::int32_t>::min();
    constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
    out = static_cast<std::int32_t>(parsed < kMin ? kMin : (parsed > kMax ? kMax : parsed));
    return true;
}

bool toUInt32(const std::string& text, std::uint32_t& out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0') {
        return false;
    }
    const bool negative = isNegativeNumber(text.c_str());
    // strtoull negates a text with a minus sign, so the magnitude is negated back. "-5" gives
    // magnitude 5 and the result 4294967291, while "-5000000000" is beyond the range and gives
    // 4294967295.
    const unsigned long long magnitude = negative ? 0ull - parsed : parsed;
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (errno == ERANGE || magnitude > kMax) {
        out = kMax;
    } else {
        const auto value = static_cast<std::uint32_t>(magnitude);
        out = negative ? 0u - value : value;
    }
    return true;
}

struct BoolSpelling {
    const char* text;
    bool value;
};

// Spellings are matched exactly, so "yes", " true" and "tRUE" are rejected.
constexpr BoolSpelling kBoolSpellings[] = {
    {"0", false}, {"f", false}, {"F", false}, {"false", false}, {"False", false}, {"FALSE", false},
    {"1", true},  {"t", true},  {"T", true},  {"true", true},   {"True", true},   {"TRUE", true},
};

}  // namespace

KeyValStore::KeyValStore(const std::string& folder, const std::string& fileName)
{
    if (!makeDirPath(folder)) {
        THROW_APP_ERROR("Unable to create KeyValStore directory");
    }
    path_ = folder + "/" + fileName;
    // The descriptor only proves that the file can be opened or made; Load reads it again by its
    // path.
    int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // Settings may hold a site's server keys: the file is the user's alone.
        fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        THROW_APP_ERROR("Unable to open KeyValStore file");
    }
    close(fd);
    if (!Load()) {
        THROW_APP_ERROR("Unable to load from KeyValStore file");
    }
}

KeyValStore::~KeyValStore()
{
    RunDestructorStep([this] {
        if (!Save()) {
            LogSafely([this](AppLogger& log) {
                log.Error(kLogSource,
                          "KeyValStore::~KeyValStore() unable to save %s -- changes since the last save are lost\n",
                          path_.c_str());
            });
        }
    });
}

bool KeyValStore::Load()
{
    AutoLock lock(lock_);
    const FilePtr file(std::fopen(path_.c_str(), "rb"));
    if (!file) {
        return false;
    }
    // The map is emptied only once the file is open, so a failed Load keeps the entries already
    // held.
    entries_.clear();
    char line[kMaxLineBytes + 1];
    std::string key;
    std::string value;
    // A line longer than kMaxLineBytes is read in pieces, and each piece is parsed as a line of
    // its own.
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
        if (parseLine(line, key, value)) {
            entries_.emplace(key, value);  // the first occurrence of a key wins
        }
    }
    return true;
}

bool KeyValStore::Save()
{
    AutoLock lock(lock_);
    // Without a change the file is not touched, so a Remove on its own is never written.
    if (!changed_) {
        return true;
    }
    if (!WriteFile()) {
        return false;
    }
    changed_ = false;
    return true;
}

bool KeyValStore::WriteFile()
{
    // Writing a temporary file and renaming it over the settings replaces the file whole or not at
    // all.
    const std::string tempPath = path_ + ".tmp";
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(tempPath.c_str());
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : entries_) {
        // Entries with an empty key or an empty value are left out, so a key set to empty text is
        // dropped at the next save.
        if (key.empty() || value.empty()) {
            continue;
        }
        if (std::fprintf(file, "%s: %s\r\n", key.c_str(), value.c_str()) < 0) {
            ok = false;
            break;
        }
    }
    // ok sits on the right of each &&, so fflush, fsync and fclose all run even after a failed
    // step, and the stream is always closed. Only the rename is skipped.
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(tempPath.c_str(), path_.c_str()) == 0;
    if (!ok) {
        // On failure the temporary file is removed and the previous settings file stays as it was.
        unlink(tempPath.c_str());
    }
    return ok;
}

bool KeyValStore::Has(const std::string& key)
{
    AutoLock lock(lock_);
    return entries_.count(key) != 0;
}

bool KeyValStore::Remove(const std::string& key)
{
    AutoLock lock(lock_);
    return entries_.erase(key) != 0;
}

bool KeyValStore::GetString(const std::string& key, std::string& value)
{
    AutoLock lock(lock_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return false;
    }
    value = found->second;
    return true;
}

bool KeyValStore::GetLong(const std::string& key, std::int32_t& value)
{
    AutoLock lock(lock_);
    std::string text;
    // lock_ is re-entrant, so GetString can take it again while this method holds it.
    return GetString(key, text) && toInt32(text, value);
}

bool KeyValStore::GetULong(const std::string& key, std::uint32_t& value)
{
    AutoLock lock(lock_);
    std::string text;
    return GetString(key, text) && toUInt32(text, value);
}

bool KeyValStore::GetInt(const std::string& key, int& value)
{
    // GetInt relies on int being the 32-bit type and goes through GetLong, which takes the lock.
    static_assert(sizeof(int) == sizeof(std::int32_t));
    std::int32_t number = 0;
    if (!GetLong(key, number)) {
        return false;
    }
    value = number;
    return true;
}

bool KeyValStore::GetBool(const std::string& key, bool& value)
{
    AutoLock lock(lock_);
    std::string text;
    if (!GetString(key, text)) {
        return false;
    }
    for (const BoolSpelling& spelling : kBoolSpellings) {
        if (text == spelling.text) {
            value = spelling.value;
            return true;
        }
    }
    return false;
}

bool KeyValStore::SetString(const std::string& key, const std::string& value)
{
    // The check runs before the lock is taken, and a refused entry leaves the map and changed_ as
    // they were.
    if (holdsLineEnd(key) || holdsLineEnd(value)) {
        LogSafely([](AppLogger& log) {
            log.Error(kLogSource, "KeyValStore::SetString() refused an entry whose key or value holds a line end\n");
        });
        return false;
    }
    AutoLock lock(lock_);
    entries_[key] = value;
    changed_ = true;
    return true;
}

bool KeyValStore::SetLong(const std::string& key, std::int32_t value)
{
    return SetString(key, longToString(value, 10));
}

bool KeyValStore::SetULong(const std::string& key, std::uint32_t value)
{
    return SetString(key, ulongToString(value, 10));
}

bool KeyValStore::SetInt(const std::string& key, int value) { return SetLong(key, value); }

bool KeyValStore::SetBool(const std::string& key, bool value) { return SetString(key, value ? "true" : "false"); }
