#pragma once
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"

// Digits to send on a call: the dial pad makes one and hands it to the commander as the second
// parameter of the speed-dial command, whose call sends the digits. Every operation and
// predicate keeps the CommandParam default. GUI thread.
class DialString : public CommandParam {
public:
    explicit DialString(std::string digits = {}) : digits_(std::move(digits)) {}

    const std::string& GetDigits() const { return digits_; }
    // The dial pad sets the digits of each key press before it hands the object on.
    void SetDigits(std::string digits) { digits_ = std::move(digits); }

private:
    std::string digits_;
};
