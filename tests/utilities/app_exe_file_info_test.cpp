/*
 * Checks that AppExeFileInfo reports the version compiled in from AppVersion.h, some comment text,
 * and the folder of the running executable as /proc/self/exe resolves it.
 */
#include "pc_clients/common/utilities/AppExeFileInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "AppVersion.h"

TEST(AppExeFileInfoTest, GivesTheBuildsVersionAndTheProgramsFolder)
{
    AppExeFileInfo info;
    std::string version;
    std::string comments;
    std::string dir;
    info.GetFileVersion(version);
    info.GetComments(comments);
    info.GetExeDir(dir);
    EXPECT_EQ(version, DORVANE_FILE_VERSION);
    EXPECT_FALSE(comments.empty());
    EXPECT_EQ(dir, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}
