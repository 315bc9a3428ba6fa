#pragma once
#include <gtest/gtest.h>

#include <string>

#include "pc_clients/common/utilities/AppLogger.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"

// A fixture with a private data folder and a logger handle, so that the code under test may log
// and the test may read what it logged.
class LogTest : public ::testing::Test {
protected:
    std::string LogText() const { return LogFileText(home_.DataDir()); }

    // How many lines of the source and level carry exactly this message.
    int CountLogged(const std::string& source, const std::string& level, const std::string& message) const
    {
        return ::CountLogged(home_.DataDir(), source, level, message);
    }

    // True when any line holds the piece.
    bool LogHolds(const std::string& piece) const { return LogText().find(piece) != std::string::npos; }

    ScopedDataHome home_;
    AppLogger log_;
};
