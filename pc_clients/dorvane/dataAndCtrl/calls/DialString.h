#pragma once
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"

// Digits to send on a call: the dial pad makes one and hands it to the commander as the second
// parameter of the speed-dial command, whose call sends the digits. Every operation and
// predicate keeps the CommandParam default. GUI thread.
class DialString : public CommandParam {
public:
    // What became of the digits last set: the commander runs the call's speed dial without telling
    // its caller the result, so the call marks it here, and the dial pad can show a key the phone
    // refused as refused.
    enum class Outcome : unsigned char { kNotRun, kSent, kRefused };

    explicit DialString(std::string digits = {}) : digits_(std::move(digits)) {}

    const std::string& GetDigits() const { return digits_; }
    // The dial pad sets the digits of each key press before it hands the object on; the outcome
    // starts again as not run.
    void SetDigits(std::string digits)
    {
        digits_ = std::move(digits);
        outcome_ = Outcome::kNotRun;
    }
    Outcome GetOutcome() const { return outcome_; }
    // The call that sent (or failed to send) the digits marks the result.
    void SetOutcome(Outcome outcome) { outcome_ = outcome; }

private:
    std::string digits_;
    Outcome outcome_ = Outcome::kNotRun;
};
