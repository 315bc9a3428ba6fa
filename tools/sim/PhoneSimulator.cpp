/*
 * Simulates one desk phone's listening side. Start binds the handset's address, and an accept
 * thread turns each incoming connection into a PhoneSession running on its own thread. Each
 * session gets fresh behaviours from the added factories, followed by StandardConduct, which
 * answers pings and scripted replies. Drop mode shrinks the listener's backlog and fills it with
 * the phone's own connection, so the system ignores further connections. Shared state sits under
 * mutex_. sessions_ keeps every session in accept order for tests, while live_ tracks the threads,
 * which are joined as they end or at Stop.
 */
#include "tools/sim/PhoneSimulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tools/sim/SimLog.h"
#include "tools/sim/SimServer.h"

namespace dvsim {
namespace {

[[noreturn]] void ThrowSystemError(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Room for eight waiting connections in normal operation; drop mode narrows it to zero.
constexpr int kBacklog = 8;
// How long filling the backlog may take: the handshake runs on loopback, within microseconds.
constexpr int kBacklogFillMs = 1000;

// Runs in the constructor's initialiser, so a rejected phone address throws before any member is
// built.
const Handset& Checked(const Handset& handset)
{
    if (!IsSimulatorAddress(handset.phoneAddress)) {
        throw std::invalid_argument("phone address '" + handset.phoneAddress +
                                    "' must be a loopback address other than 127.0.0.1");
    }
    return handset;
}

}  // namespace

// The conduct every simulated phone has, after the added behaviours: the ping echo and the
// scripted replies.
class PhoneSimulator::StandardConduct : public PhoneBehaviour {
public:
    explicit StandardConduct(const PhoneSimulator& phone) : phone_(phone) {}

    bool OnFrame(PhoneSession& session, const PhoneFrame& frame) override
    {
        // A ping is answered here even when a scripted reply exists for its code. A ping without
        // data echoes 0, and the WrongPingEcho mode sends the altered number instead.
        if (frame.code == phonecmd::kPing) {
            const std::uint32_t sent = frame.Number(phonetag::kPingData).value_or(0);
            const std::uint32_t echo = session.Mode() == PhoneMode::WrongPingEcho ? WrongPingEcho(sent) : sent;
            session.Send({phoneevent::kPingResponse, {NumberTag(phonetag::kPingData, echo)}});
            return true;
        }
        // ReplyFor hands back a copy, so the reply runs without mutex_ held. A code with no reply
        // returns false, and Dispatch logs it.
        const Reply reply = phone_.ReplyFor(frame.code);
        if (!reply)
            return false;
        for (const PhoneFrame& answer : reply(frame))
            session.Send(answer);
        return true;
    }

private:
    const PhoneSimulator& phone_;
};

PhoneSimulator::PhoneSimulator(Handset handset) : handset_(Checked(handset)) {}

PhoneSimulator::~PhoneSimulator() { Stop(); }

void PhoneSimulator::Start()
{
    // Not blocking: the accept thread never waits in accept for a connection that went meanwhile.
    UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener.Valid())
        ThrowSystemError("socket");
    const int on = 1;
    ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose; the chosen port is read back below into port_.
    address.sin_port = htons(handset_.phonePort);
    ::inet_pton(AF_INET, handset_.phoneAddress.c_str(), &address.sin_addr);
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ThrowSystemError("bind " + handset_.phoneAddress + ":" + std::to_string(handset_.phonePort));
    }
    if (::listen(listener.Get(), kBacklog) != 0)
        ThrowSystemError("listen");
    socklen_t length = sizeof address;
    ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);

    UniqueFd stopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    UniqueFd wakeEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopEvent.Valid() || !wakeEvent.Valid())
        ThrowSystemError("eventfd");
    {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
        // A SetDropConnects made before Start only stored the flag; it takes effect here, once a
        // listener exists.
        if (dropConnects_)
            ApplyDropConnects();
    }
    stopEvent_ = std::move(stopEvent);
    wakeEvent_ = std::move(wakeEvent);
    // The accept thread starts last, after every descriptor it polls is in place.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void PhoneSimulator::Stop()
{
    // Returns at once unless Start ran, which covers the destructor's call after an explicit Stop.
    if (!acceptThread_.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopEvent_.Get(), &one, sizeof one);
    // The accept thread is joined first, so no new session or thread appears while the rest are
    // ended.
    acceptThread_.join();
    std::list<Live> live;
    {
        std::lock_guard lock(mutex_);
        // Every session ever accepted is closed; those already finished are unaffected, since
        // EndConnection returns once a connection is closed.
        for (const auto& session : sessions_)
            session->Close();
        live.swap(live_);
    }
    // The threads are joined outside the lock, because a session's thread may still need mutex_,
    // for example through ReplyFor.
    for (Live& connection : live)
        connection.thread.join();
    {
        std::lock_guard lock(mutex_);
        // The sessions stay in sessions_, so WaitForConnection still returns them after Stop.
        backlogHolder_.Reset();
        listener_.Reset();
    }
    stopEvent_.Reset();
    wakeEvent_.Reset();
}

