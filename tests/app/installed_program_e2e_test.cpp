// What `cmake --install` lays out is a program a user can start: the `dorvane` command on the
// PATH's folder leads to the program, which finds its display texts beside it and logs in; the
// help document, the desktop entry and the icon lie where desktops look for them.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/ProgramTest.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

namespace fs = std::filesystem;

// `cmake --install` of this build into the prefix; its exit status.
int InstallInto(const std::string& prefix)
{
    std::vector<std::string> words = {CMAKE_COMMAND, "--install", DORVANE_BUILD_DIR, "--prefix", prefix};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, CMAKE_COMMAND, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DorvaneProgramTest, TheInstalledCommandStartsTheProgramWithItsTextsAndLogsIn)
{
    ScopedTempFolder stage;
    const fs::path prefix = stage.File("usr");
    ASSERT_EQ(InstallInto(prefix.string()), 0);

    const fs::path command = prefix / "bin/dorvane";
    const fs::path folder = prefix / "libexec/dorvane";
    EXPECT_TRUE(fs::is_symlink(command));
    EXPECT_TRUE(fs::equivalent(command, folder / "dorvane"));
    for (const char* file : {"current.lang", "current.subst", "DorvaneHelp.pdf"})
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    EXPECT_EQ(ReadFileText((folder / "DorvaneHelp.pdf").string()).substr(0, 5), "%PDF-");
    EXPECT_NE(ReadFileText((prefix / "share/applications/dorvane.desktop").string()).find("\nExec=dorvane\n"),
              std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/dorvane.svg"));

    SimulatedSite site;
    x_.WriteLoginInfo(site.User().name, site.Address());
    const pid_t pid = x_.StartProgram(command.string());
    ASSERT_TRUE(x_.WaitForWindow(pid, kPatience)) << "no login dialog";
    x_.TypeLogin(site.User().password);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    EXPECT_TRUE(x_.Screenshot("installed_program_main_window"));
    kill(pid, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0);
}

}  // namespace
