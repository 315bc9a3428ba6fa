#pragma once
// Shared pieces of the phone-link tests: a driven clock, recording stand-ins for the network link
// and the callback target, a builder of frames, and a fixture with a simulated desk phone.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPConnection.h"
#include "pc_clients/dorvane/phonectl/PCPConnectionEventsIF.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCallback.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"
#include "pc_clients/dorvane/phonectl/TrafficChecker.h"
#include "tests/phonectl/PcpLogTest.h"
#include "tools/sim/PhoneSimulator.h"

namespace phonekit {

constexpr auto kPatience = std::chrono::seconds(10);
// A loopback address of the simulated phone; the port is the system's choice, so tests that run
// at the same time never meet.
constexpr const char* kPhoneAddress = "127.0.0.2";

// Whole seconds that only move when the test says so. It starts where a fresh ping supervision's
// stamps stand, so nothing is due until the test moves it.
class ManualClock {
public:
    std::int64_t Now() const { return seconds_.load(); }
    void Advance(std::int64_t seconds) { seconds_ += seconds; }
    void Set(std::int64_t seconds) { seconds_ = seconds; }
    std::function<std::int64_t()> Source() const
    {
        return [this] { return Now(); };
    }

private:
    std::atomic<std::int64_t> seconds_{0};
};

// Ping supervision that only runs when the test's clock says the link has been quiet; every
// check follows the last one within milliseconds.
inline TrafficCheckTiming DrivenTiming(const ManualClock& clock, int answerWaitMs = 10000)
{
    TrafficCheckTiming timing;
    timing.firstCheckMs = 1;
    timing.checkIntervalMs = 5;
    timing.answerWaitMs = answerWaitMs;
    timing.nowSeconds = clock.Source();
    return timing;
}

// A log message as log.txt holds it: every line feed written as CR LF.
inline std::string AsLogged(std::string message)
{
    std::string text;
    for (char c : message) {
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return text;
}

// Waits for a condition on values guarded by one mutex.
class Recorder {
protected:
    template <typename Ready>
    bool WaitUntil(Ready ready) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, ready);
    }
    template <typename Change>
    void Record(Change change)
    {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
};

struct Ending {
    std::uint8_t source;
    std::uint8_t reason;
    bool operator==(const Ending&) const = default;
};

// The endings of a connection that ended once.
inline std::vector<Ending> Once(Ending ending) { return {ending}; }

inline void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << "{source " << int(ending.source) << ", reason " << int(ending.reason) << "}";
}

// The network link as the connection sees it: keeps every event with its connection's number
// and every end, or hands events on to a route the test chose.
class RecordingNetwork : public PCPConnectionEventsIF, private Recorder {
public:
    using Route = std::function<void(std::unique_ptr<CommandBuffer>)>;

    explicit RecordingNetwork(Route route = {}) : route_(std::move(route)) {}

    void HandleEvent(PCPConnectionId connection, std::unique_ptr<CommandBuffer> frame) override
    {
        Record([&] { connections_.push_back(connection); });
        if (route_) {
            route_(std::move(frame));
            return;
        }
        Record([&] { events_.push_back(std::move(frame)); });
    }
    void OnShutdown(std::uint8_t source, std::uint8_t reason) override
    {
        Record([&] { endings_.push_back({source, reason}); });
    }

    // The first event with the code, waiting for it; null when none came.
    const CommandBuffer* WaitForEvent(std::uint8_t code) const
    {
        const CommandBuffer* found = nullptr;
        WaitUntil([&] {
            for (const auto& frame : events_) {
                if (frame->Code() == code) {
                    found = frame.get();
                    break;
                }
            }
            return found != nullptr;
        });
        return found;
    }
    std::size_t EventCount() const
    {
        std::lock_guard lock(mutex_);
        return events_.size();
    }
    bool WaitForEventCount(std::size_t count) const
    {
        return WaitUntil([&] { return events_.size() >= count; });
    }
    bool WaitForEndings(std::size_t count) const
    {
        return WaitUntil([&] { return endings_.size() >= count; });
    }
    std::vector<Ending> Endings() const
    {
        std::lock_guard lock(mutex_);
        return endings_;
    }
    // The connection number of every event, in the order they arrived.
    std::vector<PCPConnectionId> EventConnections() const
    {
        std::lock_guard lock(mutex_);
        return connections_;
    }

private:
    Route route_;
    std::vector<PCPConnectionId> connections_;
    std::deque<std::unique_ptr<CommandBuffer>> events_;
    std::vector<Ending> endings_;
};

