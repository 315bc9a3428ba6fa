/*
 * Reads and writes the list of calls left at the phone at close, one line per call of four
 * comma-separated decimals: call id, record id, start, seconds answered after. Saving formats each
 * call with LineOf and replaces the file through a synced temporary file and a rename, or unlinks
 * the file when the list is empty. Loading reads at most kHistOpenCallsReadLimit bytes and parses
 * each complete line. It then drops lines that share a record or call id, then calls that cannot
 * be true at now, logging each dropped line by its 1-based number.
 */
#include "pc_clients/dorvane/dataAndCtrl/history/HistOpenCalls.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/StringUtils.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistStoreFile.h"

namespace {

constexpr const char* kSource = "HistCall";
constexpr std::size_t kFieldCount = 4;

std::string PathIn(const std::string& folder) { return folder + "/" + kHistOpenCallsFileName; }

std::string LineOf(const HistOpenCall& call)
{
    // A never-answered call is written as -1, which ParseLine takes back as kNeverAnswered.
    return std::to_string(call.callId) + "," + std::to_string(call.recordId) + "," + std::to_string(call.start) + "," +
           std::to_string(call.answeredAfter);
}

// The comma-separated decimal numbers of a line, each whole; nothing when any field is not one.
std::optional<std::vector<long long>> NumbersOf(const std::string& line)
{
    std::vector<std::string> fields;
    splitAtChar(line, ',', fields);
    std::vector<long long> numbers;
    for (const std::string& field : fields) {
        char* end = nullptr;
        // Cleared so that an ERANGE seen below comes from this strtoll; an empty field or trailing
        // text such as "12a" rejects the whole line.
        errno = 0;
        const long long value = std::strtoll(field.c_str(), &end, 10);
        if (field.empty() || *end != '\0' || errno == ERANGE)
            return std::nullopt;
        numbers.push_back(value);
    }
    return numbers;
}

std::optional<HistOpenCall> ParseLine(const std::string& line)
{
    const auto numbers = NumbersOf(line);
    if (!numbers || numbers->size() != kFieldCount)
        return std::nullopt;
    const long long callId = (*numbers)[0];
    const long long recordId = (*numbers)[1];
    const long long answeredAfter = (*numbers)[3];
    // Call ids must fit 32 bits unsigned, record ids run from 1 to INT32_MAX, and the answer delay
    // may not be below -1; the start is taken as parsed.
    if (callId < 0 || callId > UINT32_MAX || recordId < 1 || recordId > INT32_MAX ||
        answeredAfter < HistOpenCall::kNeverAnswered)
        return std::nullopt;
    return HistOpenCall{static_cast<std::uint32_t>(callId), static_cast<std::int32_t>(recordId), (*numbers)[2],
                        answeredAfter};
}

// Why the call cannot be at the phone at `now`, or null when it can. The start is checked first,
// so the age below stays within the bound's range whatever the file held.
const char* Untrue(const HistOpenCall& call, std::int64_t now)
{
    // With now = 100000 and the bound of 86400, a start below 13600 is too old and one above
    // 186400 is too far ahead.
    if (call.start < now - kLongestOpenCallSeconds)
        return "begun too long ago";
    if (call.start > now + kLongestOpenCallSeconds)
        return "begun too far ahead";
    // The age counts as 0 for a start still ahead of now. With now = 100000 and start = 99000 the
    // age is 1000, so answeredAfter may be at most 1010; a start ahead of now allows at most 10.
    if (call.answeredAfter > std::max<std::int64_t>(0, now - call.start) + kOpenCallSameStartSeconds)
        return "answered after more than its age";
    return nullptr;
}

// The complete lines among the file's first kHistOpenCallsReadLimit bytes, and what is left of
// them: an unfinished line, and whether the file holds more. False on a read error.
struct Head {
    std::vector<std::string> lines;
    bool unfinishedLine = false;
    bool more = false;
};
std::optional<Head> ReadHead(std::FILE* file)
{
    // One byte past the limit is asked for, so a file of exactly the limit is told apart from a
    // longer one.
    std::string text(kHistOpenCallsReadLimit + 1, '\0');
    const std::size_t read = std::fread(text.data(), 1, text.size(), file);
    if (std::ferror(file) != 0)
        return std::nullopt;
    Head head;
    head.more = read > kHistOpenCallsReadLimit;
    // The extra byte only signals that more follows and is not parsed.
    text.resize(std::min(read, kHistOpenCallsReadLimit));
    std::size_t from = 0;
    for (std::size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', from)) {
        head.lines.push_back(text.substr(from, feed - from));
        from = feed + 1;
    }
    // A line the limit cut belongs to the rest.
    head.unfinishedLine = from < text.size() && !head.more;
    return head;
}

// A line read and where it stood.
struct ReadCall {
    HistOpenCall call;
    std::size_t lineNumber;
};

// Leaves out every call naming a record or a call id that another names too: which of them is
// true cannot be told.
std::vector<ReadCall> WithoutSharedIds(const std::vector<ReadCall>& calls, const std::string& path)
{
    // Both lines of a shared id are counted and left out. Two lines naming record 7 both go,
    // rather than keeping one.
    std::map<std::int32_t, int> records;
    std::map<std::uint32_t, int> callIds;
    for (const ReadCall& read : calls) {
        ++records[read.call.recordId];
        ++callIds[read.call.callId];
    }
    std::vector<ReadCall> kept;
    for (const ReadCall& read : calls) {
        if (records[read.call.recordId] == 1 && callIds[read.call.callId] == 1) {
            kept.push_back(read);
            continue;
        }
        AppLogger().Error(kSource, "LoadHistOpenCalls(): line %zu of %s left out: its record or call is named twice\n",
                          read.lineNumber, path.c_str());
    }
    return kept;
}

bool RemoveList(const std::string& folder)
{
    // The folder is synced so the removal reaches the disk. A list already missing counts as
    // removed; any other errno is left for the caller's log.
    if (unlink(PathIn(folder).c_str()) == 0) {
        SyncFolder(folder);
        return true;
    }
    return errno == ENOENT;
}

// Writes the lines beside the list and renames them over it, as the store's cut does.
bool ReplaceList(const std::string& folder, const std::vector<std::string>& lines)
{
    const std::string temp = folder + "/" + kHistOpenCallsTempFileName;
    if (WriteLinesSynced(temp, lines) != WriteLinesResult::kOk)
        return false;
    if (const int error = RenameOverSynced(temp, PathIn(folder), folder); error != 0) {
        // The rename's error is put into errno so SaveHistOpenCalls logs it like an unlink's.
        errno = error;
        return false;
    }
    return true;
}

}  // namespace

