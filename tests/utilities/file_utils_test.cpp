/*
 * Tests the file helpers: makeDirPath creates every missing folder of a path with owner-only
 * permissions, and its results on empty and blocked paths. It also tests dirOfPath, which keeps
 * everything before the last "/", and fileSize and fileExists on files, folders and missing paths.
 */
#include "pc_clients/common/utilities/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/ScopedTempFolder.h"

TEST(FileUtilsTest, MakeDirPathCreatesEveryMissingFolderPrivately)
{
    ScopedTempFolder scratch;
    const std::string path = scratch.Path() + "/Velmora/Dorvane";
    ASSERT_TRUE(makeDirPath(path));
    for (const std::string& folder : {scratch.Path() + "/Velmora", path}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_TRUE(makeDirPath(path));        // existing: nothing to do
    EXPECT_TRUE(makeDirPath(path + "/"));  // a trailing "/" is harmless
}

TEST(FileUtilsTest, MakeDirPathFailures)
{
    ScopedTempFolder scratch;
    WriteFileText(scratch.File("file"), "x");
    // An empty path gives false rather than creating anything.
    EXPECT_FALSE(makeDirPath(""));
    // A plain file on the way to the folder makes creation fail.
    EXPECT_FALSE(makeDirPath(scratch.Path() + "/file/sub"));
    EXPECT_TRUE(makeDirPath(scratch.Path() + "/file"));  // a file in place of the folder counts
}

TEST(FileUtilsTest, DirOfPath)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/alice/log.txt", "/home/alice"},
        {"/home/alice/", "/home/alice"},
        {"/log.txt", ""},
        {"log.txt", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        // Seeded with "stale" to show the result overwrites the output even when it is empty.
        std::string folder = "stale";
        dirOfPath(path, folder);
        EXPECT_EQ(folder, expected) << path;
    }
}

TEST(FileUtilsTest, FileSizeAndExistence)
{
    ScopedTempFolder scratch;
    const std::string file = scratch.Path() + "/five";
    WriteFileText(file, "12345");
    EXPECT_EQ(fileSize(file), 5);
    // A missing file reports size -1 rather than 0.
    EXPECT_EQ(fileSize(scratch.Path() + "/missing"), -1);
    EXPECT_TRUE(fileExists(file));
    // fileExists is true for folders as well as files.
    EXPECT_TRUE(fileExists(scratch.Path()));
    EXPECT_FALSE(fileExists(scratch.Path() + "/missing"));
}
