#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/Timer.h"
#include "pc_clients/dorvane/phonectl/TrafficCheckOperations.h"

class CommandBuffer;
namespace platform {
class Event;
}

// Time limits of the ping supervision. The defaults are the product's; tests shorten them and
// drive the clock instead of waiting for them.
struct TrafficCheckTiming {
    long firstCheckMs = 100;                   // from Start to the first check
    long checkIntervalMs = 5050;               // from the end of one check to the next
    std::int64_t sendSilenceMs = 30000;        // a ping is due when nothing was sent for longer ...
    std::int64_t receiveSilenceMs = 65000;     // ... or nothing was received for longer
    int answerWaitMs = 15000;                  // how long a ping waits for the phone's response
    std::function<std::int64_t()> nowSeconds;  // the clock in whole seconds; empty: the boot clock
};

// Keeps the TCP link to the phone honest: on its own thread "traffic timer" it checks every few
// seconds how long the link has been quiet and, when it has been quiet too long, pings the phone
// and waits for the echo. A failed ping, a missing or a wrong echo closes the connection as a
// PC-side error.
//
// Threads: Start on "pcp events" (the welcome), Stop on whichever thread closes the connection,
// StampSend on every sending thread, StampReceive and CheckPingResponse on "pcp receiver", Run on
// "traffic timer". The lock guards the stamps, the state and the watched connection, and is never
// held while the connection is called: the connection's lock comes first.
class TrafficChecker : public TimerAction {
public:
    explicit TrafficChecker(TrafficCheckOperations& connection, TrafficCheckTiming timing = {});
    ~TrafficChecker() override;
    TrafficChecker(const TrafficChecker&) = delete;
    TrafficChecker& operator=(const TrafficChecker&) = delete;

    // Watches the given connection from now on; the first check follows shortly.
    void Start(PCPConnectionId connection);
    // No check is armed any more; a check already running finishes.
    void Stop();
    void StampSend();
    void StampReceive();
    // Takes the ping response among received events: handled tells whether the frame was one.
    // False, with the reason in text, when the echo is wrong or unreadable.
    bool CheckPingResponse(CommandBuffer& frame, bool& handled, std::string& text);

    void Run() override;

private:
    enum class State : std::uint8_t { Stopped = 0, Running = 1, Failed = 2 };

    std::int64_t Now() const;
    // Sends the ping and waits for its answer; shuts the connection down when either fails.
    void Ping(PCPConnectionId connection);
    void Fail(PCPConnectionId connection, const char* text);

    const TrafficCheckTiming timing_;
    const std::uint32_t echoValue_;
    std::int64_t lastSend_ = 0;
    std::int64_t lastReceive_ = 0;
    State state_ = State::Stopped;
    PCPConnectionId connection_ = 0;
    CriticalSection lock_;
    std::unique_ptr<platform::Event> answer_;  // saturating: a second answer before the wait is one
    std::unique_ptr<platform::Event> quit_;    // set once, by the destructor, to end a waiting ping
    std::unique_ptr<CommandBuffer> pingFrame_;
    TrafficCheckOperations& connectionOps_;
    std::unique_ptr<Timer> timer_;
};
