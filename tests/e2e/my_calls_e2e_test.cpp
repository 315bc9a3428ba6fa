// The user's own calls from end to end: after a login that downloads the configuration from the
// simulated server, the simulated desk phone reports calls over the phone link, the window's
// stand-in feeds its reports to the my-calls model, the calls' commands go back to the phone,
// recordings land in WAV files, and ended calls reach the history store and model.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PcClocks.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "platform/BootClock.h"
#include "tests/calls/TransferTargets.h"
#include "tests/e2e/MainWindowStandIn.h"
#include "tests/server/SimulatedServer.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedDisplayTexts.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/WaitUntil.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneAuthStation.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneRecording.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

namespace {

namespace cmd = dvsim::phonecmd;
namespace tag = dvsim::phonetag;

constexpr auto kPatience = std::chrono::seconds(10);
constexpr int kPatienceMs = 10000;
constexpr const char* kAppearance = "ca1";
// The server's clock while the busy-lamp field runs.
constexpr std::int64_t kServerNow = 1700000000;
// Half a second of audio, in RTP packets of 20 ms.
constexpr std::uint64_t kPacketsPerSegment = 25;

// True once no datagram waits on the UDP socket bound to the port: the recording has read what the
// phone sent. Loopback delivers a datagram before its send returns, so this follows the sender's
// count; without it a loaded machine may pause the recording before its thread has read a segment.
bool UdpReceiveQueueEmpty(int port)
{
    std::FILE* table = std::fopen("/proc/net/udp", "r");
    if (table == nullptr)
        return false;
    char line[512];
    bool empty = false;
    while (std::fgets(line, sizeof line, table) != nullptr) {
        unsigned address = 0;
        unsigned localPort = 0;
        unsigned long txQueue = 0;
        unsigned long rxQueue = 0;
        if (std::sscanf(line, " %*d: %x:%x %*x:%*x %*x %lx:%lx", &address, &localPort, &txQueue, &rxQueue) == 4 &&
            static_cast<int>(localPort) == port) {
            empty = rxQueue == 0;
        }
    }
    std::fclose(table);
    return empty;
}

bool RecordingHasReadEverything(int port, std::chrono::milliseconds timeout)
{
    return WaitUntil([port] { return UdpReceiveQueueEmpty(port); }, timeout, std::chrono::milliseconds(0));
}

// The commander's owner kind of the my-calls pane, and its answer command.
constexpr std::int8_t kOwnerMyCalls = 0;
constexpr std::uint32_t kCommandAnswer = 1;

dvsim::Site MakeSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 3;
    shape.users = 1;
    shape.parkingOrbits = 3;
    shape.phoneAddress = "127.0.0.2";
    shape.firstPhonePort = 0;  // the system's choice, so tests that run at the same time never meet
    return dvsim::GenerateSite(shape);
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                files.push_back(folder + "/" + entry->d_name);
        }
        closedir(dir);
    }
    return files;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class MyCallsE2ETest : public ::testing::Test {
protected:
    MyCallsE2ETest()
        : site_(MakeSite()),
          phone_(site_.handsets.front()),
          auth_(dvsim::PhoneAuth::ForHandset(site_, site_.handsets.front()))
    {
        ServerTimeDiff::Initialize();
        makeDirPath(RecordingFolder());
        CallRecOpts()->SetAudioFileFolderPath(RecordingFolder());

        StartDeskPhone(phone_, auth_, calls_, {recording_.Factory()});
        // The server names the phone where it really listens.
        site_.handsets.front().phonePort = phone_.Port();
        server_ = std::make_unique<SimulatedServer>(site_);

        phoneCallbacks_.SetLoginWindow(login_.Handle());
        control_->SetCallback(&phoneCallbacks_);
        LogIn();
        Authenticate();
        window_ = std::make_unique<MainWindowStandIn>(phoneCallbacks_, [this] { return now_.load(); });
    }

    ~MyCallsE2ETest() override
    {
        blfClient_.reset();
        blfServer_.reset();
        control_->ClearCallback();
        control_->Disconnect();
        window_.reset();
        phone_.Stop();
        config_->Clear();
        ServerTimeDiff::Uninitialize();
    }

    // The server's busy-lamp broadcasts to a busy-lamp client that reports to the window, for the
    // configuration's parking orbits, with its key, on the server's clock kServerNow.
    void StartBusyLamp()
    {
        ServerTimeDiff::Instance().SetClocks(PcClocks([] { return kServerNow; }));
        ServerTimeDiff::Instance().SetServerTime(kServerNow);
        std::vector<const CfgParkingOrbit*> orbits;
        ASSERT_TRUE(config_->GetParkingOrbits(orbits));
        ASSERT_EQ(orbits.size(), site_.parkingOrbits.size());
        window_->SetParkingOrbits(orbits);

        std::string server;
        SiteKey key;
        bool secure = false;
        ASSERT_TRUE(config_->GetServerAddress(server));
        ASSERT_TRUE(config_->GetBLFSiteKey(key));
        ASSERT_TRUE(config_->GetBLFSecure(secure));
        blfClient_ = std::make_unique<BLFNCListener>(server, 0, secure, key, &window_->BusyLampCallbacks(), true);
        for (const CfgParkingOrbit* orbit : orbits)
            blfClient_->AddNode(orbit->id);
        dvsim::BlfServerOptions options = dvsim::BlfServer::OptionsFor(site_, server);
        options.clientPort = blfClient_->GetPort();
        blfServer_ = std::make_unique<dvsim::BlfServer>(std::vector<dvsim::BlfNodeState>{}, options);
        blfServer_->Start();
    }

    std::string RecordingFolder() const { return home_.Root() + "/recordings"; }
    const std::string& OwnExtension() const { return site_.handsets.front().extension; }

    // The login downloads the user's configuration from the simulated server, which hands over the
    // phone's credential and the handset to connect to.
    void LogIn()
    {
        InitWebClient();
        InitRpcLayer();
        const dvsim::User& user = site_.users.front();
        LoginInfo login(home_.DataDir());
        std::string displayName;
        ASSERT_EQ(login.GetServerInfo(user.name, user.password, (*server_)->Address(), false, "", phoneKey_.data(),
                                      phoneKey_.size(), handsets_, displayName),
                  0);
        ASSERT_EQ(handsets_.size(), 1u);
    }

    void Authenticate()
    {
        ASSERT_EQ(handsets_.size(), 1u);
        const CfgLoggedOnUserHandset& handset = *handsets_.front();
        ASSERT_TRUE(control_->ConnectToStation(handset.ipAddress.c_str(), static_cast<std::int32_t>(handset.port),
                                               phoneKey_.data(), phoneKey_.size(), true, nullptr));
        auto result = TakeAuthResult(login_, phoneCallbacks_);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->result, 0);
        phoneCallbacks_.ClearLoginWindow();
    }

    // An incoming call from the phone, listed by the model once its report has been handled.
    MyCall* IncomingCall(std::uint32_t callId, const std::string& number, const std::string& name)
    {
        EXPECT_TRUE(calls_.IncomingCall(callId, kAppearance, number, name));
        EXPECT_TRUE(window_->PumpUntil([&] { return window_->Call(callId) != nullptr; }));
        return window_->Call(callId);
    }

    bool ReachesState(std::uint32_t callId, std::uint8_t state)
    {
        return window_->PumpUntil([&] { return window_->StateOf(callId) == state; });
    }

    MyCall* AnsweredCall(std::uint32_t callId, const std::string& number, const std::string& name)
    {
        MyCall* call = IncomingCall(callId, number, name);
        if (call == nullptr || !call->Answer() || !ReachesState(callId, 2)) {
            ADD_FAILURE() << "call " << callId << " was not answered";
            return nullptr;
        }
        return call;
    }

    // Lets the call run for the seconds on the model's clock: the history takes its duration from
    // the moment the call ends.
    void RunFor(std::uint32_t callId, std::int64_t seconds)
    {
        MyCall* call = window_->Call(callId);
        ASSERT_NE(call, nullptr);
        now_ = (call->IsAnswered() ? call->GetAnswerMark() : call->GetCreatedMark()) + seconds;
    }

    // Waits until the phone's end of the calls has taken them off the list and into the history.
    bool EndedIntoHistory(std::size_t rowsBefore, const std::vector<std::uint32_t>& callIds)
    {
        return window_->PumpUntil([&] {
            return window_->HistoryRows().size() == rowsBefore + callIds.size() &&
                   std::none_of(callIds.begin(), callIds.end(), [&](std::uint32_t id) { return window_->Call(id); });
        });
    }

    // Lets the call run for the seconds, then has the far end hang up, and waits until the call has
    // entered the history.
    void EndAfter(std::uint32_t callId, std::int64_t seconds)
    {
        const std::size_t rows = window_->HistoryRows().size();
        RunFor(callId, seconds);
        ASSERT_TRUE(calls_.RemoteHangup(callId));
        ASSERT_TRUE(EndedIntoHistory(rows, {callId}));
    }

    // The model's last notifications of the call, oldest first, without the call's description.
    std::vector<std::string> LastCallEvents(std::uint32_t callId, std::size_t count)
    {
        char description[32];
        std::snprintf(description, sizeof description, " PCP call[0x%x]", callId);
        std::vector<std::string> events;
        for (std::string event : window_->CallEvents()) {
            const std::size_t at = event.find(description);
            if (at != std::string::npos)
                events.push_back(event.erase(at, std::strlen(description)));
        }
        if (events.size() > count)
            events.erase(events.begin(), events.end() - static_cast<std::ptrdiff_t>(count));
        return events;
    }

    // The phone reported the transferred call gone (its running time stopped), then ended it.
    void ExpectTransferredAndEnded(std::uint32_t callId)
    {
        EXPECT_EQ(LastCallEvents(callId, 2), (std::vector<std::string>{"changed state 9", "removed"}));
    }

    // The first frame with the code that the phone received, waiting for one.
    std::optional<dvsim::PhoneFrame> Received(std::uint8_t code)
    {
        const auto received = phone_.Received().WaitForCode(code, std::chrono::milliseconds(kPatienceMs));
        return received ? received->frame : std::nullopt;
    }

    std::vector<dvsim::PhoneFrame> AllReceived(std::uint8_t code)
    {
        std::vector<dvsim::PhoneFrame> frames;
        for (const auto& received : phone_.Received().All()) {
            if (received.frame && received.frame->code == code)
                frames.push_back(*received.frame);
        }
        return frames;
    }

    ScopedDataHome home_;
    ScopedDisplayTexts texts_{std::string(DORVANE_TEST_DATA) + "/calls/texts"};
    dvsim::Site site_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    dvsim::PhoneCalls calls_;
    dvsim::PhoneRecording recording_{calls_};
    std::unique_ptr<SimulatedServer> server_;
    // Held for the whole test, as start-up holds it: the login's records live in it.
    ServerConfig config_;
    std::array<std::uint8_t, 8> phoneKey_{};
    UserHandsetVec handsets_;
    TestWindow login_;
    PhoneControlCBMgr phoneCallbacks_;
    PhoneControl control_;
    // Held as start-up holds it; outlives the calls on its stack.
    PhoneCtrlCmdr commander_;
    std::atomic<std::int64_t> now_{platform::BootClockSeconds()};
    std::unique_ptr<MainWindowStandIn> window_;
    std::unique_ptr<BLFNCListener> blfClient_;
    std::unique_ptr<dvsim::BlfServer> blfServer_;
};

