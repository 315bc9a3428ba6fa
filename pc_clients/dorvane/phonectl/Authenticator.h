#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/common/utilities/Timer.h"
#include "pc_clients/dorvane/phonectl/AuthTimer.h"
#include "pc_clients/dorvane/phonectl/CmdExecutor.h"
#include "pc_clients/dorvane/phonectl/TrafficCheckOperations.h"

class CommandBuffer;
class PCPAnnouncementsIF;
class StationConfig;

// What the authenticator needs of the phone connection: writing its response, and starting the
// ping supervision once the phone has welcomed the PC, each on the numbered connection only.
// Both take the connection's lock, so the authenticator calls them without holding its own.
class AuthLinkIF {
public:
    virtual ~AuthLinkIF() = default;
    virtual bool SendFrame(PCPConnectionId connection, const CommandBuffer& frame) = 0;
    virtual void StartTrafficCheck(PCPConnectionId connection) = 0;
};

enum class AuthState : std::uint8_t {
    Unauthenticated = 0,
    WaitingForChallenge = 1,
    ChallengeReceived = 2,
    RespondedToChallenge = 3,
    Authenticated = 4,
};

// Runs the phone's authentication on every new connection: the phone's challenge is answered
// with a digest on the executor "auth channel", the welcome that follows carries the station
// configuration, and only then does the link accept commands. The outcome is announced once as
// an authentication result; the later end of an authenticated connection as a shutdown. Each
// authentication belongs to one numbered connection: a challenge or welcome of another connection
// (still queued from an earlier one) is never taken for it.
//
// Threads: Start on the GUI thread; HandleMessage on "pcp events"; the response step and the
// time-out's abort on "auth channel"; Run on the timer's thread; ConnectionEnded on the thread
// that closes the connection, under the connection's lock. Every operation takes the
// authenticator's (re-entrant) lock, which is never held while the connection is called or a
// timer is destroyed (that waits for its Run), and never taken by Run.
class Authenticator : public TimerAction {
public:
    static constexpr long kAuthTimeoutMs = 120000;
    static constexpr const char* kNoPhoneAddress = "---.---.---.---";

    Authenticator(AuthLinkIF& link, PCPAnnouncementsIF& announcements, AuthTimerFactory timers = realAuthTimers(),
                  long timeoutMs = kAuthTimeoutMs);
    ~Authenticator() override;
    Authenticator(const Authenticator&) = delete;
    Authenticator& operator=(const Authenticator&) = delete;

    // Begins an authentication of the numbered connection (about to be made). A credential of no
    // bytes is the single byte 0xFF. With an expected MAC, a phone whose challenge names another
    // MAC fails the authentication (2).
    void Start(PCPConnectionId connection, const std::string& phoneAddress, const std::uint8_t* credential,
               std::size_t count, bool constantChoice, std::span<const std::uint8_t> expectedMac = {});
    // True when events of the numbered connection belong to the latest authentication.
    bool ServesConnection(PCPConnectionId connection);
    // Offered every event before the command/event handler, with its connection's number.
    // handled: the frame was the challenge or the welcome. False when handling failed; error then
    // says why, and the caller closes the connection.
    bool HandleMessage(PCPConnectionId connection, CommandBuffer& frame, bool& handled, std::string& error);
    // The connection closed with this shutdown source and reason (a command-result code).
    void ConnectionEnded(std::uint8_t source, std::uint8_t reason);
    // Ends a running authentication with the result.
    void Abort(std::uint8_t result);
    // The response step's report: success moves a received challenge on to "responded".
    void OnResponseSent(bool success);
    AuthState State();

    // The time limit expired: the abort is queued on "auth channel".
    void Run() override;

private:
    class ChallengeMsg;
    class AbortMsg;

    bool Challenge(PCPConnectionId connection, const CommandBuffer& frame, bool extracted,
                   std::unique_ptr<PCPEventMsg>& response);
    // welcomed: this welcome completed the authentication.
    bool Welcome(PCPConnectionId connection, const CommandBuffer& frame, bool extracted, bool& welcomed);
    // Ends an authentication of this generation that is still running; a late time-out never
    // touches a newer authentication or an authenticated link.
    void AbortIfRunning(std::uint32_t generation, std::uint8_t result);
    void Finish(std::uint8_t result);
    bool IsRunning() const;

    AuthLinkIF& link_;
    PCPAnnouncementsIF& announcements_;
    const AuthTimerFactory timers_;
    const long timeoutMs_;

    // Guarded by the lock.
    PCPConnectionId connection_ = 0;  // the connection of the latest authentication; 0 before any
    std::string phoneAddress_ = kNoPhoneAddress;
    std::vector<std::uint8_t> credential_{0xFF};
    bool constantChoice_ = false;
    std::vector<std::uint8_t> expectedMac_;
    AuthState state_ = AuthState::Unauthenticated;
    std::unique_ptr<AuthTimer> timer_;
    std::vector<std::uint8_t> mac_;
    std::unique_ptr<StationConfig> stationConfig_;
    // Counts the authentications; written under the lock, read by Run without it.
    std::atomic<std::uint32_t> generation_{0};
    CriticalSection lock_;

    // Last, so that it is made after and destroyed before everything its messages touch.
    std::unique_ptr<PCPEventExecutor> authChannel_;
};
