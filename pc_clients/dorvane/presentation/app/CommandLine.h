#pragma once
// The program's command-line switches. Exact and case-sensitive; every other token is ignored.
#include <string>

struct ProgramFlags {
    bool allowMultAppInst = false;  // "/allowMultAppInst": run beside another instance
    bool noBlfSockReuse = false;    // "/noBlfSockReuse": bind the busy-lamp socket without address reuse
};

inline constexpr const char* kAllowMultAppInstSwitch = "/allowMultAppInst";
inline constexpr const char* kNoBlfSockReuseSwitch = "/noBlfSockReuse";

// The command line as one text, split at blanks, tabs and line feeds; a null text is absent.
ProgramFlags ParseCommandLine(const char* commandLine);
// The program's arguments (after the program's own name) joined by blanks, as one command line.
std::string JoinArguments(int argc, const char* const* argv);
