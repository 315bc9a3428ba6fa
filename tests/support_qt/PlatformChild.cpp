/*
 * Reruns the current gtest case in a new process of this same program. The child's environment
 * adds QT_QPA_PLATFORM and the marker variable that InPlatformChild reads. The child's merged
 * output is echoed to stdout, and its exit code is returned.
 */
#include "tests/support_qt/PlatformChild.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr const char* kChildMarker = "DORVANE_PLATFORM_CHILD";

}  // namespace

bool InPlatformChild() { return qEnvironmentVariableIsSet(kChildMarker); }

int RerunCurrentTestUnder(const QString& platform)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // current_test_info is null when this is called outside a running test.
    if (test == nullptr) {
        return -1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QString::fromLatin1(kChildMarker), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    // Waits at most two minutes, and copies the output before checking, so a hung or crashed child
    // still shows what it printed.
    const bool ended = child.waitForFinished(120000);
    std::fputs(child.readAll().constData(), stdout);
    if (!ended || child.exitStatus() != QProcess::NormalExit) {
        // A child that is still running is killed and reaped before -1 is returned.
        child.kill();
        child.waitForFinished();
        return -1;
    }
    return child.exitCode();
}
