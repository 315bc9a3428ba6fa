/*
 * Checks AppDataDir's one-time setup. Init joins the data home, company and product into a path
 * without creating it, refuses a second Init, drops empty parts and falls back to
 * HOME/.local/share. Get throws before Init. The fixture gives each case a private data home and
 * calls Fini around it, so no state carries between cases.
 */
#include "pc_clients/common/utilities/AppDataDir.h"

#include <gtest/gtest.h>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedEnv.h"

namespace {

struct AppDataDirFixture : testing::Test {
    ScopedDataHome scratch;  // a private XDG_DATA_HOME
    void SetUp() override { AppDataDir::Fini(); }
    void TearDown() override { AppDataDir::Fini(); }
    // Reads the path through Get, so it throws as well when no Init has succeeded.
    static std::string Path()
    {
        std::string path;
        AppDataDir::Get().GetPath(path);
        return path;
    }
};

}  // namespace

TEST_F(AppDataDirFixture, PathIsDataHomeCompanyProductAndNothingIsCreated)
{
    ASSERT_TRUE(AppDataDir::Init("Velmora", "Dorvane"));
    EXPECT_EQ(Path(), scratch.Root() + "/Velmora/Dorvane");
    EXPECT_FALSE(fileExists(Path()));
}

TEST_F(AppDataDirFixture, SecondInitFailsAndKeepsTheFirstPath)
{
    ASSERT_TRUE(AppDataDir::Init("Velmora", "Dorvane"));
    EXPECT_FALSE(AppDataDir::Init("Other", "Product"));
    EXPECT_EQ(Path(), scratch.Root() + "/Velmora/Dorvane");
}

TEST_F(AppDataDirFixture, EmptyPartsAreLeftOut)
{
    struct Case {
        const char* company;
        const char* product;
        const char* suffix;  // null: Init fails
    };
    // A null suffix marks a case whose Init must fail, which happens when both parts are empty or
    // null. Null and empty count alike, so {nullptr, "Dorvane"} gives the same "/Dorvane" as {"",
    // "Dorvane"}.
    const Case cases[] = {
        {"", "Dorvane", "/Dorvane"}, {nullptr, "Dorvane", "/Dorvane"}, {"Velmora", "", "/Velmora"},
        {"", "", nullptr},           {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The state is reset for each case, since after a successful Init the next Init would fail
        // as a second one.
        AppDataDir::Fini();
        const bool ok = AppDataDir::Init(c.company, c.product);
        ASSERT_EQ(ok, c.suffix != nullptr);
        if (ok) {
            EXPECT_EQ(Path(), scratch.Root() + c.suffix);
        }
    }
}

TEST_F(AppDataDirFixture, WithoutXdgDataHomeTheHomeFolderIsUsed)
{
    // Unsets XDG_DATA_HOME for this scope only, hiding the fixture's private one, so HOME decides
    // the path.
    ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", "/home/alice");
    ASSERT_TRUE(AppDataDir::Init("Velmora", "Dorvane"));
    EXPECT_EQ(Path(), "/home/alice/.local/share/Velmora/Dorvane");
}

TEST_F(AppDataDirFixture, GetBeforeInitThrows)
{
    try {
        AppDataDir::Get();
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "AppDataDir is not initialized");
    }
}
