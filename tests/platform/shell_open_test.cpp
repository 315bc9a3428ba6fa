#include "platform/ShellOpen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

// A private folder with fake opener programs that record their working folder and arguments.
class ShellOpenTest : public testing::Test {
protected:
    ShellOpenTest() : folder_(temp_.Path()), record_(temp_.File("record"))
    {
        WriteScript("recording-opener", "pwd > '" + record_ + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                            record_ + "'; done\nexit 0\n");
        WriteScript("failing-opener", "exit 3\n");
    }

    void WriteScript(const std::string& name, const std::string& body)
    {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        chmod(path.c_str(), 0700);
    }
    std::string Script(const std::string& name) const { return folder_ + "/" + name; }
    std::string Record() const { return ReadFileText(record_); }

    ScopedTempFolder temp_;
    const std::string& folder_;
    const std::string record_;
};

TEST_F(ShellOpenTest, ArgumentsReachTheOpenerLiterallyWithoutAShell)
{
    const std::string file = "report; touch pwned $(touch pwned2) `touch pwned3` 'q' \"d\" *.txt";
    ASSERT_TRUE(platform::ShellOpenWith(Script("recording-opener"), file, {"a b", ""}, folder_));
    EXPECT_EQ(Record(), folder_ + "\n" + file + "\na b\n\n");
    for (const char* name : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/" + name)) << name;
    }
}

TEST_F(ShellOpenTest, AFileNameLikeAnOptionIsPassedAsAPath)
{
    ASSERT_TRUE(platform::ShellOpenWith(Script("recording-opener"), "--help", {}, folder_));
    EXPECT_EQ(Record(), folder_ + "\n./--help\n");
}

TEST_F(ShellOpenTest, FailuresAreReported)
{
    EXPECT_FALSE(platform::ShellOpenWith(Script("failing-opener"), "doc.pdf", {}, ""));
    EXPECT_FALSE(platform::ShellOpenWith(folder_ + "/missing-opener", "doc.pdf", {}, ""));
    EXPECT_FALSE(platform::ShellOpenWith(Script("recording-opener"), "doc.pdf", {}, folder_ + "/no-such-folder"));
    EXPECT_FALSE(platform::ShellOpenWith(Script("recording-opener"), "", {}, ""));
}

TEST_F(ShellOpenTest, AnOpenerStillRunningAfterTheWaitCountsAsOpened)
{
    const std::string fifo = folder_ + "/release";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteScript("slow-opener", "read line < '" + fifo + "'\nexit 0\n");
    // Without the bounded wait this call would not return before the fifo is written.
    EXPECT_TRUE(platform::ShellOpenWith(Script("slow-opener"), "doc.pdf", {}, "", 100));
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "go\n", 3), 3);
    close(writer);
}

TEST_F(ShellOpenTest, ShellOpenRunsXdgOpenFromThePath)
{
    std::filesystem::copy_file(Script("recording-opener"), folder_ + "/xdg-open");
    const ScopedEnv path("PATH", folder_ + ":/usr/bin:/bin");
    ASSERT_TRUE(platform::ShellOpen("/docs/help.pdf"));
    const std::string record = Record();
    EXPECT_NE(record.find("\n/docs/help.pdf\n"), std::string::npos) << record;
}

}  // namespace
