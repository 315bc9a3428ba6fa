#pragma once
#include <string>
#include <vector>

// Reading back what the code under test logged into log.txt of a data folder. Each line there is
// "source-level-time-date: message", ended by CR LF. Test thread only.

// The whole log file (empty when there is none).
std::string LogFileText(const std::string& dataDir);

// The messages, without their line ends, of the lines under the source and level, oldest first.
std::vector<std::string> LoggedMessages(const std::string& dataDir, const std::string& source,
                                        const std::string& level);

// How many of those lines carry exactly the message (given with or without its line end, "\n" or
// "\r\n").
int CountLogged(const std::string& dataDir, const std::string& source, const std::string& level,
                const std::string& message);

// True when one of those lines' messages begins with the piece; a piece that ends in a line end
// must be the whole message.
bool LoggedStartingWith(const std::string& dataDir, const std::string& source, const std::string& level,
                        const std::string& piece);
