/*
 * Builds the outside lines by matching the phone's line appearances against the configured outside
 * lines, and holds them in a NodeModel keyed by busy-lamp node id. It routes the phone's call
 * events, by appearance name or call id, and busy-lamp records, by node id, to those lines. The
 * viewers are told through the model when a line changes. Events by appearance name reach only the
 * first line on that appearance in node-id order.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/LinesMaster.h"

#include <cstring>
#include <memory>

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

bool EqualsCStr(const std::string& text, const char* cString)
{
    // A null C string counts as length 0, and memcmp is skipped at length 0, so the null pointer
    // is never passed to it.
    const std::size_t length = cString != nullptr ? std::strlen(cString) : 0;
    return text.size() == length && (length == 0 || std::memcmp(text.data(), cString, length) == 0);
}

LinesMaster::LinesMaster() : model_(&LinesViewer::LinesChanged, &LinesViewer::LineChanged) {}

LinesMaster::~LinesMaster()
{
    RunDestructorStep([this] { Clear(); });
}

void LinesMaster::Populate(const std::vector<const CfgOutsideLine*>& outsideLines, const LineAppearVec& appearances)
{
    if (appearances.empty()) {
        return;
    }
    NodeModel<OutsideLine, LinesViewer>::Elements lines;
    for (const LineAppearanceDesc& appearance : appearances) {
        for (const CfgOutsideLine* configured : outsideLines) {
            // The break stops at the first configured line with the appearance's name, so later
            // configured lines of that name are not used. The contains check drops a second
            // appearance that maps to the same id, which keeps the first appearance's names and
            // ringing flag.
            if (EqualsCStr(configured->appearanceName, appearance.appearanceName.c_str())) {
                if (!lines.contains(configured->id)) {
                    lines.emplace(configured->id,
                                  std::make_unique<OutsideLine>(appearance.appearanceName, appearance.lineName,
                                                                appearance.ringing));
                }
                break;
            }
        }
    }
    model_.Replace(std::move(lines));
}

void LinesMaster::GetBLFNodeIDs(std::vector<std::uint32_t>& out) const
{
    out.clear();
    for (const auto& [nodeId, line] : model_.All()) {
        out.push_back(nodeId);
    }
}

OutsideLine* LinesMaster::FirstOnAppearance(const std::string& appearanceName) const
{
    for (const auto& [nodeId, line] : model_.All()) {
        if (line->GetAppearanceName() == appearanceName) {
            return line.get();
        }
    }
    return nullptr;
}

void LinesMaster::OnNewCall(const std::string& appearanceName, std::uint32_t callId, std::uint8_t phoneCallState)
{
    if (OutsideLine* line = FirstOnAppearance(appearanceName)) {
        line->SetCall(callId, phoneCallState);
        model_.NotifyElementChanged(line);
    }
}

void LinesMaster::OnCallEnded(std::uint32_t callId)
{
    for (const auto& [nodeId, line] : model_.All()) {
        if (line->GetCallId() == callId) {
            line->ClearCall();
        }
    }
}

void LinesMaster::OnCallState(const std::string& appearanceName, std::uint8_t phoneCallState)
{
    OutsideLine* line = FirstOnAppearance(appearanceName);
    if (line != nullptr && line->UpdateCallState(phoneCallState)) {
        model_.NotifyElementChanged(line);
    }
}

void LinesMaster::UpdateBLFNodes(const OutsideLineBLFVec& records)
{
    // UpdateBLF reports whether the state or the texts changed, and the model tells the viewers
    // only then.
    model_.UpdateNodes(records, [](OutsideLine& line, const OutsideLineBLF& record) { return line.UpdateBLF(record); });
}
