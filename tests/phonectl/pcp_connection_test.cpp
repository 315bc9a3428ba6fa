// The phone connection against the simulated desk phone: connecting, frames both ways, every way
// a connection ends with its first reason, malformed input, and the ping supervision.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "platform/BootClock.h"
#include "tests/phonectl/PcpFrameBytes.h"
#include "tests/phonectl/PhoneLinkTestKit.h"
#include "tests/support/TimeNamespace.h"

namespace {

using namespace phonekit;
namespace cmd = dvsim::phonecmd;
namespace event = dvsim::phoneevent;
namespace tag = dvsim::phonetag;

constexpr std::uint8_t kPcNormal = pcpValue(PCPShutdownSource::PcNormal);
constexpr std::uint8_t kPcError = pcpValue(PCPShutdownSource::PcError);
constexpr std::uint8_t kPhoneNormal = pcpValue(PCPShutdownSource::PhoneNormal);
constexpr std::uint8_t kPhoneError = pcpValue(PCPShutdownSource::PhoneError);
constexpr std::uint8_t kInternalError = pcpValue(PCPCommandResult::InternalError);

dvsim::PhoneFrame TimeEvent(std::uint32_t time = 1700000000)
{
    return {event::kTime, {dvsim::NumberTag(tag::kPhoneTime, time)}};
}

std::unique_ptr<CommandBuffer> EndCallCommand(std::uint32_t callId = 0x2A)
{
    return Tags().Number(pcpTag(PCPTagId::CallId), callId).Frame(pcpCode(PCPCommandCode::EndCall), callId);
}

// The line the close logs when it shut the socket down cleanly.
std::string DisconnectedLine(std::uint8_t source, std::uint8_t reason, const std::string& details)
{
    return std::string("PCP Conn: disconnected from phone[") + kPhoneAddress + "] -- source[" +
           shutdownSourceName(source) + "] -- reason[" + commandResultName(reason) + "] -- details[" + details + "]\n";
}

class PcpConnectionTest : public PhoneLinkTest {
protected:
    // Each end of the connection once, as the network saw it.
    std::vector<Ending> EndingsWhenClosed()
    {
        EXPECT_TRUE(network_.WaitForEndings(1));
        return network_.Endings();
    }

    ManualClock clock_;
    RecordingNetwork network_;
    PCPConnection connection_{network_, DrivenTiming(clock_)};
};

TEST_F(PcpConnectionTest, FramesTravelWholeInBothDirections)
{
    const auto session = ConnectTo(connection_);
    EXPECT_TRUE(
        LoggedLine("Debug", std::string("PCP Conn: connected with phone at IP address: ") + kPhoneAddress + "\n"));

    const auto command = EndCallCommand();
    ASSERT_TRUE(connection_.Send(*command));
    const auto received = phone_.Received().WaitForCode(cmd::kEndCall, kPatience);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->bytes, std::vector<std::uint8_t>(command->Frame().begin(), command->Frame().end()));

    ASSERT_TRUE(session->Send(TimeEvent(1700000000)));
    const CommandBuffer* frame = network_.WaitForEvent(pcpCode(PCPEventCode::Time));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsValidFrame());
    EXPECT_EQ(frame->Frame().size(), dvsim::EncodePhoneFrame(TimeEvent(1700000000)).size());
    EXPECT_TRUE(network_.Endings().empty());
}

// The receiver marks a frame's arrival on the boot clock, from which the own calls count their
// running times. With the boot clock ten years ahead of the monotonic clock (which the steady
// clock reads) and far behind the calendar, a mark on either lies outside the boot clock's
// readings around the receipt.
TEST_F(PcpConnectionTest, ReceiverMarksAFramesArrivalOnTheBootClock)
{
    CheckInTimeNamespace([this] {
        const auto session = ConnectTo(connection_);
        const std::int64_t before = platform::BootClockSeconds();
        ASSERT_TRUE(session->Send(TimeEvent()));
        const CommandBuffer* frame = network_.WaitForEvent(pcpCode(PCPEventCode::Time));
        const std::int64_t after = platform::BootClockSeconds();
        ASSERT_NE(frame, nullptr);
        EXPECT_GE(frame->ReceiveMark(), before) << "monotonic clock: " << MonotonicSeconds();
        EXPECT_LE(frame->ReceiveMark(), after);
    });
}

