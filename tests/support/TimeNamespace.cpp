#include "tests/support/TimeNamespace.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "tests/support/ExternalTool.h"

namespace {

constexpr const char* kInsideVariable = "DORVANE_IN_TIME_NAMESPACE";

std::int64_t ClockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec);
}

std::string OwnProgram()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

// The command that runs argv inside a fresh time namespace, with the test program's sharding
// and report files left out so that the one case runs and nothing of the outer run is touched.
std::vector<std::string> InNamespace(const std::vector<std::string>& argv)
{
    std::vector<std::string> command = {"env",
                                        "-u",
                                        "GTEST_SHARD_INDEX",
                                        "-u",
                                        "GTEST_TOTAL_SHARDS",
                                        "-u",
                                        "GTEST_SHARD_STATUS_FILE",
                                        "-u",
                                        "GTEST_OUTPUT",
                                        std::string(kInsideVariable) + "=1",
                                        "unshare",
                                        "--time",
                                        "--boottime",
                                        std::to_string(kTimeNamespaceBootAhead),
                                        "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

}  // namespace

bool InTimeNamespace() { return std::getenv(kInsideVariable) != nullptr; }

std::int64_t BootTimeSeconds() { return ClockSeconds(CLOCK_BOOTTIME); }

std::int64_t MonotonicSeconds() { return ClockSeconds(CLOCK_MONOTONIC); }

TimeNamespaceRun RunThisCaseInTimeNamespace()
{
    TimeNamespaceRun run;
    // The namespace first, on its own: a refusal is told as such, not as the case's failure.
    const ToolResult probe = RunTool(InNamespace({"cat", "/proc/uptime"}));
    std::istringstream uptime(probe.output);
    double seconds = 0;
    uptime >> seconds;
    if (probe.exitCode != 0 || seconds < static_cast<double>(kTimeNamespaceBootAhead)) {
        run.failure = "a time namespace cannot be made here (unshare --time --boottime exited " +
                      std::to_string(probe.exitCode) +
                      "; it needs root or CAP_SYS_ADMIN and a kernel with time namespaces), so which clock the "
                      "program reads cannot be told apart";
        return run;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const ToolResult result = RunTool(InNamespace({OwnProgram(), "--gtest_filter=" + name}));
    run.exitCode = result.exitCode;
    run.output = result.output;
    // A filter that matched nothing would pass without checking anything.
    if (result.output.find("[  PASSED  ] 1 test.") == std::string::npos) {
        run.failure = "the case did not run and pass inside the time namespace";
    }
    return run;
}
