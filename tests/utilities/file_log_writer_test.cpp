/*
 * Tests a log writer that appends lines to "log.txt" in a folder it creates and turns each "\n"
 * into "\r\n". Once the file has reached 2048 KB, the next write first moves the file into
 * numbered backups. Each test builds a writer from a folder, the base name "log", the size 2048
 * and 2, then writes and reads back the files on disk. Failures to create the folder or open the
 * file are thrown as AppError from the constructor.
 */
#include "pc_clients/common/utilities/FileLogWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

// A file of the given size (sparse, so large sizes cost nothing).
void MakeFileOfSize(const std::string& path, off_t size)
{
    WriteFileText(path, "");
    // truncate grows the empty file with zero bytes. A failed ASSERT here returns only from this
    // helper, so the test itself goes on.
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

// The "logs" folder is only named here, not created. Tests that need it to exist beforehand call
// makeDirPath themselves.
struct FileLogWriterFixture : testing::Test {
    ScopedTempFolder scratch;
    std::string folder = scratch.File("logs");
    std::string Path(const char* name) const { return folder + "/" + name; }
};

}  // namespace

TEST_F(FileLogWriterFixture, CreatesItsFolderAndStoresLineFeedsAsCrLf)
{
    FileLogWriter writer(folder, "log", 2048, 2);
    writer.Write("first\n");
    writer.Write("two\nlines\n");
    writer.Write("already\r\n");
    // Every "\n" is replaced without looking at the byte before it, so "already\r\n" becomes
    // "already\r\r\n".
    EXPECT_EQ(ReadFileText(Path("log.txt")), "first\r\ntwo\r\nlines\r\nalready\r\r\n");
    struct stat info {};
    ASSERT_EQ(stat(Path("log.txt").c_str(), &info), 0);
    // The new log file is created readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileLogWriterFixture, AppendsToAnExistingLog)
{
    makeDirPath(folder);
    WriteFileText(Path("log.txt"), "old\r\n");
    FileLogWriter writer(folder, "log", 2048, 2);
    writer.Write("new\n");
    EXPECT_EQ(ReadFileText(Path("log.txt")), "old\r\nnew\r\n");
}

TEST_F(FileLogWriterFixture, RotatesExactlyAt2048Kb)
{
    makeDirPath(folder);
    struct Case {
        off_t size;
        bool rotates;
    };
    // 2097152 is 2048 * 1024, the first size that rotates; 2097151 is one byte short and is
    // appended to.
    for (const Case& c : {Case{2097151, false}, Case{2097152, true}, Case{3000000, true}}) {
        // Clears what the previous case left, so each case starts with only the log file it makes.
        for (const char* name : {"log.txt", "log_1.txt", "log_2.txt"})
            std::remove(Path(name).c_str());
        MakeFileOfSize(Path("log.txt"), c.size);
        FileLogWriter writer(folder, "log", 2048, 2);
        writer.Write("line\n");
        if (c.rotates) {
            EXPECT_EQ(ReadFileText(Path("log.txt")), "line\r\n") << c.size;
            // The full file moves to log_1.txt unchanged, and the new line starts a fresh log.txt.
            EXPECT_EQ(fileSize(Path("log_1.txt")), c.size);
        } else {
            // "line\n" is stored as the 6 bytes "line\r\n".
            EXPECT_EQ(fileSize(Path("log.txt")), c.size + 6);
            EXPECT_FALSE(fileExists(Path("log_1.txt")));
        }
    }
}

TEST_F(FileLogWriterFixture, RotationShiftsBackupsAndDeletesOnlyUpToTheFirstGap)
{
    struct Case {
        std::vector<const char*> backupsBefore;  // of log_1.txt ... log_3.txt
        bool log3Kept;
    };
    // log_3.txt goes only when log_2.txt exists too; otherwise log_1.txt moves into the gap.
    const Case cases[] = {{{"log_1.txt", "log_2.txt", "log_3.txt"}, false}, {{"log_1.txt", "log_3.txt"}, true}};
    for (const Case& c : cases) {
        // Each case needs its own set of backups, so each gets a fresh folder.
        ScopedTempFolder run;
        MakeFileOfSize(run.File("log.txt"), 2048 * 1024);
        for (const char* name : c.backupsBefore)
            WriteFileText(run.File(name), name);
        FileLogWriter writer(run.Path(), "log", 2048, 2);
        writer.Write("x\n");
        EXPECT_EQ(ReadFileText(run.File("log.txt")), "x\r\n");
        EXPECT_EQ(fileSize(run.File("log_1.txt")), 2048 * 1024);
        // log_1.txt's old content, its own name, has moved up to log_2.txt.
        EXPECT_EQ(ReadFileText(run.File("log_2.txt")), "log_1.txt");
        // With log_1 to log_3 present, log_3.txt is removed. With log_2.txt missing, log_1.txt
        // moves into that gap and log_3.txt stays.
        EXPECT_EQ(fileExists(run.File("log_3.txt")), c.log3Kept);
    }
}

TEST_F(FileLogWriterFixture, UnusableFolderThrows)
{
    // A plain file in place of a folder on the path makes folder creation fail.
    WriteFileText(scratch.File("plainfile"), "x");
    try {
        FileLogWriter writer(scratch.File("plainfile/logs"), "log", 2048, 2);
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "Unable to create file log writer directory");
    }
}

TEST_F(FileLogWriterFixture, UnopenableFileThrows)
{
    // The folder is created fine, but opening a folder named log.txt as the log file fails.
    makeDirPath(Path("log.txt"));  // a folder where the file should be
    try {
        FileLogWriter writer(folder, "log", 2048, 2);
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "Unable to open log file");
    }
}
