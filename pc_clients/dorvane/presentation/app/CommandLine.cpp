/*
 * Turns the program's arguments back into one command line and reads the switch flags from that
 * text.
 */
#include "pc_clients/dorvane/presentation/app/CommandLine.h"

#include <vector>

#include "pc_clients/common/utilities/StringUtils.h"

ProgramFlags ParseCommandLine(const char* commandLine)
{
    ProgramFlags flags;
    if (commandLine == nullptr)
        return flags;
    std::vector<std::string> tokens;
    tokenize(commandLine, nullptr, tokens);
    // A repeated switch just sets its flag again.
    for (const std::string& token : tokens) {
        if (token == kAllowMultAppInstSwitch)
            flags.allowMultAppInst = true;
        else if (token == kNoBlfSockReuseSwitch)
            flags.noBlfSockReuse = true;
    }
    return flags;
}

std::string JoinArguments(int argc, const char* const* argv)
{
    std::string line;
    // Starting at 1 skips the program's own name; an argc of 1 or less gives an empty line.
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}
