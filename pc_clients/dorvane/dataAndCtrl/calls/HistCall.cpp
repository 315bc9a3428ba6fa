/*
 * Wraps one stored call-history record as a command object that can redial its number and that
 * supplies the row texts and column orderings of the history pane. Dialing asks the phone-control
 * interface for a fresh call id and dials the stored number on a given appearance. The default
 * action redials on the object's own station appearance, which is created with the object. Every
 * failing path is logged under one source name.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/HistCall.h"

#include <cstdio>
#include <ctime>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/DisplayHelpers.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/NameOrder.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

constexpr const char* kLogSource = "HistCall";
constexpr std::size_t kTimeTextBuffer = 30;

std::string TextOf(const char* key) { return DisplayText().GetText(key); }

std::string OrUnknown(const std::string& text) { return text.empty() ? TextOf("HISTCALL_CIDUnknown") : text; }

// Below 0 when a's number comes first: the shorter one, or for equal lengths the smaller.
int CompareNumbers(const std::string& a, const std::string& b)
{
    // Length decides first, so "45" sorts before "123" even though "1" < "4"; only numbers of
    // equal length fall to the text comparison.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return CompareIgnoringCase(a, b);
}

}  // namespace

// The own appearance is made once here from the own appearance name with an empty second argument,
// and is what PerformDefaultAction dials on.
HistCall::HistCall(const HCStore::HCall& record)
    : id_(record.id),
      name_(record.name),
      number_(record.number),
      start_(record.start),
      duration_(record.duration),
      outbound_(record.outbound),
      answered_(record.answered),
      ownAppearance_(std::make_unique<StationCallApp>(OwnAppearanceName(), ""))
{
}

HistCall::~HistCall() = default;

bool HistCall::Failed(const std::string& text)
{
    AppLogger log;
    log.Error(kLogSource, "%s\n", text.c_str());
    // Always returns false, so each failing path can end in a single return Failed(...).
    return false;
}

bool HistCall::DialNumber(CommandParam& callAppearance)
{
    std::string text = "DialNumber " + name_ + " - " + number_;
    // Only a StationCallApp names an appearance to dial on; any other kind of parameter fails
    // before the phone is asked.
    const auto* appearance = dynamic_cast<const StationCallApp*>(&callAppearance);
    if (appearance == nullptr) {
        return Failed(text + " FAILED -- SAIDCmdParam not a StationCallApp");
    }
    // An empty number is refused here rather than sent to the phone.
    if (!CanDialNumber()) {
        return Failed(text + " FAILED -- not currently in a dialable state");
    }
    const std::uint8_t result = phoneControl_->DialCallAppearance(
        phoneControl_->NewCallId(), appearance->GetAppearance().c_str(), number_.c_str(), false, "", false);
    // A zero result means the phone took the request; any other value is logged by its
    // command-result name.
    if (result != 0) {
        return Failed(text + " FAILED -- " + commandResultName(result));
    }
    return true;
}

bool HistCall::GetDialNumber(std::string& number) const
{
    number = number_;
    return true;
}

bool HistCall::PerformDefaultAction()
{
    const std::string text = "PerformDefaultAction " + name_ + " - " + number_;
    if (!CanPerformDefaultAction()) {
        return Failed(text + " FAILED -- can not perform default action");
    }
    // Goes through DialNumber with the own appearance, so the same checks apply, and a failure is
    // logged twice: once with the dial's reason, once here.
    if (!DialNumber(*ownAppearance_)) {
        return Failed(text + " FAILED -- underlying dial commmand failed.");
    }
    return true;
}

bool HistCall::CanDialNumber() const { return !number_.empty(); }

bool HistCall::CanPerformDefaultAction() const { return CanDialNumber(); }

std::string HistCall::GetNameText() const { return OrUnknown(name_); }

std::string HistCall::GetNumberText() const { return OrUnknown(number_); }

std::string HistCall::GetTimeText() const
{
    const std::time_t start = start_;
    std::tm local{};
    char buffer[kTimeTextBuffer];
    // "MM-DD-YY hh:mm" and AM or PM, written here rather than by strftime's "%p": the GUI toolkit
    // takes on the user's locale, and in many (German, French, ...) "%p" is empty, which would
    // leave a 12-hour time ambiguous. The two-digit year is the history's own format.
    if (localtime_r(&start, &local) == nullptr) {
        return {};
    }
    // Midnight and noon show as 12: tm_hour 0 gives 12 AM, 13 gives 1 PM.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and the +1900 with % 100 for the
    // two-digit year.
    std::snprintf(buffer, sizeof buffer, "%02d-%02d-%02d %02d:%02d%s", local.tm_mon + 1, local.tm_mday,
                  (local.tm_year + 1900) % 100, hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
    return buffer;
}

std::string HistCall::GetDurationText() const
{
    // An answered call shows its length in either direction, even when that is "0:00".
    if (answered_) {
        return FormatCallDuration(duration_);
    }
    switch (outbound_) {
    case 0:
        return TextOf("HISTCALL_MissedCall");
    case 1:
        return TextOf("HISTCALL_NoAnswer");
    default:
        return {};
    }
}

std::string HistCall::GetSummaryText() const { return GetTimeText() + "    (" + GetDurationText() + ")"; }

std::string HistCall::GetDirectionText() const
{
    switch (outbound_) {
    case 0:
        return TextOf("HISTCALL_DirInbound");
    case 1:
        return TextOf("HISTCALL_DirOutbound");
    default:
        return {};
    }
}

// Each pair compares one field with < or >, so the orderings are strict and fit std::sort; calls
// equal in that field have no defined order between them unless a stable sort is used.
bool HistCall::LessByDirection(const HistCall* a, const HistCall* b) { return a->outbound_ < b->outbound_; }
bool HistCall::GreaterByDirection(const HistCall* a, const HistCall* b) { return a->outbound_ > b->outbound_; }
bool HistCall::LessByName(const HistCall* a, const HistCall* b) { return CompareIgnoringCase(a->name_, b->name_) < 0; }
bool HistCall::GreaterByName(const HistCall* a, const HistCall* b)
{
    return CompareIgnoringCase(a->name_, b->name_) > 0;
}
bool HistCall::LessByNumber(const HistCall* a, const HistCall* b) { return CompareNumbers(a->number_, b->number_) < 0; }
bool HistCall::GreaterByNumber(const HistCall* a, const HistCall* b)
{
    return CompareNumbers(a->number_, b->number_) > 0;
}
bool HistCall::LessByStartTime(const HistCall* a, const HistCall* b) { return a->start_ < b->start_; }
bool HistCall::GreaterByStartTime(const HistCall* a, const HistCall* b) { return a->start_ > b->start_; }
