#pragma once
#include <cstdint>
#include <memory>

#include "pc_clients/dorvane/phonectl/TrafficCheckOperations.h"

class CommandBuffer;

// Where the phone connection delivers what it received and the end of each connection.
// Implemented by the phone network link.
class PCPConnectionEventsIF {
public:
    virtual ~PCPConnectionEventsIF() = default;

    // One received event, on "pcp events", with the number of the connection it came on (events
    // of a connection that has since closed may still be queued); the frame is the receiver's
    // from now on.
    virtual void HandleEvent(PCPConnectionId connection, std::unique_ptr<CommandBuffer> frame) = 0;
    // The connection has closed, with the first reason recorded for it: a shutdown source and a
    // command-result code. Called on the closing thread, under the connection's lock.
    virtual void OnShutdown(std::uint8_t source, std::uint8_t reason) = 0;
};