TEST_F(PcpConnectionTest, ConnectRefusesTextsThatAreNoAddress)
{
    for (const char* text : {"phone.example", "255.255.255.255", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(connection_.Connect(text, phone_.Port()));
        EXPECT_TRUE(LoggedLine("Error", std::string("PCP Conn: Invalid IP address(") + text + ") for connection\n"));
    }
    EXPECT_EQ(phone_.ConnectionCount(), 0u);
}

TEST_F(PcpConnectionTest, ConnectFailsWhereNothingListens)
{
    const std::uint16_t port = phone_.Port();
    phone_.Stop();
    EXPECT_FALSE(connection_.Connect(kPhoneAddress, port));
    EXPECT_TRUE(LoggedLine("Error", "PCP Conn: socket connect() failed -- error: connection refused\n"));
    // Nothing was open, so nothing ends.
    connection_.Shutdown(kPcNormal, "normal shutdown");
    EXPECT_TRUE(network_.Endings().empty());
}

TEST_F(PcpConnectionTest, SecondConnectWhileOpenIsRefused)
{
    ConnectTo(connection_);
    const std::string before = LogText();
    EXPECT_FALSE(connection_.Connect(kPhoneAddress, phone_.Port()));
    EXPECT_EQ(LogText(), before);
}

// Ends that the phone causes, each with the first reason the connection records for it.
struct PhoneEndRow {
    const char* name;
    std::function<void(dvsim::PhoneSession&)> act;
    Ending ending;
    const char* level;
    std::string logLine;
};
void PrintTo(const PhoneEndRow& c, std::ostream* out) { *out << c.name; }

class PcpConnectionEndTest : public PcpConnectionTest, public ::testing::WithParamInterface<PhoneEndRow> {};

TEST_P(PcpConnectionEndTest, RecordsTheFirstReasonAndClosesOnce)
{
    const PhoneEndRow& row = GetParam();
    const auto session = ConnectTo(connection_);
    row.act(*session);
    EXPECT_EQ(EndingsWhenClosed(), Once(row.ending));
    EXPECT_TRUE(LoggedLine(row.level, row.logLine)) << LogText();
    // Closed: a send finds nothing open.
    EXPECT_FALSE(connection_.Send(*EndCallCommand()));
    EXPECT_TRUE(LoggedLine("Error", "PCPConn::Send() failed - not connected\n"));
    EXPECT_EQ(network_.Endings().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    PhoneSide, PcpConnectionEndTest,
    ::testing::Values(
        PhoneEndRow{"PhoneCloses",
                    [](dvsim::PhoneSession& phone) { phone.Close(); },
                    {kPhoneNormal, 0},
                    "Debug",
                    DisconnectedLine(kPhoneNormal, 0, "normal shutdown")},
        // After a reset the socket cannot be shut down any more, which the close says instead.
        PhoneEndRow{"PhoneResets",
                    [](dvsim::PhoneSession& phone) { phone.Commit(dvsim::PhoneFault::AbruptReset); },
                    {kPhoneError, kInternalError},
                    "Error",
                    "PCP Conn: unable to shutdown socket -- shutdown status[-1] -- close status[0]\n"},
        PhoneEndRow{"BadStartCookie",
                    [](dvsim::PhoneSession& phone) {
                        const std::uint8_t bytes[] = {0x12, 0x34, 0x00, 0x01, 0x7F, 0xFF, 0x5A, 0xA5, 0xFF};
                        phone.SendBytes(bytes);
                    },
                    {kPcError, kInternalError},
                    "Debug",
                    DisconnectedLine(kPcError, kInternalError,
                                     "Header Check: invalid cmd header -- bad cookies -- synchronization issue?")},
        PhoneEndRow{"ErrorTerminationNamesItsReason",
                    [](dvsim::PhoneSession& phone) { phone.Commit(dvsim::PhoneFault::ErrorTermination); },
                    {kPhoneError, pcpValue(PCPCommandResult::TooManyConnections)},
                    "Debug",
                    DisconnectedLine(kPhoneError, 8, "phone error shutdown")},
        PhoneEndRow{"ErrorTerminationReasonInAnyTag",
                    [](dvsim::PhoneSession& phone) {
                        phone.Send({event::kErrorTermination, {dvsim::NumberTag(tag::kCallId, 1)}});
                    },
                    {kPhoneError, pcpValue(PCPCommandResult::NotAuthenticated)},
                    "Debug",
                    DisconnectedLine(kPhoneError, 1, "phone error shutdown")},
        PhoneEndRow{"ErrorTerminationWithTwoTags",
                    [](dvsim::PhoneSession& phone) {
                        phone.Send({event::kErrorTermination,
                                    {dvsim::NumberTag(tag::kReason, 8), dvsim::NumberTag(tag::kCallId, 5)}});
                    },
                    {kPhoneError, kPcpUnknownCode},
                    "Debug",
                    DisconnectedLine(kPhoneError, kPcpUnknownCode, "phone error shutdown")},
        PhoneEndRow{"ErrorTerminationWithAWideReason",
                    [](dvsim::PhoneSession& phone) {
                        phone.Send({event::kErrorTermination, {dvsim::NumberTag(tag::kReason, 0x108)}});
                    },
                    {kPhoneError, kPcpUnknownCode},
                    "Debug",
                    DisconnectedLine(kPhoneError, kPcpUnknownCode, "phone error shutdown")}),
    [](const ::testing::TestParamInfo<PhoneEndRow>& row) { return std::string(row.param.name); });

TEST_F(PcpConnectionTest, FrameFailingItsCheckIsHandedOnAndStopsSends)
{
    const auto session = ConnectTo(connection_);
    session->Commit(dvsim::PhoneFault::BadEndCookie);
    ASSERT_NE(network_.WaitForEvent(pcpCode(PCPEventCode::Time)), nullptr);

    // The reason is recorded, so sends fail quietly while the socket stays open.
    const std::string before = LogText();
    EXPECT_FALSE(connection_.Send(*EndCallCommand()));
    EXPECT_EQ(LogText(), before);
    EXPECT_TRUE(network_.Endings().empty());

    // The next failing read closes it, with the first reason.
    session->Close();
    EXPECT_EQ(EndingsWhenClosed(), Once({kPcError, kInternalError}));
    EXPECT_TRUE(LoggedLine(
        "Debug", DisconnectedLine(kPcError, kInternalError, "Checking Received PCP Event: invalid payload cookies")));
}

TEST_F(PcpConnectionTest, AfterAFailedFrameCheckTheNextPingCloses)
{
    const auto session = ConnectTo(connection_);
    connection_.StartTrafficCheck(1);
    session->Commit(dvsim::PhoneFault::BadEndCookie);
    ASSERT_NE(network_.WaitForEvent(pcpCode(PCPEventCode::Time)), nullptr);
    clock_.Advance(31);
    EXPECT_EQ(EndingsWhenClosed(), Once({kPcError, kInternalError}));
    EXPECT_TRUE(LoggedLine(
        "Debug", DisconnectedLine(kPcError, kInternalError, "Checking Received PCP Event: invalid payload cookies")));
}

TEST_F(PcpConnectionTest, InvalidFrameIsNotWritten)
{
    ConnectTo(connection_);
    const auto garbled = PcpReceive(PcpBytes("12 34 00 01 06 FF 5A A5 FF"));
    EXPECT_FALSE(connection_.Send(*garbled));
    EXPECT_TRUE(LoggedLine("Error", "PCPConn::Send() failed - invalidcommand buffer - cmd: end call\n"));
    EXPECT_TRUE(connection_.Send(*EndCallCommand()));
    const auto received = phone_.Received().WaitForCode(cmd::kEndCall, kPatience);
    ASSERT_TRUE(received);
    EXPECT_EQ(phone_.Received().All().size(), 1u);
}

TEST_F(PcpConnectionTest, InvalidAndNoOperationEventsLeaveTheLinkUp)
{
    const auto session = ConnectTo(connection_);
    session->Commit(dvsim::PhoneFault::UnknownEvent);
    session->Send({event::kNoOperation, {}});
    session->Send(TimeEvent());
    ASSERT_NE(network_.WaitForEvent(pcpCode(PCPEventCode::Time)), nullptr);

    EXPECT_TRUE(LoggedLine("Error", "PCP Conn: ignoring invalid event\n"));
    EXPECT_EQ(network_.EventCount(), 1u);
    EXPECT_TRUE(connection_.Send(*EndCallCommand()));
    EXPECT_TRUE(network_.Endings().empty());
}

TEST_F(PcpConnectionTest, ReceiveErrorOtherThanResetIsPcSide)
{
    const auto session = ConnectTo(connection_);
    // A receive time-out on the PC's socket makes its next read fail with an error of its own.
    const int fd = FindSocketTo(phone_.Port());
    ASSERT_GE(fd, 0);
    const timeval brief{0, 20000};
    ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &brief, sizeof brief), 0);
    session->Send(TimeEvent());  // wakes the receiver, whose next read starts with the time-out

    EXPECT_EQ(EndingsWhenClosed(), Once({kPcError, kInternalError}));
    EXPECT_TRUE(LoggedLine("Debug", DisconnectedLine(kPcError, kInternalError,
                                                     "socket error: call would block(non-blocking with SO_LINGER "
                                                     "non-zero)")));
}

