#include "pc_clients/dorvane/dataAndCtrl/directory/ElementSupport.h"

#include <algorithm>
#include <cctype>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

namespace {

template <typename Convert>
int CompareConverted(const std::string& a, const std::string& b, Convert convert)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int left = convert(static_cast<unsigned char>(a[i]));
        const int right = convert(static_cast<unsigned char>(b[i]));
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    // Only ASCII letters change case, whatever the locale says of other bytes.
    return CompareConverted(a, b, [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : int(c); });
}

int CompareBytes(const std::string& a, const std::string& b)
{
    return CompareConverted(a, b, [](unsigned char c) { return int(c); });
}

std::uint8_t DialOnAppearance(PhoneControl& phoneControl, const std::string& appearance, const std::string& digits,
                              bool intercom)
{
    return phoneControl->DialCallAppearance(phoneControl->NewCallId(), appearance.c_str(), digits.c_str(), intercom,
                                            "", false);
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
