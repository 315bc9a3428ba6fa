/*
 * Reads log.txt from a data folder and keeps the messages of one source and level. A line counts
 * when it starts with "source-level-" and contains ": ", and its message is everything after the
 * first ": ". CountLogged counts exact matches. LoggedStartingWith matches a prefix, or the whole
 * message when the wanted text ends in a line end.
 */
#include "tests/support/LogLines.h"

#include <algorithm>

#include "tests/support/ScopedTempFolder.h"

std::string LogFileText(const std::string& dataDir) { return ReadFileText(dataDir + "/log.txt"); }

std::vector<std::string> LoggedMessages(const std::string& dataDir, const std::string& source, const std::string& level)
{
    const std::string text = LogFileText(dataDir);
    const std::string head = source + "-" + level + "-";
    std::vector<std::string> messages;
    std::size_t start = 0;
    while (start < text.size()) {
        // The last line may have no line end; it runs to the end of the text.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // The \r of a \r\n line end is dropped, so messages compare the same whichever line end
        // was written.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t colon = line.find(": ");
        if (line.rfind(head, 0) == 0 && colon != std::string::npos) {
            // For "audio-info-x: started" with source audio and level info, the message is
            // "started".
            messages.push_back(line.substr(colon + 2));
        }
    }
    return messages;
}

namespace {

// The text without its line end ("\n" or "\r\n"); true when it had one.
bool StripLineEnd(std::string& text)
{
    if (text.empty() || text.back() != '\n') {
        return false;
    }
    text.pop_back();
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return true;
}

}  // namespace

int CountLogged(const std::string& dataDir, const std::string& source, const std::string& level,
                const std::string& message)
{
    std::string wanted = message;
    // A trailing line end on the wanted text is dropped, since logged messages never keep one.
    StripLineEnd(wanted);
    const std::vector<std::string> messages = LoggedMessages(dataDir, source, level);
    return static_cast<int>(std::count(messages.begin(), messages.end(), wanted));
}

bool LoggedStartingWith(const std::string& dataDir, const std::string& source, const std::string& level,
                        const std::string& piece)
{
    std::string wanted = piece;
    // A line end on the piece asks for the whole message: "done\n" finds only "done", while "done"
    // also finds "done twice".
    const bool wholeMessage = StripLineEnd(wanted);
    const std::vector<std::string> messages = LoggedMessages(dataDir, source, level);
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& logged) {
        return wholeMessage ? logged == wanted : logged.rfind(wanted, 0) == 0;
    });
}
