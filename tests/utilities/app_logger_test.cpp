/*
 * Checks the shared logger. Each AppLogger handle writes lines of the form
 * <tag>-<level>-<time>-<date>: <text> ending in CR LF to log.txt in the data folder. Handles on
 * several threads share one logger, a logger made after the last release appends, and a missing
 * data folder throws.
 */
#include "pc_clients/common/utilities/AppLogger.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/AppError.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedTempFolder.h"

TEST(AppLoggerTest, WritesEveryLevelToLogTxtWithCrLf)
{
    ScopedDataHome dataHome;
    {
        AppLogger log;
        log.Fatal("Main", "fatal %d\n", 1);
        log.Error("PCP", "PCPConn::Send() failed - not connected\n");
        log.Warn("Blf", "warn %s\n", "w");
        log.Debug("Cmdr", "debug %u\n", 4u);
        log.Info("Rpc", "info %p\n", static_cast<void*>(nullptr));
    }
    // The file is read only after every handle has gone out of scope.
    const std::string text = ReadFileText(dataHome.File("log.txt"));
    // Twelve digits, colons or dots make the time, and ten digits or slashes make the date. The %p
    // line accepts any text, since printf formats a null pointer differently across libraries.
    const std::regex expected(R"(Main-Fatal-[0-9:.]{12}-[0-9/]{10}: fatal 1\r\n)"
                              R"(PCP-Error-[0-9:.]{12}-[0-9/]{10}: PCPConn::Send\(\) failed - not connected\r\n)"
                              R"(Blf-Warn-[0-9:.]{12}-[0-9/]{10}: warn w\r\n)"
                              R"(Cmdr-Debug-[0-9:.]{12}-[0-9/]{10}: debug 4\r\n)"
                              R"(Rpc-Info-[0-9:.]{12}-[0-9/]{10}: info .*\r\n)");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(AppLoggerTest, HandlesShareOneLoggerAndANewOneAppendsAfterTheLastRelease)
{
    ScopedDataHome dataHome;
    {
        AppLogger first;
        AppLogger copy(first);
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([i] {
                AppLogger log;
                for (int n = 0; n < 50; ++n)
                    log.Info("Main", "thread %d line %d\n", i, n);
            });
        }
        for (auto& t : threads)
            t.join();
        copy.Info("Main", "copy\n");
    }
    {
        AppLogger again;
        again.Info("Main", "after release\n");
    }
    const std::string text = ReadFileText(dataHome.File("log.txt"));
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    // getline splits on LF, so each line keeps its CR, which the pattern matches at the end.
    const std::regex whole(R"(Main-Info-[0-9:.]{12}-[0-9/]{10}: [a-z0-9 ]+\r)");
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        ++count;
    }
    // The threads write 4 × 50 = 200 lines, plus one from the copy and one written after release.
    EXPECT_EQ(count, 4 * 50 + 2);
    EXPECT_NE(text.find("after release\r\n"), std::string::npos);
}

TEST(AppLoggerTest, NeedsTheDataFolder)
{
    // Fini leaves the data folder unset, so the constructor must throw.
    AppDataDir::Fini();
    try {
        AppLogger log;
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "AppDataDir is not initialized");
        EXPECT_EQ(error.GetId(), 1234);
    }
}

TEST(AppLoggerTest, ExtraReleaseKeepsTheCountAtZero)
{
    ScopedDataHome dataHome;
    // Releasing more often than acquiring must not drive the count below zero. If it did, the
    // inner handle's release would end the logger that log still uses.
    AppLogger_impl::ReleaseInstance();
    AppLogger_impl::ReleaseInstance();
    AppLogger log;
    {
        AppLogger second;
    }
    log.Info("Main", "still alive\n");
    EXPECT_NE(ReadFileText(dataHome.File("log.txt")).find("still alive"), std::string::npos);
}