TEST_F(MyCallsE2ETest, IncomingCallAnsweredHeldResumedRecordedAndTransferredBlind)
{
    constexpr std::uint32_t kCall = 0x00A00001;
    MyCall* call = IncomingCall(kCall, "305", "Dana");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->GetState(), 5);
    EXPECT_EQ(call->GetDirection(), 0);
    EXPECT_EQ(call->GetCallerIDText(), "Dana (305)");
    EXPECT_EQ(call->Appearance(), "Line 1");

    // The toolbar's answer: the selected row's call on the commander's stack, then the command.
    commander_->AddCmdParam(call, kOwnerMyCalls, call->GetID());
    commander_->AddCommand(kCommandAnswer);
    ASSERT_TRUE(ReachesState(kCall, 2));

    ASSERT_TRUE(call->Hold());
    ASSERT_TRUE(ReachesState(kCall, 1));
    EXPECT_EQ(call->Appearance(), "Held: Line 1");
    ASSERT_TRUE(call->Resume());
    ASSERT_TRUE(ReachesState(kCall, 2));

    // Recording on, off (the capture pauses) and on again (the same capture goes on).
    for (int segment = 0; segment < 2; ++segment) {
        ASSERT_TRUE(call->RecordOn());
        ASSERT_TRUE(ReachesState(kCall, 14));
        // Two packets beyond the segment, so that one the recording reads just as it pauses still
        // leaves the segment whole.
        ASSERT_TRUE(recording_.WaitForPackets(kCall, kPacketsPerSegment + 2, kPatience));
        ASSERT_TRUE(RecordingHasReadEverything(call->RecordingPort(), kPatience));
        ASSERT_TRUE(call->RecordOff());
        ASSERT_TRUE(ReachesState(kCall, 2));
    }
    const std::vector<dvsim::RecordingStream> streams = recording_.Streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].recorder.rfind("0.0.0.0:", 0), 0u) << streams[0].recorder;
    EXPECT_EQ(streams[1].recorder, streams[0].recorder) << "a resumed recording keeps its port";

    // The phone reports the transferred call gone and then ends it, which ends it here.
    RunFor(kCall, 75);
    BlindTransferTarget target("5551234");
    ASSERT_TRUE(call->Transfer(target));
    const auto transfer = Received(cmd::kTransferCall);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->Number(tag::kCallId), kCall);
    EXPECT_EQ(transfer->Text(tag::kNumber), "5551234");
    ASSERT_TRUE(EndedIntoHistory(0, {kCall}));
    ExpectTransferredAndEnded(kCall);

    const HistRow& row = window_->HistoryRows().back();
    EXPECT_EQ(row.name, "Dana");
    EXPECT_EQ(row.number, "305");
    EXPECT_EQ(row.outbound, 0);
    EXPECT_TRUE(row.answered);
    EXPECT_EQ(row.duration, 75);

    ASSERT_EQ(window_->RecordingEnds().size(), 1u);
    EXPECT_EQ(window_->RecordingEnds()[0].result, 1);
    EXPECT_EQ(window_->RecordingEnds()[0].callText, "Dana (305)");
    EXPECT_EQ(window_->RecordingEnds()[0].callId, kCall);

    // One WAV file that sox reads: mono, 8000 Hz, both segments and the pause mark.
    const auto files = FilesIn(RecordingFolder());
    ASSERT_EQ(files.size(), 1u);
    if (!ToolAvailable("soxi"))
        GTEST_SKIP() << "soxi is not installed";
    EXPECT_EQ(Trimmed(RunTool({"soxi", "-r", files[0]}).output), "8000");
    EXPECT_EQ(Trimmed(RunTool({"soxi", "-c", files[0]}).output), "1");
    const long samples = std::stol(Trimmed(RunTool({"soxi", "-s", files[0]}).output));
    EXPECT_GE(samples, static_cast<long>(2 * kPacketsPerSegment * 160 + 4006));
    EXPECT_EQ(RunTool({"sox", files[0], "-n", "stat"}).exitCode, 0);
}

