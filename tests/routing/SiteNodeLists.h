#pragma once
// The site's outside lines, parking orbits and call monitors as the configuration download lists
// them, so that the configuration loaded from the source knows the kind of each of their nodes.
#include <string>

#include "tests/server/MapConfigSource.h"
#include "tools/sim/SiteModel.h"

inline void AddSiteNodeLists(const dvsim::Site& site, MapConfigSource& source)
{
    std::string lines;
    for (const dvsim::OutsideLine& line : site.outsideLines)
        lines += std::to_string(line.nodeId) + "," + line.name + "," + line.appearanceName + ";";
    // The orbits' ids and their numbers are two lists, matched by position.
    std::string orbits;
    std::string orbitNumbers;
    for (const dvsim::ParkingOrbit& orbit : site.parkingOrbits) {
        orbits += (orbits.empty() ? "" : ",") + std::to_string(orbit.nodeId);
        orbitNumbers += (orbitNumbers.empty() ? "" : ",") + orbit.number;
    }
    std::string monitors;
    for (const dvsim::CallMonitor& monitor : site.callMonitors)
        monitors += std::to_string(monitor.nodeId) + "," + monitor.name + "," + monitor.number + ";";
    source.values["OutsideLines"] = lines;
    source.values["ParkingOrbits"] = orbits;
    source.values["ParkingOrbitsNumberPlan"] = orbitNumbers;
    source.values["CallMonitors"] = monitors;
}
