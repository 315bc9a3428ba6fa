#pragma once
#include <cstddef>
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
inline constexpr const char* kHistOpenCallsTempFileName = "HistCallsOpenTemp.txt";

// The seconds by which two datings of one call's start may differ and still name one start: the
// phone gives whole seconds, each report is dated on arrival, and the calendar may have been
// stepped a little in between.
inline constexpr std::int64_t kOpenCallSameStartSeconds = 10;
// How long a call may stay at the phone and still be looked for: a remembered call begun longer
// ago than this is taken to have ended, and one dated as far ahead cannot be true.
inline constexpr std::int64_t kLongestOpenCallSeconds = 24 * 60 * 60;
// A phone has a few calls at a time: no more of the file than this is read.
inline constexpr std::size_t kHistOpenCallsReadLimit = 64 * 1024;

// Replaces the folder's file with these calls, one line each, in one step as the store is
// replaced: a temporary file, pushed to the disk, renamed over it. So a crash leaves the old list or
// the new one, never a part. With no calls the file is removed. Logs and returns false when it
// cannot be written.
bool SaveHistOpenCalls(const std::string& folder, const std::vector<HistOpenCall>& calls);

// The calls of the folder's file that can be true at `now` (PC calendar); none when it is missing.
// Left out, each logged: a line that does not hold four numbers, an unfinished last line, a call
// begun more than kLongestOpenCallSeconds before or after now, one answered later than its age
// (give or take kOpenCallSameStartSeconds),
// and every line naming a record or a call that another line names too. Only the file's first
// kHistOpenCallsReadLimit bytes are read; a longer file's rest is logged and left.
std::vector<HistOpenCall> LoadHistOpenCalls(const std::string& folder, std::int64_t now);
