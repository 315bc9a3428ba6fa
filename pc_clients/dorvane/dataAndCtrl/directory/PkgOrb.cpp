/*
 * An orbit takes each busy-lamp record into its caller texts, parker, park time and occupied flag,
 * and from these keeps the start its parked time counts from; only the five fields decide what
 * UpdateBLF returns and whether the viewer hears. Dialling goes through the shared element helper,
 * which is allowed only while the orbit is occupied. The sort helpers compare texts byte by byte.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrb.h"

#include <utility>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/DisplayHelpers.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ElementSupport.h"

namespace {

constexpr const char* kLogSource = "PkgOrb";
// The node state of an orbit that holds a parked call.
constexpr int kHoldsCall = 3;

// Assigns only a value that differs and says whether it did: a field of "12" given "12" stays as
// it is and yields false.
template <typename Value>
bool TakeChanged(Value& field, const Value& value)
{
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

}  // namespace

PkgOrb::PkgOrb(std::string number)
    : number_(std::move(number)), ownAppearance_(std::make_unique<StationCallApp>(OwnAppearanceName(), ""))
{
}

PkgOrb::~PkgOrb() = default;

std::string PkgOrb::GetDescription() const { return "extension[" + number_ + "]"; }

bool PkgOrb::DialNumber(CommandParam& callAppearance)
{
    return DialElementNumber(phoneControl_, kLogSource, GetDescription(), callAppearance, CanDialNumber(), number_);
}

bool PkgOrb::GetDialNumber(std::string& number) const
{
    number = number_;
    return true;
}

bool PkgOrb::PerformDefaultAction()
{
    const std::string text = "PerformDefaultAction " + GetDescription();
    // Checked before dialling, so an empty orbit logs its own reason instead of the dial's
    // failure.
    if (!CanPerformDefaultAction()) {
        return LogFailure(kLogSource, text + " FAILED -- can not perform default action");
    }
    return DialNumber(*ownAppearance_) || LogFailure(kLogSource, text + " FAILED -- underlying dial commmand failed.");
}

bool PkgOrb::UpdateBLF(const PkgOrbBLF& record)
{
    // Every comparison runs: each value is taken whatever the others did.
    bool changed = TakeChanged(callerNumber_, record.text1);
    changed = TakeChanged(callerName_, record.text2) || changed;
    // The braces give both arguments of TakeChanged one type to deduce, and they reject a
    // narrowing conversion from the record's field.
    changed = TakeChanged(parkerExt_, std::int32_t{record.parkerExt}) || changed;
    changed = TakeChanged(parkTime_, record.parkedTime) || changed;
    // Taken before occupied_ changes, so the branches below can tell an orbit that has only just
    // become occupied.
    const bool wasOccupied = occupied_;
    changed = TakeChanged(occupied_, record.state == kHoldsCall) || changed;

    // A call parked without a park time counts from when the orbit was seen taken, never from
    // 1970; it keeps that start while the orbit stays occupied.
    if (parkTime_ != 0 || !occupied_) {
        // For example, a state-3 record with park time 0 after an empty orbit gets the mark of
        // now, and the next such record keeps that mark. A park time of 1000 replaces the mark
        // with server time 1000.
        parkedSince_ = RunningSince::ServerTime(parkTime_);
    } else if (!wasOccupied) {
        parkedSince_ = RunningSince::MarkNow();
    }
    if (changed) {
        // The commander's dial offer follows the occupied flag.
        NotifyViewer();
    }
    return changed;
}

std::string PkgOrb::GetCallerIDText() const
{
    const std::string caller = FormatNameAndNumber(callerName_, callerNumber_);
    return caller.empty() ? DisplayText().GetText("PKGORB_UnknownCID") : caller;
}

std::string PkgOrb::GetParkedTimeText() const { return FormatCallDuration(parkedSince_.Age()); }

int PkgOrb::CompareCallers(const PkgOrb* a, const PkgOrb* b)
{
    // Numbers only break ties of names, and bytes decide: of two callers named "Ann", "100" sorts
    // before "20", because '1' is below '2'.
    const int byName = CompareBytes(a->callerName_, b->callerName_);
    return byName != 0 ? byName : CompareBytes(a->callerNumber_, b->callerNumber_);
}

bool PkgOrb::LessByNumber(const PkgOrb* a, const PkgOrb* b) { return CompareBytes(a->number_, b->number_) < 0; }
bool PkgOrb::GreaterByNumber(const PkgOrb* a, const PkgOrb* b) { return CompareBytes(a->number_, b->number_) > 0; }
bool PkgOrb::LessByCaller(const PkgOrb* a, const PkgOrb* b) { return CompareCallers(a, b) < 0; }
bool PkgOrb::GreaterByCaller(const PkgOrb* a, const PkgOrb* b) { return CompareCallers(a, b) > 0; }
