#pragma once
#include <string>

#include "tests/support/LogTest.h"

// The log fixture of the phone-link tests, whose lines are all under the source "PCP".
class PcpLogTest : public LogTest {
protected:
    // True when a line of the level under "PCP" begins its message with this text.
    bool Logged(const std::string& level, const std::string& message) const
    {
        return LoggedStartingWith(home_.DataDir(), "PCP", level, message);
    }
};
