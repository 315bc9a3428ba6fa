#include "platform/ShellOpen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr std::chrono::milliseconds kPatience{30000};

// What a job told, in order: "opened", "failed", "ended".
class JobJournal {
public:
    platform::ShellOpenJob::Report Report()
    {
        return [this](bool opened) { Add(opened ? "opened" : "failed"); };
    }
    platform::ShellOpenJob::Ended Ended()
    {
        return [this] { Add("ended"); };
    }
    // The entries once there are at least `count` of them (or whatever came within the patience).
    std::vector<std::string> Await(std::size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, kPatience, [&] { return entries_.size() >= count; });
        return entries_;
    }
    std::vector<std::string> Now()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        return entries_;
    }

private:
    void Add(const char* entry)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        entries_.emplace_back(entry);
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
};

using Entries = std::vector<std::string>;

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

    platform::ShellOpenJob::Request Request(const std::string& opener, const std::string& file,
                                            std::vector<std::string> parameters = {}, const std::string& folder = {})
    {
        platform::ShellOpenJob::Request request;
        request.opener = opener;
        request.file = file;
        request.parameters = std::move(parameters);
        request.folder = folder;
        return request;
    }

    // Runs the job to its end and returns what it told.
    Entries RunToEnd(platform::ShellOpenJob::Request request)
    {
        JobJournal journal;
        platform::ShellOpenJob job(std::move(request), journal.Report(), journal.Ended());
        return journal.Await(2);
    }

    ScopedTempFolder temp_;
    const std::string& folder_;
    const std::string record_;
};

// An opener that writes its process id and then runs until the test releases it, however long
// that is; it then exits with the given status.
class HeldOpener {
public:
    HeldOpener(const std::string& folder, int status)
        : script_(folder + "/held-opener-" + std::to_string(status)),
          fifo_(script_ + ".release"),
          pidFile_(script_ + ".pid")
    {
        EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        std::ofstream(script_) << "#!/bin/sh\necho $$ > '" << pidFile_ << ".new'\nmv '" << pidFile_ << ".new' '"
                               << pidFile_ << "'\nread line < '" << fifo_ << "'\nexit " << status << "\n";
        chmod(script_.c_str(), 0700);
    }
    const std::string& Path() const { return script_; }

    // The opener's process id once it runs.
    pid_t Pid() const
    {
        std::string text;
        WaitUntil([&] { return !(text = ReadFileText(pidFile_)).empty(); }, kPatience);
        return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
    }
    // Lets it end (it blocks until the opener reads).
    void Release() const
    {
        const int writer = open(fifo_.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(write(writer, "go\n", 3), 3);
        close(writer);
    }

private:
    std::string script_;
    std::string fifo_;
    std::string pidFile_;
};

// True when no process has this id any more: reaped, not a zombie waiting for its parent.
bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

TEST_F(ShellOpenTest, ArgumentsReachTheOpenerLiterallyWithoutAShell)
{
    const std::string file = "report; touch pwned $(touch pwned2) `touch pwned3` 'q' \"d\" *.txt";
    EXPECT_EQ(RunToEnd(Request(Script("recording-opener"), file, {"a b", ""}, folder_)), (Entries{"opened", "ended"}));
    EXPECT_EQ(Record(), folder_ + "\n" + file + "\na b\n\n");
    for (const char* name : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/" + name)) << name;
    }
}

TEST_F(ShellOpenTest, AFileNameLikeAnOptionIsPassedAsAPath)
{
    EXPECT_EQ(RunToEnd(Request(Script("recording-opener"), "--help", {}, folder_)), (Entries{"opened", "ended"}));
    EXPECT_EQ(Record(), folder_ + "\n./--help\n");
}

TEST_F(ShellOpenTest, FailuresAreReported)
{
    struct Case {
        const char* what;
        platform::ShellOpenJob::Request request;
    };
    const Case cases[] = {
        {"the opener fails", Request(Script("failing-opener"), "doc.pdf")},
        {"no such opener", Request(folder_ + "/missing-opener", "doc.pdf")},
        {"no such folder", Request(Script("recording-opener"), "doc.pdf", {}, folder_ + "/no-such-folder")},
        {"no file", Request(Script("recording-opener"), "")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunToEnd(c.request), (Entries{"failed", "ended"})) << c.what;
    }
}

// The job never holds up the thread that made it: however long the opener takes, its failure
// still comes.
TEST_F(ShellOpenTest, AFailureThatTakesLongIsReportedWhenItComes)
{
    const HeldOpener opener(folder_, 4);
    JobJournal journal;
    platform::ShellOpenJob job(Request(opener.Path(), "doc.pdf"), journal.Report(), journal.Ended());
    const pid_t pid = opener.Pid();
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(journal.Now().empty()) << "nothing is known while the opener runs";
    opener.Release();
    EXPECT_EQ(journal.Await(2), (Entries{"failed", "ended"}));
    EXPECT_TRUE(Gone(pid));
}

// The generic opener runs the viewer itself: after the wait it counts as having opened the file,
// and it is reaped when the user closes the viewer.
TEST_F(ShellOpenTest, AnOpenerStillRunningAfterTheWaitCountsAsOpenedAndIsReapedAtItsEnd)
{
    const HeldOpener opener(folder_, 0);
    JobJournal journal;
    auto request = Request(opener.Path(), "doc.pdf");
    request.waitMs = 100;
    platform::ShellOpenJob job(std::move(request), journal.Report(), journal.Ended());
    EXPECT_EQ(journal.Await(1), Entries{"opened"});
    const pid_t pid = opener.Pid();
    ASSERT_NE(pid, 0);
    EXPECT_FALSE(Gone(pid));
    opener.Release();
    EXPECT_EQ(journal.Await(2), (Entries{"opened", "ended"}));
    EXPECT_TRUE(Gone(pid)) << "reaped, not left a zombie";
}

// At the program's end nothing waits for the opener, and no thread is left behind.
TEST_F(ShellOpenTest, ATakenDownJobStopsAtOnceAndTellsNothingMore)
{
    const HeldOpener opener(folder_, 4);
    JobJournal journal;
    auto job =
        std::make_unique<platform::ShellOpenJob>(Request(opener.Path(), "doc.pdf"), journal.Report(), journal.Ended());
    const pid_t pid = opener.Pid();
    ASSERT_NE(pid, 0);
    job.reset();
    opener.Release();
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid) << "left running, for the system to reap";
    EXPECT_TRUE(journal.Now().empty());
}

TEST_F(ShellOpenTest, TheDefaultOpenerIsXdgOpenFromThePath)
{
    std::filesystem::copy_file(Script("recording-opener"), folder_ + "/xdg-open");
    const ScopedEnv path("PATH", folder_ + ":/usr/bin:/bin");
    platform::ShellOpenJob::Request request;
    request.file = "/docs/help.pdf";
    EXPECT_EQ(RunToEnd(request), (Entries{"opened", "ended"}));
    const std::string record = Record();
    EXPECT_NE(record.find("\n/docs/help.pdf\n"), std::string::npos) << record;
}

}  // namespace
