#pragma once
#include <gtest/gtest.h>

#include <string>

#include "pc_clients/common/utilities/AppLogger.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedTempFolder.h"

// A fixture with a private data folder and a logger handle, so that the code under test may log
// and the test may read what it logged.
class ServerLogTest : public ::testing::Test {
protected:
    std::string LogText() const { return ReadFileText(home_.File("log.txt")); }

    // How many lines of the source and level carry exactly this message (given without its line
    // end).
    int CountLogged(const std::string& source, const std::string& level, const std::string& message) const
    {
        const std::string text = LogText();
        const std::string head = source + "-" + level + "-";
        int count = 0;
        std::size_t lineStart = 0;
        while (lineStart < text.size()) {
            std::size_t lineEnd = text.find("\r\n", lineStart);
            if (lineEnd == std::string::npos)
                lineEnd = text.size();
            const std::string line = text.substr(lineStart, lineEnd - lineStart);
            const std::size_t colon = line.find(": ");
            if (line.rfind(head, 0) == 0 && colon != std::string::npos && line.substr(colon + 2) == message)
                ++count;
            lineStart = lineEnd + 2;
        }
        return count;
    }

    // True when any line holds the piece.
    bool LogHolds(const std::string& piece) const { return LogText().find(piece) != std::string::npos; }

    ScopedDataHome home_;
    AppLogger log_;
};
