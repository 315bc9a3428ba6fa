/*
 * Holds the appearance and display name of one own-phone call appearance, and creates a call by
 * dialing that appearance under a fresh call id from the phone control.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"

#include <utility>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

StationCallApp::StationCallApp(std::string appearance, std::string name)
    : appearance_(std::move(appearance)), name_(std::move(name))
{
}

bool StationCallApp::CreateCall()
{
    std::string text = "CreateCall callApp[" + appearance_ + "]";
    if (CanCreateCall()) {
        const std::uint8_t result =
            phoneControl_->DialCallAppearance(phoneControl_->NewCallId(), appearance_.c_str(), "", false, "", false);
        if (result == pcpValue(PCPCommandResult::Success)) {
            return true;
        }
        // Any other result is named after normalizing it, and both failure paths end in the one
        // error log line below.
        text += " FAILED --";
        text += commandResultName(normalizeCommandResult(result));
    } else {
        text += " FAILED -- unable to create call on call appearance";
    }
    AppLogger log;
    log.Error("CallAppID", "%s\n", text.c_str());
    return false;
}
