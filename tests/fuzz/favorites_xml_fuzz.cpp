// Any bytes as favorites.xml: the document must load or refuse them without a fault, and whatever
// it loads it must write back as a document that loads again with the same favourites, also after
// an entry made of those bytes was added, rewritten and removed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsDocument.h"

namespace {

std::vector<std::string> AllIDs(const FavsDocument& document)
{
    std::vector<std::string> lines;
    for (std::uint8_t kind = 0; kind <= kFavExternalNum + 1; ++kind) {
        std::vector<FavID> ids;
        document.ReadIDs(kind, ids);
        for (const FavID& id : ids)
            lines.push_back(std::to_string(kind) + ":" + id.GetIDText() + "|" + id.GetDescription());
    }
    return lines;
}

// Writes the document and loads what it wrote; the favourites must be the same.
void CheckRoundTrip(const FavsDocument& document)
{
    FavsDocument again;
    if (!again.Load(document.Write()).loaded || AllIDs(again) != AllIDs(document))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FavsDocument document;
    if (!document.Load(bytes).loaded)
        return 0;
    CheckRoundTrip(document);

    const std::uint8_t kind = size > 0 ? static_cast<std::uint8_t>(data[0] % 9) : 0;
    const std::string text = bytes.substr(0, 64);
    const FavID id = kind == kFavExternalNum ? FavID(kind, text, text) : FavID(kind, text);
    if (document.Append(id) != IsFavKind(kind))
        std::abort();
    document.Replace(id, FavID(kFavExternalNum, "1", text));
    CheckRoundTrip(document);
    document.Remove(id);
    CheckRoundTrip(document);
    return 0;
}
