#pragma once
#include <cstdint>
#include <string>

// Texts the call lists and panes share. Pure functions; any thread.

// A running time: "h:mm:ss" when there are whole hours, else "m:ss". A negative time is shown
// from its magnitude with the minus sign on the leading number, which shows only when that number
// is not 0 (-65 gives "-1:05", -30 gives "0:30").
std::string FormatCallDuration(std::int64_t seconds);

// A party: "name (number)" when both are there, else whichever is there (empty when neither).
std::string FormatNameAndNumber(const std::string& name, const std::string& number);