// A callback target that writes each report as a line.
class RecordingCallback : public PhoneControlCallback, private Recorder {
public:
    void AuthResults(const char* address, std::uint8_t result) override
    {
        Add("AuthResults(" + std::string(address) + "," + std::to_string(result) + ")");
    }
    void Shutdown(std::uint8_t source) override { Add("Shutdown(" + std::to_string(source) + ")"); }
    void NewCall(std::uint32_t callId, const char* appearance, const char* callerIdName, const char* number,
                 const char* dialledNumber, bool physicalPFK, bool intercom, std::uint8_t direction,
                 std::uint8_t callState, std::int64_t startMark) override
    {
        Add("NewCall(" + std::to_string(callId) + "," + appearance + "," + callerIdName + "," + number + "," +
                dialledNumber + ",pfk=" + std::to_string(physicalPFK) + ",intercom=" + std::to_string(intercom) +
                ",dir=" + std::to_string(direction) + ",state=" + std::to_string(callState) + ")",
            startMark);
    }
    void CallEnded(std::uint32_t callId, std::uint8_t endReason) override
    {
        Add("CallEnded(" + std::to_string(callId) + "," + std::to_string(endReason) + ")");
    }
    void CallerIDUpdate(const char* appearance, std::uint32_t callId, const char* number,
                        const char* callerIdName) override
    {
        Add("CallerIDUpdate(" + std::string(appearance) + "," + std::to_string(callId) + "," + number + "," +
            callerIdName + ")");
    }
    void CallStateUpdate(std::uint32_t callId, const char* appearance, std::uint8_t callState,
                         std::int64_t eventMark) override
    {
        Add("CallStateUpdate(" + std::to_string(callId) + "," + appearance + "," + std::to_string(callState) + ")",
            eventMark);
    }
    void VoiceMessagesUpdate(const char* appearance, std::uint32_t totalMessages, std::uint32_t newMessages) override
    {
        Add("VoiceMessagesUpdate(" + std::string(appearance) + "," + std::to_string(totalMessages) + "," +
            std::to_string(newMessages) + ")");
    }
    void CallbacksComplete() override { Add("CallbacksComplete"); }
    void TimeUpdate(std::time_t phoneTime) override { Add("TimeUpdate(" + std::to_string(phoneTime) + ")"); }

    bool WaitForCount(std::size_t count) const
    {
        return WaitUntil([&] { return reports_.size() >= count; });
    }
    std::vector<std::string> Reports() const
    {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // The boot-clock mark of each report that has one, in order.
    std::vector<std::int64_t> Marks() const
    {
        std::lock_guard lock(mutex_);
        return marks_;
    }

private:
    void Add(const std::string& report, std::optional<std::int64_t> mark = std::nullopt)
    {
        Record([&] {
            reports_.push_back(report);
            if (mark) {
                marks_.push_back(*mark);
            }
        });
    }
    std::vector<std::string> reports_;
    std::vector<std::int64_t> marks_;
};

// Tags for a frame, written the way a test reads them: Tags().Text(0, "Line 1").Number(1, 7).
class Tags {
public:
    Tags& Text(std::uint8_t id, const char* text)
    {
        tags_.push_back(TagGenerator().MakeStringTag(id, text));
        return *this;
    }
    Tags& Number(std::uint8_t id, std::uint32_t value)
    {
        tags_.push_back(TagGenerator().MakeULongTag(id, value));
        return *this;
    }
    Tags& Flag(std::uint8_t id, bool flag)
    {
        tags_.push_back(TagGenerator().MakeBooleanTag(id, flag));
        return *this;
    }
    // A frame with these tags; correlation id 0 takes the next sequence number.
    std::unique_ptr<CommandBuffer> Frame(std::uint8_t code, std::uint32_t correlationId = 0) const
    {
        return std::make_unique<CommandBuffer>(code, tags_, correlationId);
    }

private:
    TagPtrVec tags_;
};

// This process's TCP socket whose peer is the given loopback port; -1 when there is none. Lets a
// test cause socket errors that only the operating system can cause.
inline int FindSocketTo(std::uint16_t peerPort)
{
    int found = -1;
    DIR* fds = opendir("/proc/self/fd");
    while (dirent* entry = fds != nullptr ? readdir(fds) : nullptr) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (fd > 2 && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == peerPort) {
            found = fd;
        }
    }
    if (fds != nullptr) {
        closedir(fds);
    }
    return found;
}

// This process's open descriptors, each with what it refers to ("socket:[inode]", a path...).
inline std::set<std::string> OpenDescriptors()
{
    std::set<std::string> open;
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) {
        return open;
    }
    const int own = dirfd(fds);
    while (dirent* entry = readdir(fds)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) {
            continue;
        }
        char target[256] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        open.insert(std::string(entry->d_name) + " -> " + (length > 0 ? std::string(target, length) : "?"));
    }
    closedir(fds);
    return open;
}

// The descriptors open now that were not open before: what a piece of code took and kept.
// Descriptors that other threads opened for a moment before and closed since do not count.
inline std::vector<std::string> DescriptorsOpenedSince(const std::set<std::string>& before)
{
    std::vector<std::string> kept;
    for (const std::string& descriptor : OpenDescriptors()) {
        if (!before.contains(descriptor)) {
            kept.push_back(descriptor);
        }
    }
    return kept;
}

// A private data folder and log, and a simulated desk phone listening on loopback.
class PhoneLinkTest : public PcpLogTest {
protected:
    PhoneLinkTest() : phone_(MakeHandset()) { phone_.Start(); }
    // Before the members of the fixtures built on this one go, which the phone's threads may
    // reach through the behaviours a test gave it.
    void TearDown() override { phone_.Stop(); }

    static dvsim::Handset MakeHandset()
    {
        dvsim::Handset handset;
        handset.name = "Desk 201";
        handset.mac = "00:1A:2B:3C:4D:5E";
        handset.phoneAddress = kPhoneAddress;
        return handset;
    }

    // True when a line of the level, under "PCP", ends with the message as the code wrote it.
    bool LoggedLine(const std::string& level, const std::string& message) const
    {
        return Logged(level, AsLogged(message));
    }

    // Connects and waits until the phone has the connection with that number.
    std::shared_ptr<dvsim::PhoneSession> ConnectTo(PCPConnection& connection, std::uint64_t number = 1)
    {
        EXPECT_TRUE(connection.Connect(kPhoneAddress, phone_.Port()));
        auto session = phone_.WaitForConnection(number, kPatience);
        EXPECT_NE(session, nullptr);
        return session;
    }

    dvsim::PhoneSimulator phone_;
};

}  // namespace phonekit