// The phone reports an attended transfer once, as the transferred state of the call the transfer
// names, and then ends that call and the one it was joined to: the first call's running time stops
// at the transfer, the second's runs to its end, and both enter the history in the order they end.
TEST_F(MyCallsE2ETest, AttendedTransferHoldsBothCallsThenEndsBoth)
{
    constexpr std::uint32_t kFirst = 0x00A00002;
    constexpr std::uint32_t kSecond = 0x00A00003;
    MyCall* first = AnsweredCall(kFirst, "306", "Eli");
    MyCall* second = AnsweredCall(kSecond, "307", "Fay");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::int64_t secondAnswered = second->GetAnswerMark();

    RunFor(kFirst, 40);
    ASSERT_TRUE(first->Transfer(*second));
    const auto holds = AllReceived(cmd::kHoldCall);
    ASSERT_EQ(holds.size(), 2u);
    EXPECT_EQ(holds[0].Number(tag::kCallId), kFirst);
    EXPECT_EQ(holds[1].Number(tag::kCallId), kSecond);
    const auto transfer = Received(cmd::kTransferCall);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->Number(tag::kCallId), kFirst);
    EXPECT_EQ(transfer->Number(tag::kTransferCallId), kSecond);
    // The phone leaves both parties to each other: both calls end here, the transferred one first.
    ASSERT_TRUE(EndedIntoHistory(0, {kFirst, kSecond}));
    ExpectTransferredAndEnded(kFirst);
    EXPECT_EQ(LastCallEvents(kSecond, 2), (std::vector<std::string>{"changed state 1", "removed"}))
        << "the joined call has no transfer of its own: it was held, then ended";
    const std::vector<std::string>& events = window_->CallEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_NE(events[events.size() - 2].find("removed"), std::string::npos);
    EXPECT_NE(events[events.size() - 2].find("0xa00002"), std::string::npos) << "the transferred call ends first";

    const auto& rows = window_->HistoryRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Eli");
    EXPECT_TRUE(rows[0].answered);
    EXPECT_EQ(rows[0].duration, 40);
    EXPECT_EQ(rows[1].name, "Fay");
    EXPECT_EQ(rows[1].number, "307");
    EXPECT_TRUE(rows[1].answered);
    EXPECT_EQ(rows[1].duration, now_.load() - secondAnswered);
    EXPECT_TRUE(window_->RecordingEnds().empty()) << "calls never recorded report nothing";
    EXPECT_EQ(calls_.StateOf(kFirst), std::nullopt);
    EXPECT_EQ(calls_.StateOf(kSecond), std::nullopt);
}

