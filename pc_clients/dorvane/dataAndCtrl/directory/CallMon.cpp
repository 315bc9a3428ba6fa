/*
 * Implements a call monitor element: its dial strings, its pickup and dial commands, and the
 * waiting count taken from busy-lamp records. The constructor reads the server's pickup prefix
 * once and puts it in front of the number. Answer dials that string on the own appearance while
 * calls wait. PerformDefaultAction chooses between Answer and DialNumber by the waiting count that
 * UpdateBLF keeps, and a change of that count notifies the element's viewer.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMon.h"

#include <utility>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ElementSupport.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

constexpr const char* kLogSource = "CallMon";
// The node state in which calls wait at the monitor.
constexpr int kCallsWaiting = 1;

std::string PickupPrefix()
{
    // A configuration that is not loaded, or has no prefix, leaves the number alone.
    std::string prefix;
    ServerConfig config;
    config->GetCallPickupPrefixPlan(prefix);
    return prefix;
}

}  // namespace

// pickupDialString_ is built from number_ after number_ has been moved in, because members
// initialise in declaration order. Example: prefix "*8" and number "4100" give "*84100".
CallMon::CallMon(std::string name, std::string number)
    : number_(std::move(number)),
      name_(std::move(name)),
      pickupDialString_(PickupPrefix() + number_),
      ownAppearance_(std::make_unique<StationCallApp>(OwnAppearanceName(), "")),
      favInfo_(DisplayText().GetText("CALLMON_FavInfo"))
{
}

// The copy keeps the dial strings and waiting count but builds a new StationCallApp rather than
// sharing the unique_ptr, reading the own appearance name anew.
CallMon::CallMon(const CallMon& other)
    : CommandParam(other),
      Fav(other),
      number_(other.number_),
      name_(other.name_),
      waiting_(other.waiting_),
      pickupDialString_(other.pickupDialString_),
      ownAppearance_(std::make_unique<StationCallApp>(OwnAppearanceName(), "")),
      favInfo_(other.favInfo_)
{
}

CallMon::~CallMon() = default;

std::string CallMon::GetDescription() const { return "extension[" + number_ + "]"; }

bool CallMon::Answer()
{
    const std::string text = "Answer " + GetDescription();
    if (!CanAnswer()) {
        return LogFailure(kLogSource, text + " FAILED -- not currently in answerable state");
    }
    // The pickup string, not the monitor's number, is dialled, since the prefix is what picks up a
    // waiting call.
    const std::uint8_t result =
        DialOnAppearance(phoneControl_, ownAppearance_->GetAppearance(), pickupDialString_, false);
    if (result != pcpValue(PCPCommandResult::Success)) {
        return LogFailure(kLogSource, text + ResultFailure(result));
    }
    return true;
}

bool CallMon::DialNumber(CommandParam& callAppearance)
{
    return DialElementNumber(phoneControl_, kLogSource, GetDescription(), callAppearance, CanDialNumber(), number_);
}

bool CallMon::GetDialNumber(std::string& number) const
{
    number = number_;
    return true;
}

bool CallMon::PerformDefaultAction()
{
    const std::string text = "PerformDefaultAction " + GetDescription();
    if (CanAnswer()) {
        // A failed Answer is logged again with this action's text; the dial is not tried instead.
        return Answer() || LogFailure(kLogSource, text + " FAILED -- underlying answer command failed.");
    }
    return DialNumber(*ownAppearance_) || LogFailure(kLogSource, text + " FAILED -- underlying dial commmand failed.");
}

bool CallMon::UpdateBLF(CallMonBLF record)
{
    // Any state but 1 counts as nothing waiting. Example: state 1 with count 3 gives 3; state 2
    // with count 3 gives 0.
    const std::int32_t count = record.state == kCallsWaiting ? record.callCount : 0;
    // An unchanged count returns false without notifying, so repeated reports cause no redraw.
    if (count == waiting_) {
        return false;
    }
    waiting_ = count;
    // The commander's answer offer follows the count.
    NotifyViewer();
    return true;
}

// Case is ignored, so "alpha" and "Alpha" are equivalent and neither sorts before the other.
bool CallMon::LessByName(const CallMon* a, const CallMon* b) { return CompareIgnoringCase(a->name_, b->name_) < 0; }
bool CallMon::GreaterByName(const CallMon* a, const CallMon* b) { return CompareIgnoringCase(a->name_, b->name_) > 0; }
