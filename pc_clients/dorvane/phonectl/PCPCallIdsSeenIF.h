#pragma once
#include <cstdint>

// Told of every call id the phone names in an event, before the event is handled, whatever the
// event and whether or not it is valid: the phone has, or had, a call of that id.
// Threads: called on "pcp events"; it must not wait for the GUI thread.
class PCPCallIdsSeenIF {
public:
    virtual void CallIdSeen(std::uint32_t callId) = 0;

protected:
    ~PCPCallIdsSeenIF() = default;
};