TEST_F(PcpConnectionTest, SendErrorClosesOnTheSendingThread)
{
    // The phone keeps its side open, so only the write can notice the PC's socket is done.
    phone_.SetMode(dvsim::PhoneMode::IgnoreHangup);
    ConnectTo(connection_);
    const int fd = FindSocketTo(phone_.Port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::shutdown(fd, SHUT_WR), 0);

    EXPECT_FALSE(connection_.Send(*EndCallCommand()));
    // Closed and reported before Send returned; the receiver's end during the close adds nothing.
    EXPECT_EQ(network_.Endings(), Once({kPcError, kInternalError}));
    EXPECT_TRUE(LoggedLine(
        "Debug", DisconnectedLine(kPcError, kInternalError, "socket send() error: socket previously shutdown")));
}

TEST_F(PcpConnectionTest, ShutdownReportsItsSourceOnce)
{
    ConnectTo(connection_);
    connection_.Shutdown(kPcNormal, "normal shutdown");
    EXPECT_EQ(network_.Endings(), Once({kPcNormal, 0}));
    EXPECT_TRUE(LoggedLine("Debug", DisconnectedLine(kPcNormal, 0, "normal shutdown")));

    connection_.Shutdown(kPcError, "late");
    EXPECT_EQ(network_.Endings().size(), 1u);
    // The object serves the next connection.
    ConnectTo(connection_, 2);
    EXPECT_TRUE(connection_.Send(*EndCallCommand()));
}

