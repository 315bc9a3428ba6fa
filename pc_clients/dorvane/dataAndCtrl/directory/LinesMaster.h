#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/LinesViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/NodeModel.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/OutsideLine.h"
#include "pc_clients/dorvane/phonectl/StationConfigTypes.h"

struct CfgOutsideLine;

// True when the text and the C string have the same length and bytes (a null string is empty).
bool EqualsCStr(const std::string& text, const char* cString);

// The model of the lines pane: one line per line appearance of the user's phone that the server's
// configuration lists as an outside line, by the line's busy-lamp node id. Each line follows the
// phone's call events on its appearance and the busy-lamp field's reports of its node; one line
// stands for both, so neither source adds a second entry.
//
// A member of the main window; GUI thread only, no lock.
class LinesMaster {
public:
    LinesMaster();
    ~LinesMaster();
    LinesMaster(const LinesMaster&) = delete;
    LinesMaster& operator=(const LinesMaster&) = delete;

    // Without line appearances nothing happens. Otherwise each appearance, in the phone's order,
    // takes the first configured line of its exact name; a line id already taken is not added
    // again. The viewers hear of the new set, and of an empty one only when lines were there.
    void Populate(const std::vector<const CfgOutsideLine*>& outsideLines, const LineAppearVec& appearances);
    // Deletes every line; nobody is told.
    void Clear() { model_.Clear(); }
    // The node ids of the lines, ascending, for the busy-lamp listener.
    void GetBLFNodeIDs(std::vector<std::uint32_t>& out) const;

    // A new call on an appearance: the first line on it takes the call; always told.
    void OnNewCall(const std::string& appearanceName, std::uint32_t callId, std::uint8_t phoneCallState);
    // Every line with the call forgets it; the next busy-lamp record sets the state, so nobody is
    // told now.
    void OnCallEnded(std::uint32_t callId);
    // A call's state on an appearance: the first line on it follows; told on a change.
    void OnCallState(const std::string& appearanceName, std::uint8_t phoneCallState);
    // Each record to the line of its node id; told on a change.
    void UpdateBLFNodes(const OutsideLineBLFVec& records);

    // A viewer stands once however often it is added.
    void AddViewer(LinesViewer* viewer) { model_.AddViewer(viewer); }
    void RemoveViewer(LinesViewer* viewer) { model_.RemoveViewer(viewer); }

private:
    OutsideLine* FirstOnAppearance(const std::string& appearanceName) const;

    NodeModel<OutsideLine, LinesViewer> model_;
};
