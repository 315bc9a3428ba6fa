// The calls the program makes itself across a restart, with the real program `dorvane` on a
// private X server against the simulated phone system: a number the user dialled and a parked
// caller taken back from the orbit are still up at the desk phone when the program is ended. The
// next run hears of them by the phone's existing-call sync, under the ids the run before gave
// them; the call it dials then gets an id of its own. The phone keeps every call, my calls lists
// all three, and the history has one line for each call. Each step leaves a screenshot
// (own_ids_<n>_<step>.png) among the test artefacts.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "tests/app/HistoryFile.h"
#include "tests/app/ProgramTest.h"
#include "tests/app/ScreenText.h"

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;

// Points of the main window at that size.
constexpr ScreenPoint kParkButton{539, 14};
constexpr ScreenPoint kParkOrbitsTab{669, 81};
constexpr ScreenPoint kFirstOrbitRow{560, 119};
// The switchboard's list, below its tabs, and my calls' list.
const QRect kSwitchboardList{440, 90, 835, 680};
const QRect kMyCallsList{10, 90, 420, 270};

constexpr std::uint32_t kParkedCall = 0x00E20002;
const std::string kCaller = "Otto Brink";
const std::string kCallerNumber = "5550177";

class OwnCallIdsRestartTest : public DorvaneProgramTest {
protected:
    void SetUp() override
    {
        DorvaneProgramTest::SetUp();
        if (IsSkipped())
            return;
        x_.PlaceMainWindow(kWindowWidth, kWindowHeight);
    }

    void Shot(const std::string& name) { EXPECT_TRUE(x_.Screenshot("own_ids_" + name)) << name; }
    void Click(ScreenPoint point) { EXPECT_EQ(x_.ClickAt(point.x, point.y), 0); }

    // Screenshots (the last kept as own_ids_<name>) until the area shows the text; where it shows it.
    std::optional<ShownText> WaitForText(const std::string& name, const QRect& area, const std::string& text)
    {
        const std::string shot = "own_ids_" + name;
        std::optional<ShownText> shown;
        ProgramUnderXvfb::WaitFor(
            [&] {
                return x_.Screenshot(shot) &&
                       (shown = reader_.Shown(std::string(DORVANE_ARTEFACTS) + "/" + shot + ".png", area, {text}));
            },
            kPatience);
        return shown;
    }

    // Double-clicks the directory's row of the site's handset, once the screen shows it: the
    // program dials its extension. The id of the call the phone then tells of.
    std::uint32_t DialHandset(std::size_t handset, const std::string& shot)
    {
        const dvsim::Handset& called = site_.Model().handsets.at(handset);
        const auto row = WaitForText(shot, kSwitchboardList, called.name);
        EXPECT_TRUE(row) << called.name << " is not in the directory";
        if (!row)
            return 0;
        // (A step aside: xdotool's synchronous move waits long for a pointer that is already there.)
        EXPECT_EQ(x_.DoubleClickAt(row->at.x() + 10, row->at.y()), 0);
        return OutgoingCall("dialed[" + called.extension + "]");
    }

    // The first line of the log that holds every piece, once there is one; nothing when none came.
    std::optional<std::string> WaitForLine(const std::vector<std::string>& pieces)
    {
        std::optional<std::string> found;
        ProgramUnderXvfb::WaitFor(
            [&] {
                const std::string log = x_.Log();
                for (std::size_t at = 0; at < log.size() && !found;) {
                    const std::size_t end = std::min(log.find('\n', at), log.size());
                    const std::string line = log.substr(at, end - at);
                    if (std::all_of(pieces.begin(), pieces.end(),
                                    [&](const std::string& piece) { return line.find(piece) != std::string::npos; }))
                        found = line;
                    at = end + 1;
                }
                return found.has_value();
            },
            kPatience);
        return found;
    }

    // The id of the outgoing call, dialled as the text says, that the phone tells of; 0 when it
    // does not tell of one.
    std::uint32_t OutgoingCall(const std::string& dialled)
    {
        static const std::string kCreated = "PCP Callback[Create Call(id: ";
        const std::optional<std::string> line = WaitForLine({kCreated, "direction[outbound]", dialled});
        EXPECT_TRUE(line) << "no outgoing call " << dialled << "\n" << x_.Log();
        return line ? static_cast<std::uint32_t>(
                          std::stoul(line->substr(line->find(kCreated) + kCreated.size(), 10), nullptr, 16))
                    : 0;
    }

    void WaitForActive(std::uint32_t callId)
    {
        ASSERT_TRUE(WaitForLine({"PCP Callback[Call(id: " + Hex(callId) + ") State Update]", "new state[active"}))
            << Hex(callId) << " is not active\n"
            << x_.Log();
    }

    void WaitForLog(const std::string& text)
    {
        ASSERT_TRUE(x_.WaitForLog(text, kPatience)) << text << "\n" << x_.Log();
    }

    // The phone tells the call again after a login, as one it already has.
    void WaitForSync(std::uint32_t callId)
    {
        ASSERT_NO_FATAL_FAILURE(WaitForLog("PCP Callback[Create Call(id: " + Hex(callId) + ")]"));
    }

    void Quit(pid_t pid)
    {
        kill(pid, SIGTERM);
        EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
    }

