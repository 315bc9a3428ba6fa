/*
 * Holds one fixed slot per configured handset. Assign builds the slots, Remember fills a slot
 * found by binary search, and Heard lists the slots that received a record.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/KnownHandsetStates.h"

#include <algorithm>

void KnownHandsetStates::Assign(const std::vector<const CfgHandset*>& handsets)
{
    std::vector<Place> places(handsets.size());
    // The ids are copied in the given order without sorting, so the lower_bound in Remember
    // depends on the caller's ascending, unique order.
    for (std::size_t i = 0; i < handsets.size(); ++i)
        places[i].nodeId = handsets[i]->id;
    places_ = std::move(places);
}

void KnownHandsetStates::Clear() { places_ = {}; }

void KnownHandsetStates::Remember(const HandsetBLF& record)
{
    const auto nodeId = static_cast<std::uint32_t>(record.nodeId);
    const auto place = std::lower_bound(places_.begin(), places_.end(), nodeId,
                                        [](const Place& p, std::uint32_t id) { return p.nodeId < id; });
    // A node id with no slot is dropped; it is neither added nor logged.
    if (place == places_.end() || place->nodeId != nodeId)
        return;
    place->extNumber = record.extNumber;
    place->state = record.state;
    place->flag = record.flag;
    place->heard = true;
}

std::vector<HandsetBLF> KnownHandsetStates::Heard() const
{
    std::vector<HandsetBLF> records;
    for (const Place& place : places_) {
        if (place.heard)
            records.push_back({static_cast<int>(place.nodeId), place.extNumber, place.state, place.flag});
    }
    return records;
}
