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

std::int64_t BootTimeSeconds() { return ClockSeconds(CLOCK_BOOTTIME); }

std::int64_t MonotonicSeconds() { return ClockSeconds(CLOCK_MONOTONIC); }

void CheckInTimeNamespace(const std::function<void()>& check)
{
    if (std::getenv(kInsideVariable) != nullptr) {
        ASSERT_GE(BootTimeSeconds() - MonotonicSeconds(), kTimeNamespaceBootAhead) << "not inside the namespace";
        check();
        return;
    }
    // The namespace first, on its own: a refusal is told as such, not as the case's failure.
    const ToolResult probe = RunTool(InNamespace({"cat", "/proc/uptime"}));
    std::istringstream uptime(probe.output);
    double seconds = 0;
    uptime >> seconds;
    ASSERT_TRUE(probe.exitCode == 0 && seconds >= static_cast<double>(kTimeNamespaceBootAhead))
        << "a time namespace cannot be made here (unshare --time --boottime exited " << probe.exitCode
        << "; it needs root or CAP_SYS_ADMIN and a kernel with time namespaces), so which clock the program reads "
           "cannot be told apart";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const ToolResult result = RunTool(InNamespace({OwnProgram(), "--gtest_filter=" + name}));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // A filter that matched nothing would pass without checking anything.
    EXPECT_NE(result.output.find("[  PASSED  ] 1 test."), std::string::npos)
        << "the case did not run and pass inside the time namespace\n"
        << result.output;
}
