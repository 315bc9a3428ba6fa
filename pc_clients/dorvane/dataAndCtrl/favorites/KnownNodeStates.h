#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

// The last busy-lamp record of every configured node of one kind: handsets, call queues or call
// monitors. The field reports a node again only when it changes, so a favourite the selection
// dialog makes or re-binds after its node's last report takes the state from here instead of
// showing nothing until the next change.
// One fixed place per configured node, made once per configuration: a record costs no allocation,
// and a site of tens of thousands of handsets a few hundred kilobytes.
//
// GUI thread only, as the favourites are.
template <class Record>
class KnownNodeStates {
public:
    // One place per configured node (the records' ids), nothing heard.
    template <class Config>
    void Assign(const std::vector<const Config*>& configured)
    {
        std::vector<Place> places(configured.size());
        for (std::size_t i = 0; i < configured.size(); ++i)
            places[i].record.nodeId = static_cast<int>(configured[i]->id);
        std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return IdOf(a) < IdOf(b); });
        places.erase(std::unique(places.begin(), places.end(),
                                 [](const Place& a, const Place& b) { return IdOf(a) == IdOf(b); }),
                     places.end());
        places.shrink_to_fit();
        places_ = std::move(places);
    }
    void Clear() { places_ = {}; }

    // Keeps the record of a node Assign named; the kind of node the router sends here is decided
    // by the configuration, so no other node is ever asked for.
    void Remember(const Record& record)
    {
        if (Place* place = Locate(places_, static_cast<std::uint32_t>(record.nodeId))) {
            place->record = record;
            place->heard = true;
        }
    }
    // The node's last record; null when none was heard.
    const Record* Find(std::uint32_t nodeId) const
    {
        const Place* place = Locate(places_, nodeId);
        return place != nullptr && place->heard ? &place->record : nullptr;
    }
    // Every record heard, by ascending node id.
    std::vector<Record> Heard() const
    {
        std::vector<Record> records;
        for (const Place& place : places_) {
            if (place.heard)
                records.push_back(place.record);
        }
        return records;
    }

private:
    struct Place {
        Record record;
        bool heard = false;
    };

    // Node ids compare as unsigned 32-bit numbers.
    static std::uint32_t IdOf(const Place& place) { return static_cast<std::uint32_t>(place.record.nodeId); }

    // The node's place in the places, const or not; null when the configuration has no such node.
    template <class Places>
    static auto* Locate(Places& places, std::uint32_t nodeId)
    {
        const auto place = std::lower_bound(places.begin(), places.end(), nodeId,
                                            [](const Place& p, std::uint32_t id) { return IdOf(p) < id; });
        return place == places.end() || IdOf(*place) != nodeId ? nullptr : &*place;
    }

    std::vector<Place> places_;
};
