#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pc_clients/common/utilities/AppLogger.h"
#include "tests/support/ScopedDataHome.h"

// A fixture with a private data folder and a logger handle, so that the code under test may log
// and the test may read what it logged.
class PcpLogTest : public ::testing::Test {
protected:
    std::string LogText() const
    {
        std::ifstream file(home_.File("log.txt"), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // True when a line of the level, under the source "PCP", ends with the message.
    bool Logged(const std::string& level, const std::string& message) const
    {
        const std::string text = LogText();
        const std::string head = "PCP-" + level + "-";
        for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
            const std::size_t colon = text.find(": ", at);
            if (colon != std::string::npos && text.compare(colon + 2, message.size(), message) == 0) {
                return true;
            }
        }
        return false;
    }

    ScopedDataHome home_;
    AppLogger log_;
};
