#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavID.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsDocument.h"

// The user's favourites from one run to the next: favorites.xml in the application-data folder.
// The document in memory is the truth; every change writes the whole file back at once, through a
// new file (0600) renamed over the old one, so a failed save leaves the last saved file as it was.
//
// A favorites.xml that cannot be read or parsed is never overwritten: it is renamed aside to the
// first free name of "favorites.xml.bad", ".bad.1", ".bad.2" and so on (an earlier copy, perhaps the
// only one of the user's favourites, is never replaced), logged, and the store starts with no
// favourites in a new file. The copy's path stays known so that the window can say where it is.
//
// Open runs once before anything else. The lock guards every operation; all callers are on the GUI
// thread.
class FavsStore {
public:
    FavsStore() = default;
    // Saves once more when the store was opened; a failure is only logged.
    ~FavsStore();
    FavsStore(const FavsStore&) = delete;
    FavsStore& operator=(const FavsStore&) = delete;

    // Reads the file, or creates it with the seven empty lists. True.
    bool Open();
    // Appends the identifiers of the kind's entries in file order; out is not cleared. True.
    bool GetFavIDs(std::uint8_t kind, std::vector<FavID>& out);
    // Appends an entry and saves; false for a kind outside 1 to 7 (nothing changed) or when the save
    // failed (the entry stays in memory). Equal entries are not looked for.
    bool Add(const FavID& id);
    // Rewrites the first external-number entry holding the old identifier, and saves; false when
    // none holds it or the save failed.
    bool Replace(const FavID& oldId, const FavID& newId);
    // Deletes the first entry holding the identifier, and saves; false when none holds it or the
    // save failed.
    bool Remove(const FavID& id);
    // Writes the whole document to the file; false (logged) when it could not be written.
    bool Save();

    // The path of favorites.xml, once opened.
    const std::string& GetPath() const { return path_; }
    // Where Open set an unusable file aside; empty when it did not.
    const std::string& GetSetAsidePath() const { return setAsidePath_; }

private:
    // Renames the unusable file aside and starts anew; logged.
    void SetAside(const std::string& reason);
    void CreateFile();

    CriticalSection lock_;
    std::string path_;
    std::string setAsidePath_;
    FavsDocument document_;
    bool opened_ = false;
    // False while an unusable file that could not be set aside is still in place.
    bool mayWrite_ = true;
};
