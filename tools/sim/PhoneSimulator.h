#pragma once
// The simulated desk phone, started in-process by a test: a TCP listener at the address and port
// that the site gives the handset (port 0 lets the system choose), a connection thread per PC
// that connects, the ping echo, replies scripted per command code, a greeting sequence sent on
// every new connection, the modes and faults of PhoneFaults.h, and a record of every frame the
// PC sent.
//
// Further conduct plugs in through AddBehaviour: each factory makes one PhoneBehaviour per
// connection, and behaviours see the PC's frames in the order they were added, before the ping
// echo and the scripted replies.
//
// Threads: construct, Start, Stop and destroy on one thread. Everything else may be called from
// any thread while it runs; AddBehaviour, SetGreeting and SetReply take effect for connections
// (AddBehaviour, SetGreeting) or frames (SetReply) that come later.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/sim/PhoneFaults.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/PhoneFrameLog.h"
#include "tools/sim/PhoneSession.h"
#include "tools/sim/SiteModel.h"
#include "tools/sim/UniqueFd.h"

namespace dvsim {

class PhoneSimulator {
public:
    // The frames sent back for one command from the PC.
    using Reply = std::function<std::vector<PhoneFrame>(const PhoneFrame& command)>;

    // Throws std::invalid_argument when the handset's address is not a loopback address other
    // than 127.0.0.1.
    explicit PhoneSimulator(Handset handset);
    ~PhoneSimulator();
    PhoneSimulator(const PhoneSimulator&) = delete;
    PhoneSimulator& operator=(const PhoneSimulator&) = delete;

    // Binds and starts accepting; throws std::system_error when the address cannot be bound.
    void Start();
    // Closes the listener and every connection, and joins all threads.
    void Stop();

    const std::string& Address() const { return handset_.phoneAddress; }
    std::uint16_t Port() const { return port_; }

    void AddBehaviour(PhoneBehaviourFactory factory);
    void SetGreeting(std::vector<PhoneStep> steps);
    // Answers every later command with that code; an empty reply function removes the rule.
    void SetReply(std::uint8_t commandCode, Reply reply);
    void SetMode(PhoneMode mode) { mode_ = mode; }
    // While on, the phone drops every connection attempt unanswered, without a reset, as a phone
    // behind a firewall that discards them: its listener's backlog is held full by a connection of
    // its own and nothing is accepted. Connections made before stay; those left waiting in the
    // backlog when it goes off are closed. In force when it returns.
    void SetDropConnects(bool drop);

    // The connection with that number (1 for the first the phone accepted), waiting up to the
    // timeout for it; null when it did not come.
    std::shared_ptr<PhoneSession> WaitForConnection(std::uint64_t number, std::chrono::milliseconds timeout) const;
    std::uint64_t ConnectionCount() const;
    PhoneFrameLog& Received() { return log_; }
    const PhoneFrameLog& Received() const { return log_; }

private:
    class StandardConduct;
    struct Live {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    void AcceptLoop();
    // The next connection waiting, or none while connections are dropped.
    UniqueFd TakeConnection();
    // Under the lock, with the listener open: fills its backlog, or empties it and takes
    // connections again.
    void ApplyDropConnects();
    // Starts the connection's thread with a fresh set of behaviours.
    void Admit(UniqueFd socket);
    void ReapEnded();
    // The scripted reply for a command, or an empty function.
    Reply ReplyFor(std::uint8_t commandCode) const;

    const Handset handset_;
    std::uint16_t port_ = 0;
    std::atomic<PhoneMode> mode_{PhoneMode::Normal};
    PhoneFrameLog log_;

    mutable std::mutex mutex_;
    mutable std::condition_variable accepted_;
    std::vector<PhoneBehaviourFactory> factories_;
    std::vector<PhoneStep> greeting_;
    std::map<std::uint8_t, Reply> replies_;
    std::list<Live> live_;                                 // connection threads not yet joined
    std::vector<std::shared_ptr<PhoneSession>> sessions_;  // every connection, in accept order

    bool dropConnects_ = false;  // guarded by mutex_
    UniqueFd backlogHolder_;     // guarded by mutex_: the phone's own connection that fills its backlog

    UniqueFd listener_;
    UniqueFd stopEvent_;
    UniqueFd wakeEvent_;  // the accept thread listens again after connections were dropped
    std::thread acceptThread_;
};

}  // namespace dvsim
