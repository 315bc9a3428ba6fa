#include "pc_clients/dorvane/dataAndCtrl/history/HistOpenCalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    if (callId < 0 || callId > UINT32_MAX || recordId < 1 || recordId > INT32_MAX ||
        answeredAfter < HistOpenCall::kNeverAnswered)
        return std::nullopt;
    return HistOpenCall{static_cast<std::uint32_t>(callId), static_cast<std::int32_t>(recordId), (*numbers)[2],
                        answeredAfter};
}

}  // namespace

bool SaveHistOpenCalls(const std::string& folder, const std::vector<HistOpenCall>& calls)
{
    std::vector<std::string> lines;
    lines.reserve(calls.size());
    for (const HistOpenCall& call : calls)
        lines.push_back(LineOf(call));
    if (WriteLinesSynced(PathIn(folder), lines) == WriteLinesResult::kOk)
        return true;
    const int error = errno;
    AppLogger().Error(kSource, "SaveHistOpenCalls(): %s not written (%s)\n", PathIn(folder).c_str(),
                      std::strerror(error));
    return false;
}

std::vector<HistOpenCall> LoadHistOpenCalls(const std::string& folder)
{
    std::vector<HistOpenCall> calls;
    const UniqueFile file(std::fopen(PathIn(folder).c_str(), "rb"));
    if (!file) {
        const int error = errno;
        if (error != ENOENT)
            AppLogger().Error(kSource, "LoadHistOpenCalls(): %s could not be opened (%s)\n", PathIn(folder).c_str(),
                              std::strerror(error));
        return calls;
    }
    std::vector<std::string> lines;
    if (!ReadCompleteLines(file.get(), lines)) {
        AppLogger().Error(kSource, "LoadHistOpenCalls(): %s could not be read\n", PathIn(folder).c_str());
        return calls;
    }
    for (const std::string& line : lines) {
        if (const auto call = ParseLine(line)) {
            calls.push_back(*call);
        } else {
            AppLogger().Error(kSource, "LoadHistOpenCalls(): bad line in %s left out\n", PathIn(folder).c_str());
        }
    }
    return calls;
}
