#pragma once
// The program's call history as its file holds it, read the way a person would read the lines.
// Test thread only.
#include <string>
#include <vector>

// The lines of the text, each split at every comma: id, name, number, start, duration, outbound,
// answered.
std::vector<std::vector<std::string>> HistoryRecords(const std::string& text);

// The history file of the program's data folder, as text; empty when there is none.
std::string HistoryText(const std::string& dataDir);
