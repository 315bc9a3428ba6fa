#pragma once
#include <ctime>
#include <string>

// Recording file names: "%d-%02d-%02d+%02d-%02d+%03d.wav" from the local year, month, day, hour
// and minute and a number from 1 to 999. Pure; any thread.

inline constexpr int kMaxRecordingsPerMinute = 999;

std::string RecordingFileName(const std::tm& localTime, int number);