TEST_F(PcpConnectionTest, EventsAndAddressedSendsKeepToTheirConnection)
{
    EXPECT_EQ(connection_.NextConnectionId(), 1u);
    const auto first = ConnectTo(connection_, 1);
    ASSERT_TRUE(first->Send(TimeEvent(1)));
    ASSERT_TRUE(network_.WaitForEventCount(1));
    connection_.Shutdown(kPcNormal, "normal shutdown");
    EXPECT_EQ(connection_.NextConnectionId(), 2u);
    const auto second = ConnectTo(connection_, 2);
    ASSERT_TRUE(second->Send(TimeEvent(2)));
    ASSERT_TRUE(network_.WaitForEventCount(2));
    EXPECT_EQ(network_.EventConnections(), (std::vector<PCPConnectionId>{1, 2}));

    // A frame addressed to the ended connection never goes out on the newer one.
    EXPECT_FALSE(connection_.Send(1, *EndCallCommand()));
    EXPECT_TRUE(LoggedLine("Debug", "PCPConn::Send() dropped - connection[1] has ended\n"));
    EXPECT_TRUE(connection_.Send(2, *EndCallCommand()));
    ASSERT_TRUE(phone_.Received().WaitForCode(cmd::kEndCall, kPatience));
    const auto frames = phone_.Received().All();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].connection, 2u);
}

