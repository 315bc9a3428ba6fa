#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "pc_clients/dorvane/dataAndCtrl/favorites/FavID.h"

// The tree of favorites.xml: a root (whatever its name) holding one list per favourite kind,
// "Extensions", "Handsets", "SpeedDials", "AutoAtts", "CallQs", "CallMons" and "ExternalNums", each
// holding one "ID" element per favourite in the order they were added. Kinds 1 to 6 keep the id
// text as the entry's content; an external number keeps its number as text followed by a
// "Description" element. No attributes are used.
//
// A loaded document is held to XML's rules where the parser is lenient (one root, unique and
// well-formed names, plain-text content), so that what is written back is always well-formed. A
// document type declaration is dropped and nothing it declares is expanded. Knows nothing of
// files. Not locked: the store serialises the calls.
class FavsDocument {
public:
    FavsDocument() = default;
    FavsDocument(const FavsDocument&) = delete;
    FavsDocument& operator=(const FavsDocument&) = delete;

    // A new tree: the declaration (1.0, UTF-8, standalone) and a "Favorites" root with the seven
    // empty lists in kind order.
    void CreateNew();

    struct LoadResult {
        bool loaded = false;
        std::string error;            // why the bytes are not a document we can use
        bool doctypeIgnored = false;  // a document type declaration was dropped
    };
    // Replaces the tree by the bytes' document (any encoding the parser detects). Lists that are
    // missing are appended empty after the root's children; lists named twice count by their first.
    // When the bytes are refused the tree is left empty.
    LoadResult Load(const std::string& bytes);

    // The whole tree in UTF-8, indented.
    std::string Write() const;

    // Appends one identifier per entry of the kind's list, in document order. Nothing for a kind
    // outside 1 to 7.
    void ReadIDs(std::uint8_t kind, std::vector<FavID>& out) const;
    // Appends an entry to the kind's list; false, with nothing changed, for a kind outside 1 to 7.
    bool Append(const FavID& id);
    // Rewrites the first external-number entry with the old number and description; false when
    // none has them or the old identifier is no external number.
    bool Replace(const FavID& oldId, const FavID& newId);
    // Deletes the first entry of the identifier's kind with its id text (and, for an external
    // number, its description); false when none matched.
    bool Remove(const FavID& id);

private:
    pugi::xml_node List(std::uint8_t kind) const;
    void FindLists();

    pugi::xml_document document_;
    std::array<pugi::xml_node, kFavExternalNum> lists_{};
};
