/*
 * Holds a zone's name and dial string, and dials that string from the own phone's appearance
 * through the phone control, logging a refusal once.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/PagingZone.h"

#include <utility>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"

PagingZone::PagingZone(std::string name, std::string dialString)
    : name_(std::move(name)), dialString_(std::move(dialString))
{
}

bool PagingZone::Dial()
{
    // The configuration object lives in its own block, so it is gone before the phone control is
    // used.
    PhoneDesc ownPhone;
    {
        StationConfig config;
        config->GetPhoneDesc(ownPhone);
    }
    PhoneControl phoneControl;
    const std::uint8_t result = phoneControl->DialCallAppearance(
        phoneControl->NewCallId(), ownPhone.appearanceName.c_str(), dialString_.c_str(), false, "", false);
    // Only the success code counts; any other result gives one error line and false.
    if (result != pcpValue(PCPCommandResult::Success)) {
        AppLogger log;
        log.Error("PagingZone", "PagingZone::Dial() DialCallAppearance() failed\n");
        return false;
    }
    return true;
}
