/*
 * Tests the call-recording options against a scoped data home and an XDG config folder whose
 * user-dirs file points the documents folder at a temp folder, so the default recording folder is
 * predictable. The tests check three things: the defaults read on first use and stored in
 * config.ini, stored values that come back without range checks, and handles that share one set of
 * settings.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

class CallRecOptsTest : public ::testing::Test {
protected:
    // The file must exist before any options object reads it, because the default folder is the
    // XDG documents folder plus /RecordedCalls.
    CallRecOptsTest()
    {
        WriteFileText(config_.File("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + documents_.Path() + "\"\n");
    }

    std::string ConfigIni() const { return ReadFileText(home_.File("config.ini")); }

    ScopedDataHome home_;
    ScopedTempFolder config_;
    ScopedTempFolder documents_;
    // This is declared after config_ because its initializer reads config_.Path(), and members are
    // built in declaration order.
    ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.Path()};
};

TEST_F(CallRecOptsTest, FirstReadsStoreTheDefaults)
{
    {
        CallRecOpts options;
        EXPECT_EQ(options->GetAudioFileFolderPath(), documents_.Path() + "/RecordedCalls");
        EXPECT_EQ(options->GetAudioFileFormat(), kAudioFmtPcm);
        EXPECT_EQ(options->GetVolPercentChg(), 120);
        EXPECT_EQ(options->GetDefaultVolPercentChg(), 120);
    }
    // The last handle releases the settings, which writes config.ini.
    const std::string ini = ConfigIni();
    EXPECT_NE(ini.find("CallRecDir: " + documents_.Path() + "/RecordedCalls"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CallRecFmt: 1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CallRecVol: 120"), std::string::npos) << ini;
}

TEST_F(CallRecOptsTest, StoredValuesComeBackUnchecked)
{
    CallRecOpts options;
    AppKeyValStore store;
    // The raw 258 is written behind the options' back and still reads back as µ-law. The setter
    // below stores the plain code 2.
    store.SetLong("CallRecFmt", 258);
    EXPECT_EQ(options->GetAudioFileFormat(), kAudioFmtMuLaw);
    // Zero, negative and far-above-100 volumes are all kept exactly as set.
    for (std::int32_t volume : {0, -40, 1000}) {
        options->SetVolPercentChg(volume);
        EXPECT_EQ(options->GetVolPercentChg(), volume);
    }
    options->SetAudioFileFolderPath("/no/such/folder");
    EXPECT_EQ(options->GetAudioFileFolderPath(), "/no/such/folder");
    options->SetAudioFileFormat(kAudioFmtMuLaw);
    std::int32_t stored = 0;
    ASSERT_TRUE(store.GetLong("CallRecFmt", stored));
    EXPECT_EQ(stored, 2);
}

TEST_F(CallRecOptsTest, HandlesShareOneInstance)
{
    // These are two handles on the same settings, so a change through one is seen through the
    // other.
    CallRecOpts first;
    CallRecOpts second;
    first->SetVolPercentChg(75);
    EXPECT_EQ(second->GetVolPercentChg(), 75);
}

}  // namespace
