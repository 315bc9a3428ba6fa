#pragma once
#include <cstdint>

// What the phone authenticator reports through the command/event handler: the outcome of an
// authentication, and the end of an authenticated connection. Both only queue a report.
class PCPAnnouncementsIF {
public:
    virtual ~PCPAnnouncementsIF() = default;

    virtual void AnnounceShutdown(std::uint8_t source) = 0;
    // A null address is reported as the empty text.
    virtual void AnnounceAuthResults(const char* phoneAddress, std::uint8_t result) = 0;
};