TEST_F(PcpConnectionTest, StalePingTimeOutLeavesTheNewerConnectionOpen)
{
    ConnectTo(connection_, 1);
    connection_.Shutdown(kPcNormal, "normal shutdown");
    ConnectTo(connection_, 2);

    TrafficCheckOperations& supervised = connection_;
    supervised.Shutdown(1, kPcError, "send/rcv inactivity -- ping timeout");
    EXPECT_EQ(network_.Endings().size(), 1u);
    EXPECT_TRUE(connection_.Send(*EndCallCommand()));

    supervised.Shutdown(2, kPcError, "send/rcv inactivity -- ping timeout");
    EXPECT_EQ(network_.Endings(), (std::vector<Ending>{{kPcNormal, 0}, {kPcError, 0}}));
}

// Holds the first event on "pcp events" until the test lets it go, then runs the test's step there.
class HeldNetwork : public RecordingNetwork {
public:
    void HandleEvent(PCPConnectionId connection, std::unique_ptr<CommandBuffer> frame) override
    {
        if (!held_) {
            held_ = true;
            entered_.set_value();
            release_.get_future().get()();
        }
        RecordingNetwork::HandleEvent(connection, std::move(frame));
    }
    void WaitUntilHeld() { entered_.get_future().wait(); }
    void Release(std::function<void()> then = [] {}) { release_.set_value(std::move(then)); }

private:
    bool held_ = false;  // "pcp events" only
    std::promise<void> entered_;
    std::promise<std::function<void()>> release_;
};

TEST_F(PhoneLinkTest, StaleReceiverShutdownLeavesTheNewerConnectionOpen)
{
    HeldNetwork network;
    PCPConnection connection(network);
    const auto first = ConnectTo(connection, 1);
    // A frame failing its check records a receiver-side reason, then goes on to "pcp events",
    // which holds it: the receiver's close request will queue behind it.
    first->Commit(dvsim::PhoneFault::BadEndCookie);
    network.WaitUntilHeld();
    // Closing here waits for the receiver, which has queued its close request by the time it ends.
    connection.Shutdown(pcpValue(PCPShutdownSource::PcNormal), "normal shutdown");
    const auto second = ConnectTo(connection, 2);

    network.Release();
    // An event of the new connection queues behind the stale close request, so once it arrives
    // the request has run.
    second->Send(TimeEvent(7));
    ASSERT_TRUE(network.WaitForEventCount(2));
    EXPECT_EQ(network.Endings(), Once({kPcError, kInternalError}));
    EXPECT_TRUE(connection.Send(*EndCallCommand()));
    EXPECT_TRUE(phone_.Received().WaitFor(
        [](const dvsim::ReceivedPhoneFrame& frame) { return frame.connection == 2 && frame.frame; }, kPatience));
}

// A close must end while "pcp events" cannot take from its full queue: because "pcp events" is the
// thread closing, or because it waits for the connection lock that the closing thread holds. The
// receiver, which the close waits for, meanwhile has more events than the queue has room for.
struct FullQueueCloseRow {
    const char* name;
    // Starts the close with "pcp events" held in its first event; returns once that close ended.
    std::function<bool(PCPConnection&, HeldNetwork&, dvsim::PhoneSession&)> close;
    Ending ending;
};
void PrintTo(const FullQueueCloseRow& c, std::ostream* out) { *out << c.name; }

// The bytes the PC's end of its connection to the phone at that port holds unread; nothing when
// no such socket is open in this process.
std::optional<int> UnreadAtThePcEnd(std::uint16_t phonePort)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != phonePort)
            continue;
        int unread = 0;
        if (::ioctl(fd, FIONREAD, &unread) == 0)
            return unread;
    }
    return std::nullopt;
}

class PcpFullQueueCloseTest : public PhoneLinkTest, public ::testing::WithParamInterface<FullQueueCloseRow> {};

