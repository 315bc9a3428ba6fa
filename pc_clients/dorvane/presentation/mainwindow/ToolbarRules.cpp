/*
 * Pure helpers for the main window's toolbar. IsButtonEnabled turns the commander's command mask
 * into button states. MakeStationCallApps and MakePagingZones build the sorted Dial and Page menu
 * items, and DefaultPagingZoneIndex finds the plan's zone in that sorted list. No function keeps
 * state between calls.
 */
#include "pc_clients/dorvane/presentation/mainwindow/ToolbarRules.h"

#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/calls/PagingZone.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

bool IsButtonEnabled(MaskButton button, std::uint32_t mask, bool recordAllowed)
{
    switch (button) {
    case MaskButton::Answer:
        return (mask & kCmdrAnswer) != 0;
    case MaskButton::Release:
        return (mask & kCmdrEnd) != 0;
    case MaskButton::HoldResume:
        // Any one of the three hold and resume bits enables the single button.
        return (mask & (kCmdrHold | kCmdrResume | kCmdrHoldOrResume)) != 0;
    case MaskButton::Park:
        return (mask & kCmdrPark) != 0;
    case MaskButton::Xfr:
        return (mask & kCmdrTransfer) != 0;
    case MaskButton::XfrToVmail:
        return (mask & kCmdrTransferToVoicemail) != 0;
    case MaskButton::CancelXfr:
        return (mask & kCmdrCancelTransfer) != 0;
    case MaskButton::DSS:
        return (mask & kCmdrIntercom) != 0;
    case MaskButton::Record:
        // Record needs both conditions: with recordAllowed false, the mask is not consulted.
        return recordAllowed && (mask & (kCmdrStartRecordCall | kCmdrStopRecordCall | kCmdrStartOrStopRecordCall)) != 0;
    }
    // Reached only for a value outside the enumerators, which is treated as disabled.
    return false;
}

std::vector<std::unique_ptr<StationCallApp>> MakeStationCallApps(const std::string& ownAppearance,
                                                                 const CallAppearVec& appearances)
{
    std::string ownName;
    std::vector<std::unique_ptr<StationCallApp>> apps;
    for (const CallAppearanceDesc& appearance : appearances) {
        // If several appearances carry the own id, the last one's label wins; if none does, the
        // name stays empty.
        if (appearance.appearanceName == ownAppearance)
            ownName = appearance.label;
        else
            apps.push_back(std::make_unique<StationCallApp>(appearance.appearanceName, appearance.label));
    }
    // The stable sort keeps equal names in configuration order. Example: appearances (B, "Zed"),
    // (own, "Me"), (A, "Amy") end as Me, Amy, Zed.
    std::stable_sort(apps.begin(), apps.end(),
                     [](const auto& a, const auto& b) { return StationCallApp::LessByName(*a, *b); });
    // Inserted after sorting, so the own entry stays first whatever its name.
    apps.insert(apps.begin(), std::make_unique<StationCallApp>(ownAppearance, ownName));
    return apps;
}

std::vector<std::unique_ptr<PagingZone>> MakePagingZones(const std::vector<const CfgPagingZone*>& zones)
{
    std::vector<std::unique_ptr<PagingZone>> made;
    // Every pointer in zones is dereferenced, so none may be null.
    for (const CfgPagingZone* zone : zones)
        made.push_back(std::make_unique<PagingZone>(zone->name, zone->dialString));
    std::stable_sort(made.begin(), made.end(),
                     [](const auto& a, const auto& b) { return PagingZone::LessByDialString(*a, *b); });
    return made;
}

int DefaultPagingZoneIndex(const std::vector<std::unique_ptr<PagingZone>>& zones, const std::string& plan)
{
    // The index is a position in the list as given, so after MakePagingZones it counts in
    // dial-string order.
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (zones[i]->GetDialString() == plan)
            return static_cast<int>(i);
    }
    return -1;
}

std::string EscapeMenuCaption(const std::string& caption)
{
    std::string escaped;
    for (const char c : caption) {
        escaped += c;
        // Example: "R&D" becomes "R&&D".
        if (c == '&')
            escaped += '&';
    }
    return escaped;
}
