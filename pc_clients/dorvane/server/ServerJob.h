#pragma once
// One piece of work that waits on the network (a login's configuration download, a status call,
// a connect to the desk phone) on a thread of its own, so that the window that asked for it keeps
// painting and answering. The job's web requests connect within kConnectSeconds and read within
// kReadSeconds. When the work has run, the window gets `message` with the job's ticket as its
// second parameter; the window then drops the job and reads what the work left in the state the
// two share.
//
// Dropping a job abandons it: its web requests fail at once, and so does any other wait that
// the work bounds by the abandon signal it is given (a phone connect). A thread still busy is
// joined later, by JoinAbandoned, which the program calls before it takes down what such work may
// use. The work must therefore hold what it uses by value or shared pointer, never a pointer into
// the window.
//
// Threads: jobs are made and dropped on the GUI thread; the work runs on the job's thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/Event.h"
#include "platform/WindowMessages.h"

// The message a window gets when one of its jobs has run; the second parameter is the ticket.
inline constexpr std::uint32_t kMsgServerJobEnded = 0x80A0;

class ServerJob {
public:
    static constexpr int kConnectSeconds = 10;
    static constexpr int kReadSeconds = 30;

    // The work, given the signal that is set once the job is dropped.
    using Work = std::function<void(platform::Waitable& abandoned)>;

    ServerJob(std::string threadName, platform::WindowHandle window, std::uint32_t message, std::uint32_t ticket,
              Work work);
    ~ServerJob();
    ServerJob(const ServerJob&) = delete;
    ServerJob& operator=(const ServerJob&) = delete;

    std::uint32_t Ticket() const { return ticket_; }

    // Joins every abandoned job's thread. Start-up code, before the shut-down order releases
    // the singletons that work may use.
    static void JoinAbandoned();

private:
    // What the thread uses, shared with it so that an abandoned thread never reads a freed job.
    struct Shared {
        platform::Event cancel{true, false};
        std::atomic<bool> finished{false};
    };

    std::uint32_t ticket_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};
