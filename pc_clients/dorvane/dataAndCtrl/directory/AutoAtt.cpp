/*
 * Dials an auto attendant's fixed number. The default action dials it on an own-phone appearance
 * that each instance, copies included, creates for itself, and DialNumber dials it on the
 * appearance it is given. Log lines name the element by its description.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"

#include <utility>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ElementSupport.h"

namespace {
constexpr const char* kLogSource = "AutoAtt";
}

// The favourite text is read from the display texts once, here.
AutoAtt::AutoAtt(std::string name, std::string number)
    : number_(std::move(number)),
      name_(std::move(name)),
      ownAppearance_(std::make_unique<StationCallApp>(OwnAppearanceName(), "")),
      favInfo_(DisplayText().GetText("AUTOATT_FavInfo"))
{
}

AutoAtt::AutoAtt(const AutoAtt& other)
    : CommandParam(other),
      Fav(other),
      number_(other.number_),
      name_(other.name_),
      ownAppearance_(std::make_unique<StationCallApp>(OwnAppearanceName(), "")),
      favInfo_(other.favInfo_)
{
}

AutoAtt::~AutoAtt() = default;

std::string AutoAtt::GetDescription() const { return "extension[" + number_ + "]"; }

bool AutoAtt::DialNumber(CommandParam& callAppearance)
{
    // CanDialNumber always returns true for this class, so the dial helper is always told the
    // element can dial.
    return DialElementNumber(phoneControl_, kLogSource, GetDescription(), callAppearance, CanDialNumber(), number_);
}

bool AutoAtt::GetDialNumber(std::string& number) const
{
    number = number_;
    return true;
}

bool AutoAtt::PerformDefaultAction()
{
    if (!DialNumber(*ownAppearance_)) {
        // On failure the result is whatever LogFailure returns for the logged line.
        return LogFailure(kLogSource,
                          "PerformDefaultAction " + GetDescription() + " FAILED -- underlying dial commmand failed.");
    }
    return true;
}

// In byte order "9" sorts after "123", because '9' is above '1'.
bool AutoAtt::LessByNumber(const AutoAtt* a, const AutoAtt* b) { return CompareBytes(a->number_, b->number_) < 0; }
bool AutoAtt::GreaterByNumber(const AutoAtt* a, const AutoAtt* b) { return CompareBytes(a->number_, b->number_) > 0; }
bool AutoAtt::LessByName(const AutoAtt* a, const AutoAtt* b) { return CompareIgnoringCase(a->name_, b->name_) < 0; }
bool AutoAtt::GreaterByName(const AutoAtt* a, const AutoAtt* b) { return CompareIgnoringCase(a->name_, b->name_) > 0; }
