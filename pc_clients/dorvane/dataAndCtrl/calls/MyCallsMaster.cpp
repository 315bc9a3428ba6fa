/*
 * Keeps the list of own calls from two sources: the phone link's reports of calls on the own
 * phone, found by call id among non-parked calls, and busy-lamp field orbit nodes holding calls
 * parked from an own extension, found by orbit id. Viewers hear of each call added, changed or
 * removed, and removal destroys the call. History lines left open by an earlier run are loaded at
 * construction and handed to new calls that match them, until PhoneCallsHeard drops the rest.
 * Clear writes the lines of calls still open back to the data folder.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/NotifyViewers.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "pc_clients/dorvane/server/CfgRecords.h"

namespace {

constexpr const char* kLogSource = "MyCall";

// Orbit node states of the busy-lamp field.
constexpr std::uint32_t kOrbitIdle = 0;
constexpr std::uint32_t kOrbitHoldsCall = 3;
constexpr std::uint32_t kOrbitOutOfService = 4;

// An empty folder, which is also what a thrown AppError gives, turns off both loading and saving
// of the lines left open.
std::string DataFolder()
{
    try {
        std::string folder;
        AppDataDir::Get().GetPath(folder);
        return folder;
    } catch (const AppError&) {
        return {};
    }
}

// The extension as a decimal number read like atol (leading blanks and a sign, up to the first
// non-digit), or nothing when the text holds no digits: such an appearance names no extension.
std::optional<std::int32_t> ExtensionNumber(const std::string& text)
{
    // Blanks are skipped here so that end == begin means no digits at all. Examples: "  -12ab"
    // gives -12, "abc" and "" give nothing, and a value past the 32-bit range is clamped to its
    // limit.
    const char* begin = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

MyCallsMaster::MyCallsMaster(MyCall::Clocks clocks) : clocks_(std::move(clocks)), dataFolder_(DataFolder())
{
    // Without a data folder, no left-open lines are loaded and leftOpen_ stays empty.
    if (!dataFolder_.empty())
        leftOpen_ = LoadHistOpenCalls(dataFolder_, clocks_.calendar());
    StationAppearanceConfig station;
    StationConfig()->GetStationAppearanceConfig(station);
    for (const CallAppearanceDesc& appearance : station.callAppearances) {
        // Only named appearances count; each one that names an extension adds it to
        // ownExtensions_, which decides which parked calls are the user's.
        if (appearance.appearanceName.empty()) {
            continue;
        }
        if (const auto number = ExtensionNumber(appearance.extension)) {
            ownExtensions_.push_back(*number);
        } else {
            AppLogger log;
            log.Debug(kLogSource, "MyCallsMaster::MyCallsMaster(): call appearance %s names no extension\n",
                      appearance.appearanceName.c_str());
        }
    }
}

MyCallsMaster::~MyCallsMaster()
{
    // Destruction runs Clear, so remaining calls are finished and the lines of those still open
    // are saved for the next run.
    RunDestructorStep([this] { Clear(); });
}

void MyCallsMaster::SetParkingOrbits(const std::vector<const CfgParkingOrbit*>& orbits)
{
    // Replaces the orbit map and skips null entries; parked calls are listed only for orbits in
    // this map.
    orbitNumbers_.clear();
    for (const CfgParkingOrbit* orbit : orbits) {
        if (orbit != nullptr) {
            orbitNumbers_.emplace(orbit->id, orbit->number);
        }
    }
}

void MyCallsMaster::NewCall(const MyCall::PhoneCallReport& report)
{
    // A repeated report for a listed call updates that call instead of adding a second one with
    // the same id.
    if (MyCall* listed = FindCall(report.callId)) {
        AppLogger log;
        log.Debug(kLogSource, "MyCallsMaster::NewCall() call with callID %d already listed -- updated\n",
                  static_cast<int>(report.callId));
        listed->SetCallerID(report.appearanceId, report.callerName, report.callerNumber);
        listed->SetState(report.appearanceId, report.state, report.mark);
        NotifyCallChanged(*listed);
        return;
    }
    auto call = std::make_unique<MyCall>(report, callback_, clocks_);
    // A matching left-open line is handed to the new call before viewers hear of it, so the call's
    // dates come from that line from the start.
    if (const auto line = TakeLineLeftOpen(*call)) {
        AppLogger log;
        log.Debug(kLogSource, "MyCallsMaster::NewCall() call with callID %d continues history record %d\n",
                  static_cast<int>(report.callId), static_cast<int>(line->recordId));
        call->ContinueHistoryLine(*line);
    }
    AddCall(std::move(call));
}

std::optional<HistOpenCall> MyCallsMaster::TakeLineLeftOpen(const MyCall& call)
{
    // The phone's call ids may come round again (after a restart of the phone): the start tells
    // the call that was left open from a later one with its id.
    const auto line = std::find_if(leftOpen_.begin(), leftOpen_.end(), [&](const HistOpenCall& open) {
        return open.callId == call.GetCallId() &&
               std::abs(open.start - call.GetCreatedDate()) <= kOpenCallSameStartSeconds;
    });
    if (line == leftOpen_.end())
        return std::nullopt;
    // The line is copied out and erased, so each left-open line continues at most one call.
    const HistOpenCall taken = *line;
    leftOpen_.erase(line);
    return taken;
}

void MyCallsMaster::PhoneCallsHeard()
{
    // Once the phone's own list is heard, any line not yet taken belongs to a call that has ended,
    // so it is dropped and Clear will not pass it on.
    if (!leftOpen_.empty()) {
        AppLogger log;
        log.Debug(kLogSource, "MyCallsMaster::PhoneCallsHeard() %zu call(s) left at the phone have ended since\n",
                  leftOpen_.size());
    }
    leftOpen_.clear();
}

// An unknown id gives the end position, which EraseCall ignores.
void MyCallsMaster::CallEnded(std::uint32_t callId) { EraseCall(FindPosition(callId)); }

void MyCallsMaster::UpdateCallerID(std::uint32_t callId, const std::string& appearanceId, const std::string& callerName,
                                   const std::string& callerNumber)
{
    MyCall* call = FindUpdatedCall(callId, "UpdateCallerID");
    if (call == nullptr) {
        return;
    }
    call->SetCallerID(appearanceId, callerName, callerNumber);
    NotifyCallChanged(*call);
}

void MyCallsMaster::UpdateCallState(std::uint32_t callId, const std::string& appearanceId, std::uint8_t state,
                                    std::int64_t mark)
{
    MyCall* call = FindUpdatedCall(callId, "UpdateCallState");
    if (call == nullptr) {
        return;
    }
    call->SetState(appearanceId, state, mark);
    NotifyCallChanged(*call);
}

void MyCallsMaster::UpdateBLFNodes(const BLFNodeInfo& node)
{
    const auto parked = FindParkedPosition(node.GetNodeId());
    // An idle or out-of-service orbit drops its parked call. An orbit holding a call lists it only
    // when an own extension parked it, and otherwise drops any call already listed for it.
    switch (node.GetState()) {
    case kOrbitIdle:
    case kOrbitOutOfService:
        EraseCall(parked);
        break;
    case kOrbitHoldsCall:
        if (IsOwnExtension(node.GetTag7())) {
            ParkedCallReported(parked, node);
        } else {
            EraseCall(parked);
        }
        break;
    default:
        break;
    }
}

void MyCallsMaster::ParkedCallReported(CallList::iterator parked, const BLFNodeInfo& node)
{
    const std::string number(node.GetText1());
    const std::string name(node.GetText2());
    // A listed parked call only has its caller texts refreshed: an empty text in the node keeps
    // the known one, and a node with both texts empty changes nothing.
    if (parked != calls_.end()) {
        MyCall& call = **parked;
        if (number.empty() && name.empty()) {
            return;
        }
        call.SetCallerID(call.GetAppearanceId(), name.empty() ? call.GetCallerName() : name,
                         number.empty() ? call.GetCallerNumber() : number);
        NotifyCallChanged(call);
        return;
    }
    const auto orbit = orbitNumbers_.find(node.GetNodeId());
    // An orbit missing from SetParkingOrbits' map has no number for Answer to dial, so its call is
    // not listed.
    if (orbit == orbitNumbers_.end()) {
        return;
    }
    // Without a park time (0) the call counts from now, on the boot clock.
    AddCall(
        std::make_unique<MyCall>(node.GetNodeId(), orbit->second, name, number, std::int64_t{node.GetTag8()}, clocks_));
}

void MyCallsMaster::StopFailedRecording(std::uint32_t callId)
{
    MyCall* call = FindCall(callId);
    // The call is looked up by the id in the report and is stopped only if it is still recording.
    if (call != nullptr && call->CanRecordOff()) {
        call->RecordOff();
    }
}

void MyCallsMaster::Clear()
{
    std::vector<HistOpenCall> open;
    while (!calls_.empty()) {
        // Viewers hear of the removal before Finish, while the call is intact; a call whose Finish
        // returns a record id has its line kept for the next run.
        MyCall& call = *calls_.front();
        NotifyViewers(viewers_, &MyCallsViewer::CallRemoved, call);
        if (const auto recordId = call.Finish())
            open.push_back(call.LeftOpen(*recordId));
        calls_.pop_front();
    }
    // Without the phone's word this run cannot tell which remembered call has ended: it passes them
    // on. One whose id the phone now gives a listed call cannot be there beside it.
    for (const HistOpenCall& remembered : leftOpen_) {
        // Example: a remembered line with call id 5 is dropped when open already holds a line for
        // a listed call with id 5, or one with the same record id.
        if (std::none_of(open.begin(), open.end(), [&](const HistOpenCall& listed) {
                return listed.callId == remembered.callId || listed.recordId == remembered.recordId;
            }))
            open.push_back(remembered);
    }
    leftOpen_ = open;
    // Nothing is written without a data folder, or when the list equals the last one saved.
    if (dataFolder_.empty() || open == leftOpenSaved_)
        return;
    // leftOpenSaved_ changes only on a successful save, so a failed save is tried again at the
    // next Clear.
    if (SaveHistOpenCalls(dataFolder_, open))
        leftOpenSaved_ = open;
}

void MyCallsMaster::AddViewer(MyCallsViewer* viewer)
{
    if (viewer != nullptr) {
        viewers_.push_back(viewer);
    }
}

// std::erase removes every copy of the viewer, however often it was added.
void MyCallsMaster::RemoveViewer(MyCallsViewer* viewer) { std::erase(viewers_, viewer); }

MyCall* MyCallsMaster::FindCall(std::uint32_t callId)
{
    const auto position = FindPosition(callId);
    return position == calls_.end() ? nullptr : position->get();
}

MyCall* MyCallsMaster::FindUpdatedCall(std::uint32_t callId, const char* operation)
{
    MyCall* call = FindCall(callId);
    if (call == nullptr) {
        AppLogger log;
        log.Debug(kLogSource, "MyCallsMaster::%s() failed to find my call with callID %d\n", operation,
                  static_cast<int>(callId));
    }
    return call;
}

MyCall* MyCallsMaster::FindParkedCall(std::uint32_t orbitId)
{
    const auto position = FindParkedPosition(orbitId);
    return position == calls_.end() ? nullptr : position->get();
}

bool MyCallsMaster::IsOwnExtension(std::uint32_t number) const
{
    // A node that names no parker (0) is nobody's own park.
    return number != 0 && std::find(ownExtensions_.begin(), ownExtensions_.end(), static_cast<std::int64_t>(number)) !=
                              ownExtensions_.end();
}

MyCallsMaster::CallList::iterator MyCallsMaster::FindPosition(std::uint32_t callId)
{
    return std::find_if(calls_.begin(), calls_.end(), [callId](const std::unique_ptr<MyCall>& call) {
        // Parked calls are skipped, so a phone call id never matches an orbit's call; those calls
        // are found by orbit id below.
        return !call->IsParked() && call->GetCallId() == callId;
    });
}

MyCallsMaster::CallList::iterator MyCallsMaster::FindParkedPosition(std::uint32_t orbitId)
{
    return std::find_if(calls_.begin(), calls_.end(), [orbitId](const std::unique_ptr<MyCall>& call) {
        return call->IsParked() && call->GetOrbitId() == orbitId;
    });
}

void MyCallsMaster::EraseCall(CallList::iterator position)
{
    if (position == calls_.end()) {
        return;
    }
    // Viewers hear before the erase, while the call still exists; erasing destroys it, and its
    // destructor finishes it.
    NotifyViewers(viewers_, &MyCallsViewer::CallRemoved, **position);
    calls_.erase(position);
}

void MyCallsMaster::AddCall(std::unique_ptr<MyCall> call)
{
    calls_.push_back(std::move(call));
    // The call is already in the list when viewers hear of it.
    NotifyViewers(viewers_, &MyCallsViewer::CallAdded, *calls_.back());
}

void MyCallsMaster::NotifyCallChanged(MyCall& call) { NotifyViewers(viewers_, &MyCallsViewer::CallChanged, call); }
