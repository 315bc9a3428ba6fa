#pragma once
#include <cstdint>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

// The last busy-lamp record of every configured handset. The field reports a node again only when
// it changes, so a favourite the selection dialog makes or re-binds after its handset's last
// report takes the state from here instead of showing idle until the next change.
// One fixed place per configured handset, made once per configuration: a record costs no
// allocation, and a site of tens of thousands of handsets a few hundred kilobytes.
//
// GUI thread only, as the favourites are.
class KnownHandsetStates {
public:
    // One place per handset, nothing heard; the handsets by ascending, unique node id.
    void Assign(const std::vector<const CfgHandset*>& handsets);
    void Clear();

    // Keeps the record of a handset Assign named; the kind of node the router sends here is
    // decided by the configuration, so no other node is ever asked for.
    void Remember(const HandsetBLF& record);
    // Every record heard, by ascending node id.
    std::vector<HandsetBLF> Heard() const;

private:
    struct Place {
        std::uint32_t nodeId = 0;
        std::int32_t extNumber = -1;
        std::int32_t state = 0;
        bool flag = false;
        bool heard = false;
    };

    std::vector<Place> places_;
};
