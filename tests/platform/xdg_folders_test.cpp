/*
 * Tests the XDG folder lookups against environments set with ScopedEnv for one scope each.
 * DataHomeDir uses XDG_DATA_HOME only when it is absolute, and otherwise uses $HOME/.local/share.
 * DocumentsDir reads XDG_DOCUMENTS_DIR from user-dirs.dirs under XDG_CONFIG_HOME and falls back to
 * $HOME/Documents. RuntimeDir accepts only an absolute folder that exists.
 */
#include "platform/XdgFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"

using platform::DataHomeDir;
using platform::DocumentsDir;

TEST(XdgFoldersTest, DataHomeFollowsAnAbsoluteXdgDataHome)
{
    ScopedEnv home("HOME", "/home/alice");
    ScopedEnv dataHome("XDG_DATA_HOME", "/srv/data");
    std::string dir;
    ASSERT_TRUE(DataHomeDir(dir));
    EXPECT_EQ(dir, "/srv/data");
}

TEST(XdgFoldersTest, DataHomeIgnoresUnsetOrRelativeXdgDataHome)
{
    ScopedEnv home("HOME", "/home/alice");
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>("rel/data")}) {
        // An empty optional leaves the variable unset for this pass.
        ScopedEnv dataHome("XDG_DATA_HOME", value);
        std::string dir;
        ASSERT_TRUE(DataHomeDir(dir));
        EXPECT_EQ(dir, "/home/alice/.local/share");
    }
}

TEST(XdgFoldersTest, DocumentsComeFromUserDirsFile)
{
    ScopedTempFolder scratch;
    const std::string config = scratch.Path() + "/config";
    std::filesystem::create_directories(config);
    ScopedEnv home("HOME", "/home/alice");
    ScopedEnv configHome("XDG_CONFIG_HOME", config);

    struct Case {
        const char* fileText;
        const char* expected;
    };
    // $HOME is expanded and a trailing slash dropped; a relative value, a missing closing quote or
    // a missing key each give $HOME/Documents.
    const Case cases[] = {
        {"# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/alice/Dokumente"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "/data/docs"},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", "/home/alice/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated\n", "/home/alice/Documents"},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/alice/Documents"},
    };
    for (const Case& c : cases) {
        // The same file is rewritten for each case, so no earlier case can leak into the next.
        WriteFileText(config + "/user-dirs.dirs", c.fileText);
        std::string dir;
        ASSERT_TRUE(DocumentsDir(dir));
        EXPECT_EQ(dir, c.expected) << c.fileText;
    }
}

TEST(XdgFoldersTest, DocumentsDefaultWithoutUserDirsFile)
{
    ScopedTempFolder scratch;
    ScopedEnv home("HOME", "/home/bob");
    // The config folder itself does not exist, so no user-dirs.dirs can be read.
    ScopedEnv configHome("XDG_CONFIG_HOME", scratch.Path() + "/missing");
    std::string dir;
    ASSERT_TRUE(DocumentsDir(dir));
    EXPECT_EQ(dir, "/home/bob/Documents");
}

TEST(XdgFoldersTest, RuntimeDirMustBeAnExistingAbsoluteFolder)
{
    ScopedTempFolder scratch;
    std::string dir;
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", scratch.Path());
        ASSERT_TRUE(platform::RuntimeDir(dir));
        EXPECT_EQ(dir, scratch.Path());
    }
    // After a refusal, dir is not checked, so it may still hold the value from the accepted case.
    for (const char* bad : {"relative", "/no/such/folder/at/all"}) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", bad);
        EXPECT_FALSE(platform::RuntimeDir(dir)) << bad;
    }
}
