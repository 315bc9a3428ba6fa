/*
 * Gives the directory elements one shared dial and failure log. DialElementNumber writes an Error
 * line and returns false when the parameter is not a StationCallApp or the element is not
 * dialable. Otherwise it dials through DialOnAppearance and logs any result other than success.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/ElementSupport.h"

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

std::uint8_t DialOnAppearance(PhoneControl& phoneControl, const std::string& appearance, const std::string& digits,
                              bool intercom)
{
    // NewCallId is evaluated as an argument, so it is drawn before the dial runs and each dial
    // carries a fresh own call id.
    return phoneControl->DialCallAppearance(phoneControl->NewCallId(), appearance.c_str(), digits.c_str(), intercom, "",
                                            false);
}

std::string ResultFailure(std::uint8_t result)
{
    return std::string(" FAILED -- ") + commandResultName(normalizeCommandResult(result));
}

bool LogFailure(const char* source, const std::string& line)
{
    AppLogger log;
    log.Error(source, "%s\n", line.c_str());
    return false;
}

bool DialElementNumber(PhoneControl& phoneControl, const char* source, const std::string& description,
                       CommandParam& callAppearance, bool dialable, const std::string& digits)
{
    const std::string text = "DialNumber " + description;
    // The cast gives null for any other kind of command parameter, and that case is refused before
    // the dialable check is reached.
    const auto* appearance = dynamic_cast<const StationCallApp*>(&callAppearance);
    if (appearance == nullptr) {
        return LogFailure(source, text + " FAILED -- SAIDCmdParam not a StationCallApp");
    }
    if (!dialable) {
        return LogFailure(source, text + " FAILED -- not currently in a dialable state");
    }
    const std::uint8_t result = DialOnAppearance(phoneControl, appearance->GetAppearance(), digits, false);
    if (result != pcpValue(PCPCommandResult::Success)) {
        return LogFailure(source, text + ResultFailure(result));
    }
    return true;
}
