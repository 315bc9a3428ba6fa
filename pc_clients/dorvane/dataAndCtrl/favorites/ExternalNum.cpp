/*
 * The number stays as entered, and the dial string is built on each use by putting the line-access
 * plan, read once at construction, in front of it. Dialling, the dial number and the
 * blind-transfer string all use that string.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/ExternalNum.h"

#include <utility>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ElementSupport.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

constexpr const char* kLogSource = "ExternalNum";

// Empty without a loaded configuration: the number is then dialled as entered.
std::string LineAccessPlan()
{
    std::string plan;
    ServerConfig config;
    config->GetLineAccessPlan(plan);
    return plan;
}

}  // namespace

ExternalNum::ExternalNum(std::string description, std::string number)
    : number_(std::move(number)),
      description_(std::move(description)),
      ownAppearance_(std::make_unique<StationCallApp>(OwnAppearanceName(), "")),
      favInfo_(DisplayText().GetText("EXNUM_FavInfo")),
      lineAccessPlan_(LineAccessPlan())
{
}

ExternalNum::~ExternalNum() = default;

// With a plan of "9" and a number of "0123456", this gives "90123456".
std::string ExternalNum::DialString() const { return lineAccessPlan_ + number_; }

std::string ExternalNum::GetDescription() const { return "number[" + number_ + "]"; }

std::string ExternalNum::GetBlindXfrDialString() const
{
    // The blind-transfer target carries the line-access plan too.
    std::string dialString;
    GetDialNumber(dialString);
    return dialString;
}

bool ExternalNum::GetDialNumber(std::string& number) const
{
    number = DialString();
    return true;
}

bool ExternalNum::DialNumber(CommandParam& callAppearance)
{
    return DialElementNumber(phoneControl_, kLogSource, GetDescription(), callAppearance, CanDialNumber(),
                             DialString());
}

bool ExternalNum::PerformDefaultAction()
{
    // CanDialNumber is always true here, so only the dial itself can fail and be logged.
    if (!DialNumber(*ownAppearance_)) {
        return LogFailure(kLogSource,
                          "PerformDefaultAction " + GetDescription() + " FAILED -- underlying dial commmand failed.");
    }
    return true;
}