TEST_P(PcpFullQueueCloseTest, CloseEndsAndTheReceiverDropsWhatFindsNoRoom)
{
    const FullQueueCloseRow& row = GetParam();
    HeldNetwork network;
    PCPConnection connection(network, {}, 1);  // one place: the second event fills the queue
    const auto session = ConnectTo(connection);
    constexpr std::uint32_t kEvents = 6;
    const auto callState = [](std::uint32_t k) {
        return dvsim::PhoneFrame{event::kCallState, {dvsim::NumberTag(tag::kCallId, k)}};
    };
    for (std::uint32_t k = 1; k <= kEvents; ++k) {
        ASSERT_TRUE(session->Send(callState(k)));
    }
    network.WaitUntilHeld();
    // The receiver must hold the third event, waiting for room, before the close begins: events
    // still on their way when the PC shuts its socket down would reset the connection instead, and
    // nothing would be dropped. It then leaves the last three unread.
    const auto unreadAfterThird = static_cast<int>((kEvents - 3) * dvsim::EncodePhoneFrame(callState(1)).size());
    bool thirdTaken = false;
    for (int tries = 0; !thirdTaken && tries < 1000; ++tries) {
        thirdTaken = UnreadAtThePcEnd(phone_.Port()) == unreadAfterThird;
        if (!thirdTaken)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(thirdTaken) << "the receiver never took the third event";

    auto closed = std::async(std::launch::async, [&] { return row.close(connection, network, *session); });
    if (closed.wait_for(2 * kPatience) != std::future_status::ready || !closed.get()) {
        // The threads are stuck for good; ending here reports it instead of hanging the run.
        std::fprintf(stderr, "close never returned: the receiver still waits for room on \"pcp events\"\n");
        std::_Exit(1);
    }
    EXPECT_EQ(network.Endings(), Once(row.ending));
    EXPECT_TRUE(LoggedLine("Debug", "PCP Conn: call state information update dropped -- event queue full while the "
                                    "connection closes\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Closer, PcpFullQueueCloseTest,
    ::testing::Values(
        FullQueueCloseRow{"PcpEventsCloses",
                          [](PCPConnection& connection, HeldNetwork& network, dvsim::PhoneSession&) {
                              // As after an event whose handling failed.
                              network.Release([&] { connection.Shutdown(kPcError, "event handling failed"); });
                              return network.WaitForEndings(1);
                          },
                          {kPcError, 0}},
        FullQueueCloseRow{"GuiClosesWhilePcpEventsWaitsForTheLock",
                          [](PCPConnection& connection, HeldNetwork& network, dvsim::PhoneSession& phone) {
                              auto gui = std::async(std::launch::async,
                                                    [&] { connection.Shutdown(kPcNormal, "normal shutdown"); });
                              // Once the phone has seen the shutdown, the close holds the connection
                              // lock or is done; "pcp events" then goes for that lock.
                              for (int tries = 0; phone.IsOpen() && tries < 1000; ++tries) {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
                              }
                              network.Release([&] { connection.Send(*EndCallCommand()); });
                              return gui.wait_for(kPatience) == std::future_status::ready;
                          },
                          {kPcNormal, 0}}),
    [](const ::testing::TestParamInfo<FullQueueCloseRow>& row) { return std::string(row.param.name); });

TEST_F(PcpConnectionTest, PingsAfterSilenceAndStaysUpWhileEchoed)
{
    ConnectTo(connection_);
    connection_.StartTrafficCheck(1);
    clock_.Advance(31);
    const auto ping = phone_.Received().WaitForCode(cmd::kPing, kPatience);
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->frame->Number(tag::kPingData), builtin::kPingEchoValue);

    // The echo re-arms the supervision: the next silence brings the next ping. The first ping's
    // send stamp follows its write, so it may read a clock already moved on; the silence is then
    // counted from there, and the clock moves on again until the ping comes.
    const auto secondPing = [&](const dvsim::ReceivedPhoneFrame& frame) {
        return frame.frame && frame.frame->code == cmd::kPing && frame.time > ping->time;
    };
    bool pingedAgain = false;
    for (int tries = 0; !pingedAgain && tries < 100; ++tries) {
        clock_.Advance(31);
        pingedAgain = phone_.Received().WaitFor(secondPing, std::chrono::milliseconds(100)).has_value();
    }
    EXPECT_TRUE(pingedAgain);
    EXPECT_TRUE(network_.Endings().empty());
    EXPECT_TRUE(connection_.Send(*EndCallCommand()));
}

struct PingFailureRow {
    const char* name;
    dvsim::PhoneMode mode;
    Ending ending;
    const char* details;
};
void PrintTo(const PingFailureRow& c, std::ostream* out) { *out << c.name; }

class PcpPingFailureTest : public PhoneLinkTest, public ::testing::WithParamInterface<PingFailureRow> {};

TEST_P(PcpPingFailureTest, ClosesTheLinkAsAPcSideError)
{
    const PingFailureRow& row = GetParam();
    ManualClock clock;
    RecordingNetwork network;
    PCPConnection connection(network, DrivenTiming(clock, 200));
    phone_.SetMode(row.mode);
    ConnectTo(connection);
    connection.StartTrafficCheck(1);
    clock.Advance(66);

    ASSERT_TRUE(network.WaitForEndings(1));
    EXPECT_EQ(network.Endings(), Once(row.ending));
    EXPECT_TRUE(LoggedLine("Debug", DisconnectedLine(row.ending.source, row.ending.reason, row.details)));
}

INSTANTIATE_TEST_SUITE_P(
    Ping, PcpPingFailureTest,
    ::testing::Values(
        PingFailureRow{"NoEcho", dvsim::PhoneMode::Silent, {kPcError, 0}, "send/rcv inactivity -- ping timeout"},
        PingFailureRow{"WrongEcho",
                       dvsim::PhoneMode::WrongPingEcho,
                       {kPcError, kInternalError},
                       "incorrect/corrupt ping response"}),
    [](const ::testing::TestParamInfo<PingFailureRow>& row) { return std::string(row.param.name); });

// Every malformed input of the simulated phone: the connection ends once, with the first reason,
// and gives back every descriptor it took.
struct MalformedRow {
    dvsim::PhoneFault fault;
    Ending ending;
};
void PrintTo(const MalformedRow& c, std::ostream* out) { *out << dvsim::PhoneFaultName(c.fault); }

class PcpMalformedInputTest : public PhoneLinkTest, public ::testing::WithParamInterface<MalformedRow> {};

TEST_P(PcpMalformedInputTest, EndsOnceAndLeaksNothing)
{
    const MalformedRow& row = GetParam();
    RecordingNetwork network;
    {
        PCPConnection connection(network);
        const std::set<std::string> descriptors = OpenDescriptors();
        const auto session = ConnectTo(connection);
        session->Commit(row.fault);
        if (row.fault == dvsim::PhoneFault::OversizeString) {
            const CommandBuffer* update = network.WaitForEvent(pcpCode(PCPEventCode::CallerIdUpdate));
            ASSERT_NE(update, nullptr);
            EXPECT_EQ(update->Frame().size(), kPcpMaxLength + 8);
        }
        // Whatever is still open ends when the phone hangs up.
        session->Close();
        ASSERT_TRUE(network.WaitForEndings(1));
        EXPECT_EQ(network.Endings(), Once(row.ending));

        // The phone's side of the socket lives in this process too; it goes once the phone saw the end.
        for (int tries = 0; !DescriptorsOpenedSince(descriptors).empty() && tries < 1000; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_THAT(DescriptorsOpenedSince(descriptors), ::testing::IsEmpty());
    }
    EXPECT_EQ(network.Endings().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Phone, PcpMalformedInputTest,
                         ::testing::Values(MalformedRow{dvsim::PhoneFault::BadEndCookie, {kPcError, kInternalError}},
                                           MalformedRow{dvsim::PhoneFault::ZeroLength, {kPcError, kInternalError}},
                                           MalformedRow{dvsim::PhoneFault::TruncatedFrame, {kPhoneNormal, 0}},
                                           MalformedRow{dvsim::PhoneFault::UnknownEvent, {kPhoneNormal, 0}},
                                           MalformedRow{dvsim::PhoneFault::OversizeString, {kPhoneNormal, 0}},
                                           MalformedRow{dvsim::PhoneFault::ErrorTermination, {kPhoneError, 8}},
                                           MalformedRow{dvsim::PhoneFault::AbruptReset, {kPhoneError, kInternalError}}),
                         [](const ::testing::TestParamInfo<MalformedRow>& row) {
                             std::string name(dvsim::PhoneFaultName(row.param.fault));
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
