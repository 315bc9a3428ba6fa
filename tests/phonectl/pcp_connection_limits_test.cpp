// The phone connection against phones that stop answering: a write that cannot go on and a
// connect that is never answered are bounded, a connect its caller abandons ends at once, and
// ending the connection never waits for them.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPNetwork.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"
#include "platform/Event.h"
#include "platform/Socket.h"
#include "tests/phonectl/PhoneLinkTestKit.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace phonekit;

constexpr std::uint8_t kPcNormal = pcpValue(PCPShutdownSource::PcNormal);
constexpr std::uint8_t kPcError = pcpValue(PCPShutdownSource::PcError);
constexpr std::uint8_t kInternalError = pcpValue(PCPCommandResult::InternalError);
// Where the deaf phones listen: a loopback address of their own, the port the system's choice.
constexpr const char* kDeafPhoneAddress = "127.0.0.3";

// A phone whose TCP stack accepts the PC and whose software never reads: the PC's writes fill
// the window and then wait. Small buffers make that happen after a few frames.
class DeafPhone {
public:
    // backlog 0 takes one connection; the connects after it are never answered.
    explicit DeafPhone(int backlog = 1)
    {
        const int small = 4096;
        setsockopt(listener_.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address = platform::MakeAddress(inet_addr(kDeafPhoneAddress), 0);
        EXPECT_TRUE(platform::Bind(listener_, address));
        EXPECT_EQ(::listen(listener_.Fd(), backlog), 0);
        EXPECT_TRUE(platform::LocalAddress(listener_, address));
        port_ = ntohs(address.sin_port);
    }

    std::uint16_t Port() const { return port_; }
    const platform::Socket& Listener() const { return listener_; }

private:
    platform::Socket listener_ = platform::OpenTcpSocket();
    std::uint16_t port_ = 0;
};

// A phone whose backlog is taken by one connection that it never accepts: it drops every later
// connection attempt unanswered, so a connect to it waits until its limit or its abandon.
class UnansweringPhone {
public:
    UnansweringPhone()
    {
        EXPECT_TRUE(platform::Connect(held_, platform::MakeAddress(inet_addr(kDeafPhoneAddress), phone_.Port())));
    }
    std::uint16_t Port() const { return phone_.Port(); }

private:
    DeafPhone phone_{0};
    platform::Socket held_ = platform::OpenTcpSocket();
};

// A frame of about 60 KiB.
std::unique_ptr<CommandBuffer> LargeFrame()
{
    const std::vector<std::uint8_t> bytes(60000, 0x5A);
    TagPtrVec tags;
    tags.push_back(TagGenerator().MakeByteArrayTag(pcpTag(PCPTagId::AuthenticationData), bytes.data(), bytes.size()));
    return std::make_unique<CommandBuffer>(pcpCode(PCPCommandCode::SpeedDialRequest), tags, 1);
}

// Whether the thread sleeps inside a send (sendto) system call: a write that waits for room.
bool BlockedInSend(pid_t thread)
{
    const std::string task = "/proc/self/task/" + std::to_string(thread);
    std::ifstream syscallFile(task + "/syscall");
    long number = -1;
    syscallFile >> number;
    std::ifstream wchanFile(task + "/wchan");
    std::string wchan;
    wchanFile >> wchan;
    return number == SYS_sendto && !wchan.empty() && wchan != "0";
}

// Writes large frames on a thread of its own until a write fails.
class Writer {
public:
    explicit Writer(PCPConnection& connection)
        : thread_([this, &connection] {
              thread_id_ = static_cast<pid_t>(::syscall(SYS_gettid));
              const auto frame = LargeFrame();
              while (connection.Send(*frame)) {
              }
              done_ = true;
          })
    {
    }
    ~Writer() { thread_.join(); }

