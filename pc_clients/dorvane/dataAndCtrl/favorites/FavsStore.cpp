/*
 * Keeps the favourites in a document in memory and writes all of it back to favorites.xml in the
 * application-data folder after each change. Open builds the path and then loads the file or
 * creates it. A file that cannot be read or parsed is renamed to a free ".bad" name and the store
 * starts empty. If that rename fails, writing is switched off so the damaged file stays untouched.
 * Add, Replace and Remove change the document and then call Save, and the destructor calls Save
 * once more.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsStore.h"

#include <cstdio>
#include <string>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/dorvane/server/LoginInfoFile.h"

namespace {

constexpr const char* kLogSource = "FavsStore";
constexpr const char* kFileName = "favorites.xml";
constexpr const char* kSetAsideSuffix = ".bad";
// Beyond so many damaged copies the file stays where it is and nothing is saved.
constexpr int kMaxSetAsideCopies = 100;

// The first name for a set-aside copy that nothing has yet; empty when all are taken.
std::string FreeSetAsidePath(const std::string& path)
{
    for (int copy = 0; copy < kMaxSetAsideCopies; ++copy) {
        // Copy 0 gives "favorites.xml.bad", copy 1 gives "favorites.xml.bad.1", and so on up to
        // ".bad.99".
        std::string candidate = path + kSetAsideSuffix + (copy == 0 ? "" : "." + std::to_string(copy));
        if (!fileExists(candidate))
            return candidate;
    }
    // All 100 names exist, so SetAside sees an empty path and blocks writes.
    return {};
}

}  // namespace

FavsStore::~FavsStore()
{
    if (opened_)
        Save();
}

bool FavsStore::Open()
{
    AutoLock lock(lock_);
    std::string folder;
    AppDataDir::Get().GetPath(folder);
    path_ = folder + "/" + kFileName;
    // This is set before any branch, so the destructor saves in every outcome; Save itself refuses
    // while mayWrite_ is false.
    opened_ = true;

    if (!fileExists(path_)) {
        CreateFile();
        return true;
    }
    std::string bytes;
    if (readWholeFile(path_, bytes) != FileReadResult::kRead) {
        SetAside("it cannot be read");
        return true;
    }
    const FavsDocument::LoadResult loaded = document_.Load(bytes);
    if (!loaded.loaded) {
        SetAside("it is not a well-formed document (" + loaded.error + ")");
        return true;
    }
    if (loaded.doctypeIgnored) {
        AppLogger log;
        log.Warn(kLogSource, "%s: its document type declaration is ignored and will not be written back\n",
                 path_.c_str());
    }
    return true;
}

void FavsStore::CreateFile()
{
    document_.CreateNew();
    Save();
}

void FavsStore::SetAside(const std::string& reason)
{
    AppLogger log;
    const std::string asidePath = FreeSetAsidePath(path_);
    // With no free name the rename is not tried at all, thanks to short-circuit evaluation.
    if (asidePath.empty() || std::rename(path_.c_str(), asidePath.c_str()) != 0) {
        log.Error(kLogSource,
                  "%s is not used because %s, and it could not be renamed to %s; no favourites are "
                  "saved this time, so that it stays as it is\n",
                  path_.c_str(), reason.c_str(), asidePath.empty() ? "a free name" : asidePath.c_str());
        // Every later Save returns false, the destructor's included, so the unmovable file is
        // never replaced by the empty document.
        mayWrite_ = false;
        // The session goes on with empty lists in memory only.
        document_.CreateNew();
        return;
    }
    log.Error(kLogSource, "%s is not used because %s; it is kept as %s and the favourites start empty\n", path_.c_str(),
              reason.c_str(), asidePath.c_str());
    // This is recorded before CreateFile, so the window can show the copy's path even if the new
    // file fails to save.
    setAsidePath_ = asidePath;
    CreateFile();
}

bool FavsStore::GetFavIDs(std::uint8_t kind, std::vector<FavID>& out)
{
    AutoLock lock(lock_);
    document_.ReadIDs(kind, out);
    return true;
}

bool FavsStore::Add(const FavID& id)
{
    AutoLock lock(lock_);
    // The && skips Save when the document refused the change, so a rejected entry writes nothing.
    return document_.Append(id) && Save();
}

bool FavsStore::Replace(const FavID& oldId, const FavID& newId)
{
    AutoLock lock(lock_);
    return document_.Replace(oldId, newId) && Save();
}

bool FavsStore::Remove(const FavID& id)
{
    AutoLock lock(lock_);
    return document_.Remove(id) && Save();
}

bool FavsStore::Save()
{
    // This runs both from callers and from Add, Replace, Remove and Open, which already hold
    // lock_.
    AutoLock lock(lock_);
    if (!mayWrite_)
        return false;
    // A false result leaves the in-memory document changed but the file as it was.
    if (!replaceFilePrivately(path_, document_.Write())) {
        AppLogger log;
        log.Error(kLogSource, "%s could not be saved; the file keeps the favourites it had\n", path_.c_str());
        return false;
    }
    return true;
}