TEST_F(MyCallsE2ETest, CallSentToAnExtensionsVoiceMail)
{
    constexpr std::uint32_t kCall = 0x00A00004;
    MyCall* call = AnsweredCall(kCall, "308", "Gus");
    ASSERT_NE(call, nullptr);
    const dvsim::Extension& other = site_.extensions.back();
    PhoneExt extension(other.name, "", other.extension);

    RunFor(kCall, 12);
    ASSERT_TRUE(call->TransferToVoicemail(extension));
    const auto hold = Received(cmd::kHoldCall);
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->Number(tag::kCallId), kCall);
    const auto transfer = Received(cmd::kTransferCall);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->Number(tag::kCallId), kCall);
    EXPECT_EQ(transfer->Text(tag::kNumber), site_.plans.voiceMailPrefix + other.extension);

    ASSERT_TRUE(EndedIntoHistory(0, {kCall}));
    ExpectTransferredAndEnded(kCall);
    EXPECT_EQ(window_->HistoryRows().back().duration, 12);
}

// A parked call leaves the phone's list and enters the history; the busy-lamp field then shows
// it in its orbit, parked by the own extension, until the user takes it back.
TEST_F(MyCallsE2ETest, ParkedCallComesBackFromTheBusyLampField)
{
    constexpr std::uint32_t kCall = 0x00A00005;
    MyCall* call = AnsweredCall(kCall, "309", "Hal");
    ASSERT_NE(call, nullptr);
    now_ = call->GetAnswerMark() + 20;

    ASSERT_TRUE(call->Park());
    ASSERT_TRUE(Received(cmd::kParkCall));
    ASSERT_TRUE(window_->PumpUntil([&] { return window_->HistoryRows().size() == 1; }));
    EXPECT_EQ(window_->Call(kCall), nullptr);
    const HistRow& row = window_->HistoryRows().back();
    EXPECT_EQ(row.name, "Hal");
    EXPECT_TRUE(row.answered);
    EXPECT_EQ(row.duration, 20);

    StartBusyLamp();
    const dvsim::ParkingOrbit& own = site_.parkingOrbits[0];
    const dvsim::ParkingOrbit& other = site_.parkingOrbits[1];
    const auto ownExtension = static_cast<std::uint16_t>(std::stoul(OwnExtension()));
    const std::int64_t parkTime = kServerNow - 30;
    // Someone else's park, and a record that names no parker, never show as own parked calls.
    const dvsim::ParkingOrbit& unnamed = site_.parkingOrbits[2];
    blfServer_->SetNodeStates({{other.nodeId,
                                3,
                                0,
                                {dvsim::TextTlv(1, "400"), dvsim::TextTlv(2, "Kim"),
                                 dvsim::U16Tlv(7, static_cast<std::uint16_t>(ownExtension + 1))}},
                               {unnamed.nodeId, 3, 0, {dvsim::TextTlv(1, "401")}}});
    ASSERT_TRUE(blfServer_->SendNodes(std::vector<dvsim::NodeId>{other.nodeId, unnamed.nodeId}));
    blfServer_->SetNodeStates({{own.nodeId,
                                3,
                                0,
                                {dvsim::TextTlv(1, "309"), dvsim::TextTlv(2, "Hal"), dvsim::U16Tlv(7, ownExtension),
                                 dvsim::U32Tlv(8, static_cast<std::uint32_t>(parkTime))}}});
    ASSERT_TRUE(blfServer_->SendNodes(std::vector<dvsim::NodeId>{own.nodeId}));
    ASSERT_TRUE(window_->PumpUntil([&] { return window_->ParkedCall(own.nodeId) != nullptr; }));
    EXPECT_EQ(window_->ParkedCall(other.nodeId), nullptr);
    EXPECT_EQ(window_->ParkedCall(unnamed.nodeId), nullptr);

    MyCall* parked = window_->ParkedCall(own.nodeId);
    EXPECT_EQ(parked->GetDisplayState(), MyCall::kDisplayParked);
    EXPECT_EQ(parked->GetCallerIDText(), "Hal (309)");
    EXPECT_EQ(parked->Appearance(), "Parked on " + own.number);
    EXPECT_EQ(parked->GetDurationText(), "0:30");
    EXPECT_TRUE(parked->CanAnswer());

    // Taking it back dials the orbit from the own phone's appearance.
    ASSERT_TRUE(parked->Answer());
    const auto dial = Received(cmd::kDialCall);
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->Text(tag::kAppearance), dvsim::kPhoneOwnAppearance);
    EXPECT_EQ(dial->Text(tag::kNumber), own.number);
    const std::uint32_t pickup = dial->Number(tag::kCallId).value_or(0);
    ASSERT_TRUE(window_->PumpUntil([&] { return window_->Call(pickup) != nullptr; }));
    EXPECT_EQ(window_->Call(pickup)->GetDirection(), 1);

    // The orbit empties: the parked call leaves the list, and never enters the history.
    blfServer_->SetNodeStates({{own.nodeId, 0, 0, {}}});
    ASSERT_TRUE(blfServer_->SendNodes(std::vector<dvsim::NodeId>{own.nodeId}));
    ASSERT_TRUE(window_->PumpUntil([&] { return window_->ParkedCall(own.nodeId) == nullptr; }));
    EXPECT_EQ(window_->HistoryRows().size(), 1u);
}

