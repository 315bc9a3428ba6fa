#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The history lines written at the program's close for calls still at the phone, kept in
// HistCallsOpen.txt beside the store: the next run, which the phone tells of the same calls, brings
// each such call's final line into that line instead of adding a second. Plain values and file
// steps; GUI thread.

// One call left at the phone: the phone's call id, the record id of its line, when it began at the
// phone (PC calendar) and, once answered, how many seconds after its start.
struct HistOpenCall {
    static constexpr std::int64_t kNeverAnswered = -1;

    std::uint32_t callId = 0;
    std::int32_t recordId = 0;
    std::int64_t start = 0;
    std::int64_t answeredAfter = kNeverAnswered;

    bool operator==(const HistOpenCall&) const = default;
};

inline constexpr const char* kHistOpenCallsFileName = "HistCallsOpen.txt";

// Replaces the folder's file with these calls, one line each; logs and returns false when it
// cannot be written.
bool SaveHistOpenCalls(const std::string& folder, const std::vector<HistOpenCall>& calls);

// The calls of the folder's file; none when it is missing. A line that does not hold four numbers
// is logged and left out.
std::vector<HistOpenCall> LoadHistOpenCalls(const std::string& folder);
