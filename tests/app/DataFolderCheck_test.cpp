/*
 * Checks that RequireUsableDataFolder makes a missing data folder and refuses an unusable one with
 * a StartupError whose text names the folder and the system's reason. RefusalOf turns the throw
 * into its message, and Refusal builds the expected message from an errno value, so each test
 * compares the two texts.
 */
#include "pc_clients/dorvane/presentation/app/DataFolderCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pc_clients/dorvane/presentation/app/StartupError.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

std::string RefusalOf(const std::string& folder)
{
    try {
        RequireUsableDataFolder(folder);
    } catch (const StartupError& error) {
        return error.what();
    }
    // An empty text means the folder was accepted.
    return {};
}

std::string Refusal(const std::string& folder, int error)
{
    return "The data folder " + folder + " cannot be used: " + std::strerror(error) + ".  Program Terminating.";
}

TEST(DataFolderCheck, AMissingFolderIsMadeAndLeftEmpty)
{
    ScopedTempFolder root;
    const std::string folder = root.File("Velmora/Dorvane");
    EXPECT_EQ(RefusalOf(folder), "");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the check leaves nothing behind";
}

TEST(DataFolderCheck, AFileInThePlaceOfTheFolderIsRefusedWithTheFolderAndTheReason)
{
    ScopedTempFolder root;
    WriteFileText(root.File("Velmora"), "");
    // A file standing where the folder should be, and a path that runs through that file, both
    // give ENOTDIR.
    for (const std::string& folder : {root.File("Velmora"), root.File("Velmora/Dorvane")})
        EXPECT_EQ(RefusalOf(folder), Refusal(folder, ENOTDIR)) << folder;
}

TEST(DataFolderCheck, AReadOnlyFolderIsRefusedWithTheFolderAndTheReason)
{
    ScopedTempFolder root;
    const std::string folder = root.File("Dorvane");
    mkdir(folder.c_str(), 0700);
    ScopedReadOnlyFolder readOnly(folder);
    if (!readOnly.Usable())
        GTEST_SKIP() << "no read-only folder of the test's own: " << readOnly.Why();
    // The refusal must carry EROFS, the read-only reason, and not a permission error.
    EXPECT_EQ(RefusalOf(folder), Refusal(folder, EROFS));
}

}  // namespace
