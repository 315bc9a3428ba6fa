#include "pc_clients/common/utilities/FileLogWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "tests/support/ScopedDataHome.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file of the given size (sparse, so large sizes cost nothing).
void MakeFileOfSize(const std::string& path, off_t size) {
    WriteFile(path, "");
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

struct FileLogWriterFixture : testing::Test {
    ScopedDataHome dataHome;
    std::string folder = dataHome.Root() + "/logs";
    std::string Path(const char* name) const { return folder + "/" + name; }
};

}  // namespace

TEST_F(FileLogWriterFixture, CreatesItsFolderAndStoresLineFeedsAsCrLf) {
    FileLogWriter writer(folder, "log", 2048, 2);
    writer.Write("first\n");
    writer.Write("two\nlines\n");
    writer.Write("already\r\n");
    EXPECT_EQ(ReadFile(Path("log.txt")), "first\r\ntwo\r\nlines\r\nalready\r\r\n");
    struct stat info {};
    ASSERT_EQ(stat(Path("log.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileLogWriterFixture, AppendsToAnExistingLog) {
    makeDirPath(folder);
    WriteFile(Path("log.txt"), "old\r\n");
    FileLogWriter writer(folder, "log", 2048, 2);
    writer.Write("new\n");
    EXPECT_EQ(ReadFile(Path("log.txt")), "old\r\nnew\r\n");
}

TEST_F(FileLogWriterFixture, RotatesExactlyAt2048Kb) {
    makeDirPath(folder);
    struct Case {
        off_t size;
        bool rotates;
    };
    for (const Case& c : {Case{2097151, false}, Case{2097152, true}, Case{3000000, true}}) {
        for (const char* name : {"log.txt", "log_1.txt", "log_2.txt"}) std::remove(Path(name).c_str());
        MakeFileOfSize(Path("log.txt"), c.size);
        FileLogWriter writer(folder, "log", 2048, 2);
        writer.Write("line\n");
        if (c.rotates) {
            EXPECT_EQ(ReadFile(Path("log.txt")), "line\r\n") << c.size;
            EXPECT_EQ(fileSize(Path("log_1.txt")), c.size);
        } else {
            EXPECT_EQ(fileSize(Path("log.txt")), c.size + 6);
            EXPECT_FALSE(fileExists(Path("log_1.txt")));
        }
    }
}

TEST_F(FileLogWriterFixture, RotationShiftsBackupsAndDropsTheOldest) {
    makeDirPath(folder);
    MakeFileOfSize(Path("log.txt"), 2048 * 1024);
    WriteFile(Path("log_1.txt"), "one");
    WriteFile(Path("log_2.txt"), "two");
    WriteFile(Path("log_3.txt"), "three");
    FileLogWriter writer(folder, "log", 2048, 2);
    writer.Write("x\n");
    EXPECT_EQ(ReadFile(Path("log.txt")), "x\r\n");
    EXPECT_EQ(fileSize(Path("log_1.txt")), 2048 * 1024);
    EXPECT_EQ(ReadFile(Path("log_2.txt")), "one");
    EXPECT_FALSE(fileExists(Path("log_3.txt")));
}

TEST_F(FileLogWriterFixture, RotationWithAGapDeletesNothing) {
    makeDirPath(folder);
    MakeFileOfSize(Path("log.txt"), 2048 * 1024);
    WriteFile(Path("log_1.txt"), "one");
    WriteFile(Path("log_3.txt"), "three");
    FileLogWriter writer(folder, "log", 2048, 2);
    writer.Write("x\n");
    EXPECT_EQ(ReadFile(Path("log_2.txt")), "one");
    EXPECT_EQ(ReadFile(Path("log_3.txt")), "three");
}

TEST_F(FileLogWriterFixture, UnusableFolderThrows) {
    WriteFile(dataHome.Root() + "/plainfile", "x");
    try {
        FileLogWriter writer(dataHome.Root() + "/plainfile/logs", "log", 2048, 2);
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "Unable to create file log writer directory");
    }
}

TEST_F(FileLogWriterFixture, UnopenableFileThrows) {
    makeDirPath(Path("log.txt"));  // a folder where the file should be
    try {
        FileLogWriter writer(folder, "log", 2048, 2);
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "Unable to open log file");
    }
}
