#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/history/HCall.h"

// One line of the history file (without its line feed): id, name, number, start, duration,
// outbound, answered, comma-separated, a field with a comma or a double quote quoted. Pure; any
// thread.

// The largest id read back: the next id, one more, must still fit.
inline constexpr std::int32_t kMaxStoredHistCallId = INT32_MAX - 1;

// Control characters (line ends included) in the name and number become blanks, so that a
// record always stays one line.
std::string FormatHistCallLine(const HCStore::HCall& call);
// The record as it is stored: the name and number with control characters replaced.
HCStore::HCall StoredHistCall(const HCStore::HCall& call);
// A name or number as it is stored.
std::string StoredHistText(std::string text);

// A record from a line of exactly seven fields; numbers read like atol, the id limited to 32 bits,
// the start and the duration to 64, a negative duration read as 0.
std::optional<HCStore::HCall> ParseHistCallLine(const std::string& line);

// The first field of a line as an id, limited to kMaxStoredHistCallId; empty for a line with no
// field.
std::optional<std::int32_t> HistCallLineId(const std::string& line);
