#pragma once
// The exception start-up throws when the program cannot go on: its text is shown to the user as
// it is. Every other exception that leaves start-up is shown with an empty text.
#include <cstdint>
#include <stdexcept>

#include "platform/Socket.h"

class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kAppDataDirFailure = "Failure to initialize AppDataDir.  Program Terminating.";
inline constexpr const char* kDisplayTextFailure = "Failure to initialize DisplayText.  Program Terminating.";
inline constexpr const char* kDictionaryFailure = "Translation dictionary not available.  Program Terminating.";
inline constexpr const char* kSocketsFailure = "Failure to start Windows sockets.  Program Terminating.";
inline constexpr const char* kSocketsVersionFailure = "Incompatible Windows socket version.  Program Terminating.";

// The start of the sockets layer, asking for version 2.2: returns only when 2.2 was granted, else
// throws the matching StartupError. granted stands for the layer's answer (0 when it failed).
void startWindowsSockets(std::uint16_t granted = platform::kSocketsVersion);