bool SaveHistOpenCalls(const std::string& folder, const std::vector<HistOpenCall>& calls)
{
    std::vector<std::string> lines;
    lines.reserve(calls.size());
    for (const HistOpenCall& call : calls)
        lines.push_back(LineOf(call));
    // An empty list removes the file instead of writing an empty one.
    if (lines.empty() ? RemoveList(folder) : ReplaceList(folder, lines))
        return true;
    // Captured at once, before the logging calls can change errno.
    const int error = errno;
    AppLogger().Error(kSource, "SaveHistOpenCalls(): %s not written (%s)\n", PathIn(folder).c_str(),
                      std::strerror(error));
    return false;
}

std::vector<HistOpenCall> LoadHistOpenCalls(const std::string& folder, std::int64_t now)
{
    const std::string path = PathIn(folder);
    const UniqueFile file(std::fopen(path.c_str(), "rb"));
    // A missing file is the ordinary case of no call left open and is not logged.
    if (!file) {
        const int error = errno;
        if (error != ENOENT)
            AppLogger().Error(kSource, "LoadHistOpenCalls(): %s could not be opened (%s)\n", path.c_str(),
                              std::strerror(error));
        return {};
    }
    const std::optional<Head> head = ReadHead(file.get());
    if (!head) {
        AppLogger().Error(kSource, "LoadHistOpenCalls(): %s could not be read\n", path.c_str());
        return {};
    }
    if (head->more)
        AppLogger().Error(kSource, "LoadHistOpenCalls(): %s holds more than %zu bytes: the rest is left unread\n",
                          path.c_str(), kHistOpenCallsReadLimit);
    if (head->unfinishedLine)
        AppLogger().Error(kSource, "LoadHistOpenCalls(): the unfinished last line of %s left out\n", path.c_str());

    std::vector<ReadCall> parsed;
    for (std::size_t i = 0; i < head->lines.size(); ++i) {
        if (const auto call = ParseLine(head->lines[i])) {
            // Line numbers in the log are 1-based.
            parsed.push_back({*call, i + 1});
        } else {
            AppLogger().Error(kSource, "LoadHistOpenCalls(): line %zu of %s left out: not four numbers\n", i + 1,
                              path.c_str());
        }
    }
    std::vector<HistOpenCall> calls;
    // Ids are checked across every parsed line before the dating checks. So a duplicate that
    // Untrue would reject still removes the line it shares an id with.
    for (const ReadCall& read : WithoutSharedIds(parsed, path)) {
        if (const char* untrue = Untrue(read.call, now)) {
            AppLogger().Error(kSource, "LoadHistOpenCalls(): line %zu of %s left out: %s\n", read.lineNumber,
                              path.c_str(), untrue);
        } else {
            calls.push_back(read.call);
        }
    }
    return calls;
}
