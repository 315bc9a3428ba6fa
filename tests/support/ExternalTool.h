#pragma once
#include <string>
#include <vector>

// Runs real peers (sox, soxi, ffprobe, ffmpeg) from the tests with an argument vector, never a
// shell string. Test thread only.

// True when the program is found on PATH.
bool ToolAvailable(const std::string& program);

struct ToolResult {
    int exitCode = -1;
    std::string output;  // standard output
};

// Runs the program with the arguments and waits for it; standard error goes to the test log.
ToolResult RunTool(const std::vector<std::string>& argv);

// A started program that the test stops or waits for; killed (and reaped) on destruction.
class RunningTool {
public:
    explicit RunningTool(const std::vector<std::string>& argv);
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    bool Started() const { return pid_ > 0; }
    // Waits for the end; the exit code, or -1 when it did not end normally.
    int Wait();

private:
    int pid_ = -1;
};