    // The lines of the history file without their ids and starts, sorted: name, number, duration
    // given or not, outbound, answered.
    static std::vector<std::vector<std::string>> HistoryCalls(const std::vector<std::vector<std::string>>& lines)
    {
        std::vector<std::vector<std::string>> calls;
        for (const auto& line : lines) {
            if (line.size() == 7)
                calls.push_back({line[1], line[2], line[5], line[6]});
        }
        std::sort(calls.begin(), calls.end());
        return calls;
    }

    ScreenText reader_;
    SimulatedSite site_;
};

TEST_F(OwnCallIdsRestartTest, CallsTheProgramMadeBeforeARestartKeepTheirIdsAndTheNextCallGetsItsOwn)
{
    const dvsim::Handset& firstCalled = site_.Model().handsets.at(1);
    const dvsim::Handset& secondCalled = site_.Model().handsets.at(2);
    const pid_t first = StartAndLogIn(site_);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("main window shown, handle"));

    // The user dials an extension from the directory.
    const std::uint32_t dialled = DialHandset(1, "1_dial");
    ASSERT_NE(dialled, 0u);
    ASSERT_NO_FATAL_FAILURE(WaitForActive(dialled));

    // A caller is answered and parked, and taken back from the orbit with a double click: the
    // phone dials the orbit, and the new call has the caller.
    ASSERT_TRUE(site_.UserPhone().Ring(kParkedCall, "ca1", kCallerNumber, kCaller));
    ASSERT_NO_FATAL_FAILURE(WaitForLog("PCP Callback[Create Call(id: " + Hex(kParkedCall) + ")] direction[inbound]"));
    const auto ringing = WaitForText("2_ringing", kMyCallsList, kCaller);
    ASSERT_TRUE(ringing) << kCaller << " is not in my calls";
    Click({ringing->at.x(), ringing->at.y()});
    ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrAnswer));
    Click(kAnswerButton);
    ASSERT_NO_FATAL_FAILURE(
        WaitForLog("Call(id: " + Hex(kParkedCall) + ") State Update] appearance[ca1] new state[active"));
    ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrPark));
    Click(kParkButton);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("PCP Callback[Call(id: " + Hex(kParkedCall) + ") Has Ended]"));
    const dvsim::ParkingOrbit& orbit = site_.Model().parkingOrbits.front();
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
        [&] {
            const auto state = site_.UserPhone().NodeState(orbit.nodeId);
            return state && state->state == dvsim::blfstate::kHoldsCall;
        },
        kPatience));
    Click(kParkOrbitsTab);
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
        [&] {
            Click(kFirstOrbitRow);
            return x_.WaitForLog("Added command param owner=" + std::to_string(kOwnerParkingOrbits) + " ",
                                 std::chrono::seconds(1));
        },
        kPatience))
        << x_.Log();
    EXPECT_EQ(x_.DoubleClickAt(kFirstOrbitRow.x + 10, kFirstOrbitRow.y), 0);
    const std::uint32_t takenBack = OutgoingCall("dialed[" + orbit.number + "]");
    ASSERT_NE(takenBack, 0u);
    ASSERT_NO_FATAL_FAILURE(WaitForLog(kCaller + "(" + kCallerNumber + ")"));
    Shot("3_before_the_restart");

    // The program ends with both calls up at the phone, and starts again.
    Quit(first);
    std::remove((x_.DataDir() + "/log.txt").c_str());
    const pid_t second = StartAndLogIn(site_);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("main window shown, handle"));
    ASSERT_NO_FATAL_FAILURE(WaitForSync(dialled));
    ASSERT_NO_FATAL_FAILURE(WaitForSync(takenBack));

    // The new run dials another extension: a call of its own, beside the two.
    const std::uint32_t third = DialHandset(2, "4_dial_after_the_restart");
    ASSERT_NE(third, 0u);
    EXPECT_NE(third, dialled);
    EXPECT_NE(third, takenBack);
    ASSERT_NO_FATAL_FAILURE(WaitForActive(third));
    for (const std::string& party : {firstCalled.extension, kCallerNumber, secondCalled.extension})
        EXPECT_TRUE(site_.UserPhone().HasCaller(party)) << party << " is no longer at the phone";
    for (const std::string& name : {firstCalled.name, kCaller, secondCalled.name})
        EXPECT_TRUE(WaitForText("5_my_calls", kMyCallsList, name)) << name << " is not in my calls";

    // Everyone hangs up.
    for (const std::uint32_t call : {dialled, takenBack, third}) {
        ASSERT_TRUE(site_.UserPhone().RemoteHangup(call)) << Hex(call);
        ASSERT_NO_FATAL_FAILURE(WaitForLog("PCP Callback[Call(id: " + Hex(call) + ") Has Ended]"));
    }
    Shot("6_after_the_calls");
    Quit(second);

    // One line a call: the caller answered and parked, the extension dialled, the caller taken
    // back, the extension dialled after the restart.
    const std::string text = HistoryText(x_.DataDir());
    const auto lines = HistoryRecords(text);
    ASSERT_EQ(lines.size(), 4u) << text;
    std::vector<std::string> ids;
    for (const auto& line : lines)
        ids.push_back(line.at(0));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << text;
    std::vector<std::vector<std::string>> expected = {
        {kCaller, kCallerNumber, "0", "1"},
        {kCaller, kCallerNumber, "1", "1"},
        {firstCalled.name, firstCalled.extension, "1", "1"},
        {secondCalled.name, secondCalled.extension, "1", "1"},
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(HistoryCalls(lines), expected) << text;
}

}  // namespace