void PhoneSimulator::SetDropConnects(bool drop)
{
    {
        std::lock_guard lock(mutex_);
        // An unchanged setting returns early, so the backlog is not filled or drained twice.
        if (drop == dropConnects_)
            return;
        dropConnects_ = drop;
        if (!listener_.Valid())
            return;  // Start applies it
        ApplyDropConnects();
    }
    const std::uint64_t one = 1;
    // The wake makes the accept loop read the flag again, and either watch the listener again or
    // stop watching it.
    [[maybe_unused]] const ssize_t written = ::write(wakeEvent_.Get(), &one, sizeof one);
}

void PhoneSimulator::ApplyDropConnects()
{
    // Callers hold mutex_: Start and SetDropConnects.
    const int listener = listener_.Get();
    if (!dropConnects_) {
        // What waited in the backlog, the phone's own connection among it, is closed unserved.
        backlogHolder_.Reset();
        for (;;) {
            // Each queued connection is accepted and closed at once, until accept4 fails on the
            // non-blocking listener with nothing left.
            const UniqueFd waiting(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
            if (!waiting.Valid())
                break;
        }
        ::listen(listener, kBacklog);
        return;
    }
    // A backlog of 0 holds one connection; once it is there the system drops every further SYN.
    ::listen(listener, 0);
    UniqueFd holder(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // A non-blocking connect returns before the handshake completes; the poll below waits for the
    // connection to reach the backlog.
    [[maybe_unused]] const int started = ::connect(holder.Get(), reinterpret_cast<const sockaddr*>(&address), length);
    // The listener reads as ready once a connection waits in its backlog: then the backlog is full.
    pollfd full = {listener, POLLIN, 0};
    if (::poll(&full, 1, kBacklogFillMs) != 1) {
        SimLog("phone %s: the backlog did not fill; connections may still be taken\n", handset_.name.c_str());
    }
    // The holder stays open so its connection keeps the backlog occupied until drops are turned
    // off.
    backlogHolder_ = std::move(holder);
}

void PhoneSimulator::AddBehaviour(PhoneBehaviourFactory factory)
{
    std::lock_guard lock(mutex_);
    // Admit calls the factories, and reads the greeting, only when a connection arrives, so an
    // addition made now reaches only later connections.
    factories_.push_back(std::move(factory));
}

void PhoneSimulator::SetGreeting(std::vector<PhoneStep> steps)
{
    std::lock_guard lock(mutex_);
    greeting_ = std::move(steps);
}

void PhoneSimulator::SetReply(std::uint8_t commandCode, Reply reply)
{
    std::lock_guard lock(mutex_);
    // An empty reply removes the code's entry, so its frames go unanswered and Dispatch logs them.
    if (reply) {
        replies_[commandCode] = std::move(reply);
    } else {
        replies_.erase(commandCode);
    }
}

PhoneSimulator::Reply PhoneSimulator::ReplyFor(std::uint8_t commandCode) const
{
    std::lock_guard lock(mutex_);
    const auto found = replies_.find(commandCode);
    return found != replies_.end() ? found->second : Reply();
}

std::shared_ptr<PhoneSession> PhoneSimulator::WaitForConnection(std::uint64_t number,
                                                                std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // Numbers count from 1 in accept order, and the list never shrinks. Number 2 waits until a
    // second connection has ever arrived, even if it has since ended; 0 always gives nullptr.
    if (number == 0 || !accepted_.wait_for(lock, timeout, [&] { return sessions_.size() >= number; }))
        return nullptr;
    return sessions_[number - 1];
}

std::uint64_t PhoneSimulator::ConnectionCount() const
{
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

void PhoneSimulator::AcceptLoop()
{
    for (;;) {
        bool dropping = false;
        {
            std::lock_guard lock(mutex_);
            dropping = dropConnects_;
        }
        // While connections are dropped the listener stays full and unwatched, until a wake-up.
        pollfd waits[3] = {{stopEvent_.Get(), POLLIN, 0}, {wakeEvent_.Get(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}};
        // While dropping, only the two eventfds are watched, since the full listener would read as
        // ready at once and the loop would spin.
        if (::poll(waits, dropping ? 2 : 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            SimLog("phone %s: poll failed: %d\n", handset_.name.c_str(), errno);
            return;
        }
        // Stop is checked before the wake and the listener, so a pending connection never delays
        // it.
        if (waits[0].revents != 0)
            return;
        if (waits[1].revents != 0) {
            std::uint64_t count = 0;
            // Draining the counter keeps the wake eventfd from reading as ready on the next poll.
            [[maybe_unused]] const ssize_t read = ::read(wakeEvent_.Get(), &count, sizeof count);
            continue;
        }
        UniqueFd socket = TakeConnection();
        // There is no connection when drops were turned on after the poll, or when the queued
        // connection went away before accept4.
        if (!socket.Valid())
            continue;
        // Finished connection threads are joined here, as each new connection arrives, and at
        // Stop.
        ReapEnded();

        try {
            // A session that cannot be built, for instance when its eventfd fails, is logged and
            // the loop goes on.
            Admit(std::move(socket));
        } catch (const std::exception& error) {
            SimLog("phone %s: connection refused: %s\n", handset_.name.c_str(), error.what());
        }
    }
}

UniqueFd PhoneSimulator::TakeConnection()
{
    std::lock_guard lock(mutex_);
    if (dropConnects_)
        return UniqueFd();
    return UniqueFd(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
}

void PhoneSimulator::Admit(UniqueFd socket)
{
    std::lock_guard lock(mutex_);
    std::vector<std::unique_ptr<PhoneBehaviour>> behaviours;
    for (const PhoneBehaviourFactory& factory : factories_)
        behaviours.push_back(factory());
    behaviours.push_back(std::make_unique<StandardConduct>(*this));
    // The session ID is the count plus one, matching the number WaitForConnection takes.
    auto session = std::make_shared<PhoneSession>(sessions_.size() + 1, std::move(socket), handset_, log_, mode_,
                                                  greeting_, std::move(behaviours));
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // The thread holds its own shared_ptr, so the session lives as long as Run does. ended is set
    // only after Run returns, so ReapEnded joins a thread that is already finishing.
    live_.push_back({std::thread([session, ended] {
                         session->Run();
                         *ended = true;
                     }),
                     ended});
    sessions_.push_back(std::move(session));
    accepted_.notify_all();
}

void PhoneSimulator::ReapEnded()
{
    std::list<Live> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto at = live_.begin(); at != live_.end();) {
            const auto next = std::next(at);
            // Entries are spliced out under the lock and joined after it, so the join does not
            // hold mutex_ while a thread completes its last statements.
            if (*at->ended)
                ended.splice(ended.end(), live_, at);
            at = next;
        }
    }
    for (Live& connection : ended)
        connection.thread.join();
}

}  // namespace dvsim
