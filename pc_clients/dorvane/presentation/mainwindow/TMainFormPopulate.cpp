// Filling the models from the server configuration and the local stores, and registering with
// the busy-lamp client every node whose state the window shows.
#include <QMessageBox>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "pc_clients/dorvane/presentation/dialogs/TCallRecOptsForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/FavsSetAsideNotice.h"
#include "pc_clients/dorvane/presentation/mainwindow/MainFormLayout.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/WindowNotice.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

constexpr const char* kLogSource = "Main";

// Logs the line and gives false.
bool failed(const char* line)
{
    // The line is passed as an argument to "%s", so a percent sign in it is never read as a format
    // directive.
    AppLogger().Error(kLogSource, "%s", line);
    return false;
}

}  // namespace

void TMainForm::checkCallRecFolder()
{
    const std::string folder = CallRecOpts()->GetAudioFileFolderPath();
    // When the folder cannot be ensured, the recording options form opens, marked as opened after
    // an error, as a child of this window.
    if (EnsureRecordingFolder(folder))
        return;
    auto* options = new TCallRecOptsForm(this);
    options->SetOpenedAfterError();
    openChild(options);
}

void TMainForm::warnBusyLampsWithoutKey()
{
    AppLogger().Warn(kLogSource, "TMainForm::startBLFListening(): no valid BLF SiteKey -- busy lamps will not show\n");
    const DisplayText texts;
    openChild(MakeWindowNotice(this, QMessageBox::Warning, texts.GetText("MNFRM_ErrorCaption"),
                               texts.GetText("MNFRM_BlfKeyInvalid"), "BlfKeyInvalidBox"));
}

// Reads the address, port and secure mode in that order; the first read that fails logs its line
// and returns false before any listener or manager exists.
bool TMainForm::startBLFListening()
{
    ServerConfig config;
    std::string address;
    if (!config->GetServerAddress(address))
        return failed("TMainForm::startBLFListening(): Unable to get Server IP Address\n");
    std::int32_t port = 0;
    if (!config->GetBLFPort(port))
        return failed("TMainForm::startBLFListening(): Unable to get BLF Port\n");
    bool secure = false;
    if (!config->GetBLFSecure(secure))
        return failed("TMainForm::startBLFListening(): Unable to get BLF Secure Mode\n");
    // A server key that did not read does not stop the window: only secured busy lamps need it,
    // and without it they will not show, which the user is told.
    SiteKey key;
    // The key is read whatever the mode, but the warning appears only when the read failed and
    // busy lamps are secure; the listener gets the key either way.
    if (!config->GetBLFSiteKey(key) && secure)
        warnBusyLampsWithoutKey();
    // The manager is made before the listener because the listener is given its raw pointer.
    blfCallbacks_ = std::make_unique<BLFNCListenerCBMgr>(Handle());
    blfListener_ = std::make_unique<BLFNCListener>(address, static_cast<std::uint16_t>(port), secure, key,
                                                   blfCallbacks_.get(), noBlfSockReuse_);
    return true;
}

// blfListener_ is used without a check, so startBLFListening must have succeeded before any
// populate method that registers nodes.
void TMainForm::addNodes(const std::vector<std::uint32_t>& nodeIds)
{
    for (const std::uint32_t id : nodeIds)
        blfListener_->AddNode(id);
}

bool TMainForm::populateExts()
{
    ServerConfig config;
    PhoneExtsMaster::HandsetList handsets;
    // All four lists are read before any node is added, so a failure leaves both the listener and
    // the model untouched.
    if (!config->GetHandsets(handsets))
        return failed("TMainForm::populateExts(): Unable to get handsets\n");
    PhoneExtsMaster::HDHandsetList hdHandsets;
    if (!config->GetHDHandsets(hdHandsets))
        return failed("TMainForm::populateExts(): Unable to get hdHandsets\n");
    PhoneExtsMaster::ExtensionList extensions;
    if (!config->GetExtensions(extensions))
        return failed("TMainForm::populateExts(): Unable to get extensions\n");
    PhoneExtsMaster::SpeedDialList speedDials;
    if (!config->GetSpeedDials(speedDials))
        return failed("TMainForm::populateExts(): Unable to get speed dials\n");
    for (const CfgHandset* handset : handsets) {
        // Only handsets marked as tracked are registered for busy lamps; all of them still go to
        // the model.
        if (handset->blfTracked)
            blfListener_->AddNode(handset->id);
    }
    phoneExts_.Populate(handsets, hdHandsets, extensions, speedDials);
    return true;
}

