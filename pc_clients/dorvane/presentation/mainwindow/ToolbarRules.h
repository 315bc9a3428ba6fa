#pragma once
// The toolbar's rules that need no window: which buttons the commander's available-command mask
// enables, the order of the Dial and Page menus, the default paging zone, and menu captions.
// Any thread; no state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/phonectl/StationConfigTypes.h"

class PagingZone;
class StationCallApp;
struct CfgPagingZone;

// The toolbar buttons that follow the mask, in toolbar order.
enum class MaskButton { Answer, Release, HoldResume, Park, Xfr, XfrToVmail, CancelXfr, DSS, Record };
inline constexpr MaskButton kMaskButtons[] = {MaskButton::Answer,    MaskButton::Release, MaskButton::HoldResume,
                                              MaskButton::Park,      MaskButton::Xfr,     MaskButton::XfrToVmail,
                                              MaskButton::CancelXfr, MaskButton::DSS,     MaskButton::Record};

// Whether the button is enabled for the mask; Record also needs the server to allow recording.
bool IsButtonEnabled(MaskButton button, std::uint32_t mask, bool recordAllowed);

// The Dial menu: the own appearance first (its display name from the call appearance that carries
// the own id, empty when none does), then every other call appearance sorted by display name,
// byte by byte.
std::vector<std::unique_ptr<StationCallApp>> MakeStationCallApps(const std::string& ownAppearance,
                                                                 const CallAppearVec& appearances);

// The Page menu: one zone per configured zone (first text the dial string, second the name),
// sorted by dial string, byte by byte.
std::vector<std::unique_ptr<PagingZone>> MakePagingZones(const std::vector<const CfgPagingZone*>& zones);

// The index of the first zone whose dial string equals the plan exactly; -1 when none does.
int DefaultPagingZoneIndex(const std::vector<std::unique_ptr<PagingZone>>& zones, const std::string& plan);

// The caption with every "&" doubled, so that a menu shows it literally.
std::string EscapeMenuCaption(const std::string& caption);
