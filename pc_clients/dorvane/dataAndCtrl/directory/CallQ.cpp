/*
 * Implements a call queue element: answering by dialling the queue's answer string on the own
 * appearance, and dialling the queue number. It also keeps the waiting count and wait start from
 * busy-lamp records. UpdateBLF feeds each record to the QueueWait and compares the count.
 * TakeKnownBLF does the same, then adopts a wait followed elsewhere when its stamp matches. The
 * static comparators order queue pointers by name, distribution type, wait or count for the queues
 * list.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"

#include <utility>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/DisplayHelpers.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ElementSupport.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"

namespace {

constexpr const char* kLogSource = "CallQ";

// Queues with calls waiting before those without, in either order; ascending, the longest wait
// first.
bool WaitOrder(const QueueWait& a, const QueueWait& b, bool ascending)
{
    // Whichever queue has calls waiting sorts first in both directions. When both wait or neither
    // does, LongerWait decides, with its arguments swapped for descending order.
    if (a.CallsWait() != b.CallsWait())
        return a.CallsWait();
    return ascending ? QueueWait::LongerWait(a, b) : QueueWait::LongerWait(b, a);
}

}  // namespace

CallQ::CallQ(std::string name, std::string answerDialString, std::string number)
    : name_(std::move(name)),
      answerDialString_(std::move(answerDialString)),
      number_(std::move(number)),
      ownAppearance_(OwnAppearanceName(), ""),
      favInfo_(DisplayText().GetText("CALLQ_FavInfo"))
{
}

bool CallQ::Answer()
{
    const std::string text = "Answer " + GetDescription();
    if (!CanAnswer()) {
        return LogFailure(kLogSource, text + " FAILED -- not currently in answerable state");
    }
    const std::uint8_t result =
        DialOnAppearance(phoneControl_, ownAppearance_.GetAppearance(), answerDialString_, false);
    // A success code returns true; any other code is logged with its result text and that failure
    // is returned.
    return result == pcpValue(PCPCommandResult::Success) || LogFailure(kLogSource, text + ResultFailure(result));
}

bool CallQ::DialNumber(CommandParam& callAppearance)
{
    return DialElementNumber(phoneControl_, kLogSource, GetDescription(), callAppearance, CanDialNumber(), number_);
}

bool CallQ::GetDialNumber(std::string& number) const
{
    number = number_;
    return true;
}

bool CallQ::PerformDefaultAction()
{
    const std::string text = "PerformDefaultAction " + GetDescription();
    if (!CanPerformDefaultAction()) {
        return LogFailure(kLogSource, text + " FAILED -- can not perform default action");
    }
    if (CanAnswer()) {
        // A failed Answer is logged again with this action's text; dialling the queue is not tried
        // as a fallback.
        return Answer() || LogFailure(kLogSource, text + " FAILED -- underlying answer command failed.");
    }
    if (CanDialNumber()) {
        return DialNumber(ownAppearance_) ||
               LogFailure(kLogSource, text + " FAILED -- underlying dial commmand failed.");
    }
    return LogFailure(kLogSource, text + " FAILED -- can not dial and can not answer");
}

bool CallQ::UpdateBLF(CallQBLF record)
{
    // A record that QueueWait::CallsWait rejects counts as zero waiting calls, so a count carried
    // in another state never shows.
    if (!QueueWait::CallsWait(record)) {
        record.waitCount = 0;
    }
    // Follow always runs before the count check, so the wait start is tracked even when the count
    // is unchanged. Either change sets changed, and the viewer is notified once.
    bool changed = wait_.Follow(record);
    if (record.waitCount != waitingCount_) {
        waitingCount_ = record.waitCount;
        changed = true;
    }
    if (changed) {
        NotifyViewer();
    }
    return changed;
}

bool CallQ::TakeKnownBLF(const CallQBLF& record, const QueueWait& wait)
{
    const bool changed = UpdateBLF(record);
    // The given wait replaces the own only when its stamp equals the one just followed, so a wait
    // from another waiting period is not taken over.
    if (wait.Stamp() == wait_.Stamp()) {
        wait_ = wait;
    }
    return changed;
}

std::string CallQ::GetLongestWaitText() const
{
    // Without a stamp there is no start to count from (the stamp 0 would count from 1970).
    if (waitingCount_ == 0 || !wait_.CallsWait()) {
        return {};
    }
    return FormatCallDuration(wait_.Seconds());
}

std::string CallQ::GetDistributionTypeText() const
{
    // Any value outside the four known types, including kUnknownDistribution (0xFF), shows the
    // unknown text.
    const char* key = "CALLQ_CDA_Unknown";
    switch (distributionType_) {
    case kRingAll:
        key = "CALLQ_CDA_RingAll";
        break;
    case kLinearPriority:
        key = "CALLQ_CDA_LinearPri";
        break;
    case kRoundRobin:
        key = "CALLQ_CDA_RoundRobin";
        break;
    case kLongestIdleFairness:
        key = "CALLQ_CDA_LongestIdleFairness";
        break;
    default:
        break;
    }
    return DisplayText().GetText(key);
}

bool CallQ::LessByName(const CallQ* a, const CallQ* b) { return CompareIgnoringCase(a->name_, b->name_) < 0; }
bool CallQ::GreaterByName(const CallQ* a, const CallQ* b) { return CompareIgnoringCase(a->name_, b->name_) > 0; }
// Distribution types compare as unsigned bytes, so unknown queues (0xFF) sort after all known
// types ascending.
bool CallQ::LessByDistribution(const CallQ* a, const CallQ* b) { return a->distributionType_ < b->distributionType_; }
bool CallQ::GreaterByDistribution(const CallQ* a, const CallQ* b)
{
    return a->distributionType_ > b->distributionType_;
}
bool CallQ::LessByWait(const CallQ* a, const CallQ* b) { return WaitOrder(a->wait_, b->wait_, true); }
bool CallQ::GreaterByWait(const CallQ* a, const CallQ* b) { return WaitOrder(a->wait_, b->wait_, false); }
bool CallQ::LessByWaitingCount(const CallQ* a, const CallQ* b) { return a->waitingCount_ < b->waitingCount_; }
bool CallQ::GreaterByWaitingCount(const CallQ* a, const CallQ* b) { return a->waitingCount_ > b->waitingCount_; }