bool TMainForm::populateOutsideLines(bool& hasOutsideLines)
{
    // Set to false first, so a failure or a station with no line appearances leaves the caller's
    // flag false.
    hasOutsideLines = false;
    std::vector<const CfgOutsideLine*> outsideLines;
    if (!ServerConfig()->GetOutsideLines(outsideLines))
        return failed("TMainForm::populateOutsideLines(): Unable to get outsideLines\n");
    StationAppearanceConfig station;
    StationConfig()->GetStationAppearanceConfig(station);
    // A station with no line appearances returns true, and the outside-lines area stays as it was.
    if (station.lineAppearances.empty())
        return true;
    layoutControl_->ShowOutsideLines(true);
    for (const LineAppearanceDesc& line : station.lineAppearances)
        lineAppearanceNames_.push_back(line.appearanceName);
    lines_.Populate(outsideLines, station.lineAppearances);
    std::vector<std::uint32_t> nodeIds;
    // Node ids come from the line model after it is populated, so only the lines it kept are
    // registered.
    lines_.GetBLFNodeIDs(nodeIds);
    addNodes(nodeIds);
    hasOutsideLines = true;
    return true;
}

bool TMainForm::populatePkgOrbits()
{
    std::vector<const CfgParkingOrbit*> orbits;
    if (!ServerConfig()->GetParkingOrbits(orbits))
        return failed("TMainForm::populatePkgOrbits(): Unable to get parking orbits\n");
    // Each orbit is registered, then the same list goes to both my calls and the parking-orbit
    // model.
    for (const CfgParkingOrbit* orbit : orbits)
        blfListener_->AddNode(orbit->id);
    myCalls_.SetParkingOrbits(orbits);
    pkgOrbs_.Populate(orbits);
    return true;
}

bool TMainForm::populateAutoAtts()
{
    std::vector<const CfgAutoAttendant*> attendants;
    if (!ServerConfig()->GetAutoAttendants(attendants))
        return failed("TMainForm::populateAutoAtts(): Unable to get auto attendants\n");
    // Auto attendants register no busy-lamp nodes.
    autoAtts_.Populate(attendants);
    return true;
}

bool TMainForm::populateCallQs()
{
    std::vector<const CfgCallQueue*> queues;
    if (!ServerConfig()->GetCallQueues(queues))
        return failed("TMainForm::populateCallQs(): Unable to get call queues\n");
    for (const CfgCallQueue* queue : queues)
        blfListener_->AddNode(queue->id);
    callQs_.Populate(queues);
    return true;
}

bool TMainForm::populateCallMons()
{
    std::vector<const CfgCallMonitor*> monitors;
    if (!ServerConfig()->GetCallMonitors(monitors))
        return failed("TMainForm::populateCallMons(): Unable to get call monitors\n");
    for (const CfgCallMonitor* monitor : monitors)
        blfListener_->AddNode(monitor->id);
    callMons_.Populate(monitors);
    return true;
}

bool TMainForm::populateHistCalls()
{
    std::vector<HCStore::HCall> records;
    // Gives true in every case; whatever the store returns is shown as it is.
    HistCallsStore()->GetAll(records);
    histCalls_.Populate(records);
    return true;
}

bool TMainForm::populateFavs()
{
    const bool refreshed = favs_.Refresh();
    // A failed refresh is logged, but a set-aside notice is still shown, and the result of the
    // refresh is what the method returns.
    if (!refreshed)
        failed("TMainForm::populateFavs(): Unable to obtain favorites\n");
    const std::string& setAside = favs_.GetSetAsidePath();
    if (!setAside.empty())
        ShowFavsSetAsideNotice(*this, setAside);
    return refreshed;
}

bool TMainForm::populateACDs()
{
    std::vector<std::uint32_t> nodeIds;
    if (!ServerConfig()->GetAcdBlfNodes(nodeIds))
        return failed("TMainForm::populateACDs(): Unable to get ACDs\n");
    // Nodes are registered before the queue status is read, so if that read fails they stay
    // registered while the models stay unfilled.
    addNodes(nodeIds);
    std::vector<const AqsQueueStatus*> status;
    ACDQueueStatus acdStatus;
    if (!acdStatus->GetQueueStatus(status))
        return failed("TMainForm::populateACDs(): Unable to get the ACD queue status\n");
    // The same status list fills the agents model and updates the call queues.
    acdAgents_.Populate(status);
    callQs_.UpdateQueueStatus(status);
    return true;
}

void TMainForm::loadLayoutSettings(bool hasOutsideLines) { layoutControl_->LoadSettings(hasOutsideLines); }
// Loading takes the flag as an argument, while saving uses the hasOutsideLines_ member.
void TMainForm::saveLayoutSettings() { layoutControl_->SaveSettings(hasOutsideLines_); }