// A command the phone refuses changes nothing and leaves one line with the phone's reason.
TEST_F(MyCallsE2ETest, CommandThePhoneRefusesIsLoggedWithItsReason)
{
    constexpr std::uint32_t kCall = 0x10000001;
    MyCall* call = AnsweredCall(kCall, "311", "Jo");
    ASSERT_NE(call, nullptr);
    calls_.FailNext(cmd::kEndCall, 5);
    EXPECT_FALSE(call->End());
    EXPECT_EQ(LoggedMessages(home_.DataDir(), "MyCall", "Error"),
              std::vector<std::string>{"End PCP call[0x10000001] FAILED -- invalid call state for command"});
    EXPECT_EQ(window_->StateOf(kCall), 2);
    ASSERT_TRUE(call->End());
    ASSERT_TRUE(window_->PumpUntil([&] { return window_->Call(kCall) == nullptr; }));
}

TEST_F(MyCallsE2ETest, MissedAndUnansweredCallsEnterTheHistoryWithoutDuration)
{
    constexpr std::uint32_t kMissed = 0x00A00006;
    ASSERT_NE(IncomingCall(kMissed, "310", "Ivy"), nullptr);
    EndAfter(kMissed, 25);
    const HistRow missed = window_->HistoryRows().back();
    EXPECT_EQ(missed.outbound, 0);
    EXPECT_FALSE(missed.answered);
    EXPECT_EQ(missed.duration, 0);

    // A call the user dials and that only ever dialled never enters the history.
    StationCallApp ownLine(kAppearance, "");
    ASSERT_TRUE(ownLine.CreateCall());
    const auto dial = Received(cmd::kDialCall);
    ASSERT_TRUE(dial);
    const std::uint32_t dialled = dial->Number(tag::kCallId).value_or(0);
    ASSERT_TRUE(window_->PumpUntil([&] { return window_->Call(dialled) != nullptr; }));
    EXPECT_EQ(window_->Call(dialled)->GetDirection(), 1);
    EXPECT_EQ(window_->Call(dialled)->GetDurationText(), "");
    ASSERT_TRUE(window_->Call(dialled)->End());
    ASSERT_TRUE(window_->PumpUntil([&] { return window_->Call(dialled) == nullptr; }));
    EXPECT_EQ(window_->HistoryRows().size(), 1u);
}

}  // namespace
