#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedDisplayTexts.h"
#include "tests/support/ScopedOwnStation.h"

// What the commander tells its callback, as the main window would hear it.
class RecordingCmdrCallback : public PhoneCtrlCmdrCallback {
public:
    struct Removed {
        std::int8_t ownerKind;
        std::uint32_t id;
        bool operator==(const Removed&) const = default;
    };

    void CmdrRmCmdParam(std::int8_t ownerKind, std::uint32_t id) override { removed.push_back({ownerKind, id}); }
    void CmdrAddCmdParam(std::int8_t, std::uint32_t) override {}
    void UpdatedValidCmds(std::uint32_t newMask) override { mask = newMask; }
    void CmdrDeletedXfrCmd() override {}
    void UpdatedDialNumber(const std::string& number) override { dialNumbers.push_back(number); }
    void ClearedDialNumber() override {}

    std::vector<Removed> removed;
    std::vector<std::string> dialNumbers;
    std::uint32_t mask = 0;
};

// What the list panes are tested in: a private data folder with its settings store held open
// (config.ini is written only by Save), the program's own display texts, a station whose own
// appearance is "own", and the phone commander with a recording callback. Test thread only.
class FramesTest : public ::testing::Test {
protected:
    FramesTest() { commander_->SetCallback(&cmdrCallback_); }

    ~FramesTest() override { commander_->ClearCallback(); }

    // Writes config.ini with the lines and loads it.
    void StoreSettings(const std::string& lines)
    {
        std::ofstream(home_.File("config.ini")) << lines;
        ASSERT_TRUE(settings_.Load());
    }

    // config.ini as Save writes it.
    std::string SavedSettings()
    {
        EXPECT_TRUE(settings_.Save());
        std::ifstream file(home_.File("config.ini"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // config.ini, once saved, holds the line "key: value".
    bool SavedSetting(const std::string& key, long value)
    {
        return SavedSettings().find(key + ": " + std::to_string(value) + "\r\n") != std::string::npos;
    }

    std::vector<std::string> Logged(const std::string& source, const std::string& level) const
    {
        return LoggedMessages(home_.DataDir(), source, level);
    }

    ScopedDataHome home_;
    AppKeyValStore settings_;
    ScopedDisplayTexts texts_;
    ScopedOwnStation station_;
    PhoneCtrlCmdr commander_;
    RecordingCmdrCallback cmdrCallback_;
};
