#pragma once
#include <cstdint>
#include <string>

class CommandBuffer;

// Numbers the TCP connections of one phone link, so that an action meant for an earlier
// connection (a late ping time-out, a queued receiver shutdown) can tell that it is stale.
using PCPConnectionId = std::uint32_t;

// What the ping supervision may do to the connection it watches. Implemented by PCPConnection;
// called on "traffic timer" without the supervision's own lock held.
class TrafficCheckOperations {
public:
    virtual ~TrafficCheckOperations() = default;

    // Records the first end of the connection numbered `connection` and closes it. Nothing
    // happens when that connection is already closed, even when a newer one is open.
    virtual void Shutdown(PCPConnectionId connection, std::uint8_t source, const std::string& details) = 0;
    // Writes one frame whole on the numbered connection only; false when it was not written
    // (also when another connection, or none, is open).
    virtual bool Send(PCPConnectionId connection, const CommandBuffer& frame) = 0;
};
