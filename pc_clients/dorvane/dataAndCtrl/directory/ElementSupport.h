#pragma once
#include <cstdint>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/NameOrder.h"

class CommandParam;
class PhoneControl;

// What the directory's elements share: the name order (NameOrder.h), the dial on one
// of the own phone's call appearances, and the failure line of an operation. GUI thread (the dial
// blocks it until the phone answers).

// Dials the digits on the appearance with a new own call id, no caller name and no physical key;
// the phone's command result (0 success).
std::uint8_t DialOnAppearance(PhoneControl& phoneControl, const std::string& appearance, const std::string& digits,
                              bool intercom);

// " FAILED -- " and the text of a command result the phone or the link gave.
std::string ResultFailure(std::uint8_t result);

// Writes the failed operation's line at level Error under the element kind's source; false, so
// that a failing operation can return it.
bool LogFailure(const char* source, const std::string& line);

// The dial of an element's number on the call appearance the commander passes: refused with its
// line unless the parameter is a call appearance of the own phone (a StationCallApp), or while
// the element cannot be dialled; otherwise the phone's answer decides.
bool DialElementNumber(PhoneControl& phoneControl, const char* source, const std::string& description,
                       CommandParam& callAppearance, bool dialable, const std::string& digits);
