#pragma once
#include <QString>

// Some window tests need another Qt platform than the one the test program started with (for
// example offscreen with two screens: "offscreen:configfile=<json>"), and Qt takes the platform
// only when the application starts. Such a test runs itself again in a child process of the same
// test program under that platform:
//
//     TEST(Placement, TwoScreens) {
//         if (!InPlatformChild()) {
//             EXPECT_EQ(RerunCurrentTestUnder(platform), 0);
//             return;
//         }
//         ... the checks, under the other platform ...
//     }
//
// Test thread only.

// True inside the child process.
bool InPlatformChild();

// Runs the current test alone in a child process with QT_QPA_PLATFORM set to the platform and
// returns its exit code (-1 when it could not run or did not end); its output goes to this
// process's output.
int RerunCurrentTestUnder(const QString& platform);
