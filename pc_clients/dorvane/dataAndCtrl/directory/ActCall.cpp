#include "pc_clients/dorvane/dataAndCtrl/directory/ActCall.h"

#include <cstdio>
#include <ctime>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/DisplayHelpers.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"

namespace {

std::string PartyText(const std::string& name, const std::string& number)
{
    std::string text = FormatNameAndNumber(name, number);
    return text.empty() ? DisplayText().GetText("ACTCALL_Unknown") : text;
}

// Stores the value when it differs; true then.
template <typename T>
bool Take(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}  // namespace

ActCall::ActCall(const ActCallBLF& record)
    : callId_(static_cast<std::uint32_t>(record.callId)),
      state_(record.state),
      flag_(record.flag),
      origNumber_(record.number1),
      origName_(record.name1),
      destNumber_(record.number2),
      destName_(record.name2),
      start_(FirstSight::Now(record.startTime))
{
}

bool ActCall::Update(const ActCallBLF& record)
{
    bool changed = Take(state_, record.state);
    changed |= Take(flag_, record.flag);
    changed |= Take(origNumber_, record.number1);
    changed |= Take(origName_, record.name1);
    changed |= Take(destNumber_, record.number2);
    changed |= Take(destName_, record.name2);
    if (record.startTime != start_.ServerStart()) {
        start_.MoveTo(record.startTime);
        changed = true;
    }
    return changed;
}

std::string ActCall::GetParty1Text() const { return PartyText(origName_, origNumber_); }

std::string ActCall::GetParty2Text() const { return PartyText(destName_, destNumber_); }

std::string ActCall::GetStartTimeText() const
{
    // The day of the start is the server's, so it is "today" by the server's clock too.
    const std::time_t start = static_cast<std::time_t>(start_.ServerStart());
    const std::time_t now = static_cast<std::time_t>(ServerTimeDiff::Instance().Now());
    std::tm startLocal{};
    std::tm nowLocal{};
    if (localtime_r(&start, &startLocal) == nullptr || localtime_r(&now, &nowLocal) == nullptr) {
        return {};
    }
    // Only the day of the year counts: a call of the same day a year ago shows no date either.
    // "%I:%M:%S %p", with the date as "%m-%d-%y " before it on another day of the year. The date
    // and AM or PM are written here: "%p" is empty in many locales, which would leave a 12-hour
    // time ambiguous.
    char time[30];
    if (std::strftime(time, sizeof time, "%I:%M:%S", &startLocal) == 0) {
        return {};
    }
    std::string text = time;
    text += startLocal.tm_hour < 12 ? " AM" : " PM";
    if (startLocal.tm_yday != nowLocal.tm_yday) {
        char date[40];
        std::snprintf(date, sizeof date, "%02d-%02d-%02d ", startLocal.tm_mon + 1, startLocal.tm_mday,
                      (startLocal.tm_year + 1900) % 100);
        text.insert(0, date);
    }
    return text;
}

std::string ActCall::GetDurationText() const { return FormatCallDuration(start_.Age()); }
