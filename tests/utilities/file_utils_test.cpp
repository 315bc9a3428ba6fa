#include "pc_clients/common/utilities/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/ScopedDataHome.h"

TEST(FileUtilsTest, MakeDirPathCreatesEveryMissingFolderPrivately) {
    ScopedDataHome scratch;
    const std::string path = scratch.Root() + "/Velmora/Dorvane";
    ASSERT_TRUE(makeDirPath(path));
    for (const std::string& folder : {scratch.Root() + "/Velmora", path}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_TRUE(makeDirPath(path));        // existing: nothing to do
    EXPECT_TRUE(makeDirPath(path + "/"));  // a trailing "/" is harmless
}

TEST(FileUtilsTest, MakeDirPathFailures) {
    ScopedDataHome scratch;
    std::ofstream(scratch.Root() + "/file") << "x";
    EXPECT_FALSE(makeDirPath(""));
    EXPECT_FALSE(makeDirPath(scratch.Root() + "/file/sub"));
    EXPECT_TRUE(makeDirPath(scratch.Root() + "/file"));  // a file in place of the folder counts
}

TEST(FileUtilsTest, DirOfPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/alice/log.txt", "/home/alice"},
        {"/home/alice/", "/home/alice"},
        {"/log.txt", ""},
        {"log.txt", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        std::string folder = "stale";
        dirOfPath(path, folder);
        EXPECT_EQ(folder, expected) << path;
    }
}

TEST(FileUtilsTest, FileSizeAndExistence) {
    ScopedDataHome scratch;
    const std::string file = scratch.Root() + "/five";
    std::ofstream(file) << "12345";
    EXPECT_EQ(fileSize(file), 5);
    EXPECT_EQ(fileSize(scratch.Root() + "/missing"), -1);
    EXPECT_TRUE(fileExists(file));
    EXPECT_TRUE(fileExists(scratch.Root()));
    EXPECT_FALSE(fileExists(scratch.Root() + "/missing"));
}