    // Waits until the writer sleeps in a write that the phone's closed window holds.
    bool WaitUntilBlocked() const
    {
        return WaitUntil(
            [this] {
                const pid_t id = thread_id_.load();
                return id != 0 && BlockedInSend(id);
            },
            kPatience, std::chrono::milliseconds(1));
    }
    // Waits until a write has failed.
    bool WaitUntilDone() const
    {
        return WaitUntil([this] { return done_.load(); }, kPatience, std::chrono::milliseconds(1));
    }

private:
    std::atomic<pid_t> thread_id_{0};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class PcpConnectionLimitsTest : public PcpLogTest {
protected:
    RecordingNetwork network_;
};

TEST_F(PcpConnectionLimitsTest, ShutdownEndsAWriteThatThePhoneNeverTakes)
{
    DeafPhone phone;
    // The write itself would wait longer than the test.
    PCPConnection connection(network_, {}, PCPConnection::kEventQueueCapacity, {10000, 60 * 60 * 1000});
    ASSERT_TRUE(connection.Connect(kDeafPhoneAddress, phone.Port()));
    {
        Writer writer(connection);
        ASSERT_TRUE(writer.WaitUntilBlocked());

        auto shutdown = std::async(std::launch::async, [&] { connection.Shutdown(kPcNormal, "normal shutdown"); });
        if (shutdown.wait_for(kPatience) != std::future_status::ready) {
            std::fprintf(stderr, "the shutdown still waits behind the blocked write\n");
            std::_Exit(1);
        }
    }
    // The shutdown's reason, once; the failed write it caused adds nothing.
    EXPECT_EQ(network_.Endings(), Once({kPcNormal, 0}));
    EXPECT_FALSE(Logged("Error", "unable to shutdown socket"));
}

TEST_F(PcpConnectionLimitsTest, WriteThatMakesNoProgressFailsAfterItsLimitAndCloses)
{
    DeafPhone phone;
    PCPConnection connection(network_, {}, PCPConnection::kEventQueueCapacity, {10000, 50});
    ASSERT_TRUE(connection.Connect(kDeafPhoneAddress, phone.Port()));
    {
        Writer writer(connection);
        if (!writer.WaitUntilDone()) {
            std::fprintf(stderr, "the write still waits for a phone that reads nothing\n");
            std::_Exit(1);
        }
    }
    // A failed send: closed on the writing thread, with the send error as its reason.
    EXPECT_EQ(network_.Endings(), Once({kPcError, kInternalError}));
    EXPECT_TRUE(Logged("Debug", std::string("PCP Conn: disconnected from phone[") + kDeafPhoneAddress + "] -- source[" +
                                    shutdownSourceName(kPcError) + "] -- reason[" + commandResultName(kInternalError) +
                                    "] -- details[socket send() error: "));
}

TEST_F(PcpConnectionLimitsTest, ConnectToAPhoneThatNeverAnswersGivesUpAfterItsLimit)
{
    UnansweringPhone phone;
    PCPConnection connection(network_, {}, PCPConnection::kEventQueueCapacity, {100, 15000});
    auto connected =
        std::async(std::launch::async, [&] { return connection.Connect(kDeafPhoneAddress, phone.Port()); });
    if (connected.wait_for(kPatience) != std::future_status::ready) {
        std::fprintf(stderr, "the connect still waits for a phone that never answers\n");
        std::_Exit(1);
    }
    EXPECT_FALSE(connected.get());
    EXPECT_TRUE(Logged("Error", "PCP Conn: socket connect() failed -- error: "));
    // Nothing was open, so nothing ends; the next attempt is free to go.
    connection.Shutdown(kPcNormal, "normal shutdown");
    EXPECT_TRUE(network_.Endings().empty());
}

// Whether the abandon comes while the connect waits or before it begins, the connect ends at
// once, long before its limit, and leaves the connection free for the next attempt.
TEST_F(PcpConnectionLimitsTest, AnAbandonEndsAConnectThatThePhoneNeverAnswers)
{
    const struct {
        const char* when;
        bool setBefore;
    } cases[] = {{"while the connect waits", false}, {"before the connect", true}};
    UnansweringPhone silent;
    DeafPhone answering;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // The limit is far beyond the test's patience: only the abandon can end this connect in time.
        PCPConnection connection(network_, {}, PCPConnection::kEventQueueCapacity, {60 * 60 * 1000, 15000});
        platform::Event abandon(true, c.setBefore);
        auto connected = std::async(std::launch::async,
                                    [&] { return connection.Connect(kDeafPhoneAddress, silent.Port(), &abandon); });
        if (!c.setBefore) {
            ASSERT_EQ(connected.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
                << "the connect was to wait for the phone";
            abandon.Set();
        }
        if (connected.wait_for(kPatience) != std::future_status::ready) {
            std::fprintf(stderr, "the abandoned connect still waits for a phone that never answers\n");
            std::_Exit(1);
        }
        EXPECT_FALSE(connected.get());
        EXPECT_TRUE(Logged("Error", "PCP Conn: socket connect() failed -- error: blocking call cancelled"));
        platform::Event notAbandoned(true, false);
        EXPECT_TRUE(connection.Connect(kDeafPhoneAddress, answering.Port(), &notAbandoned));
    }
    EXPECT_EQ(network_.Endings(), std::vector<Ending>(2, {kPcNormal, 0})) << "only the connections that were made end";
}

// On the whole link, an abandoned connect ends the authentication it started as a connect that
// failed, so that the login hears the attempt is over.
TEST_F(PcpConnectionLimitsTest, AnAbandonedConnectEndsItsAuthenticationAsUnableToConnect)
{
    UnansweringPhone phone;
    RecordingCallback target;
    PCPNetwork link;
    link.SetCallback(&target);
    const std::uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    platform::Event abandon(true, false);
    std::thread abandoning([&] { abandon.Set(); });
    EXPECT_FALSE(link.Connect(kDeafPhoneAddress, phone.Port(), key, sizeof key, true, {}, &abandon));
    abandoning.join();
    ASSERT_TRUE(target.WaitForCount(1));
    EXPECT_EQ(target.Reports(),
              std::vector<std::string>{std::string("AuthResults(") + kDeafPhoneAddress + "," +
                                       std::to_string(pcpValue(PCPAuthResult::UnableToConnect)) + ")"});
    EXPECT_TRUE(Logged("Error", "PCP Conn: socket connect() failed -- error: blocking call cancelled"));
    link.SetCallback(nullptr);
}

}  // namespace
