// One receptionist's session with the real program `dorvane` on a private X server against the
// simulated phone system, done with the mouse as a user does it: the login, the panes filled, a
// call answered from the toolbar and dragged onto an extension (a blind transfer on the desk
// phone), a second call parked from the toolbar, seen in the park orbits and picked up again with
// a double click, that call recorded from the toolbar into a WAV file, and every call in the
// history. Each step waits on what the program logs, the simulated phone or the files show, and
// leaves a screenshot (walk_<n>_<step>.png) among the test artefacts.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "tests/app/HistoryFile.h"
#include "tests/app/ProgramTest.h"

namespace {

// The main window's placement in the settings: the whole screen's width, so that every
// switchboard tab shows and each point below stays put.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;

// Points of the main window at that size.
constexpr ScreenPoint kParkButton{539, 14};
constexpr ScreenPoint kRecordButton{685, 14};
constexpr ScreenPoint kMyCallsFirstRow{160, 101};
// The directory's second row: extension 1001.
constexpr ScreenPoint kSecondExtensionRow{517, 141};
constexpr ScreenPoint kParkOrbitsTab{669, 81};
constexpr ScreenPoint kFirstOrbitRow{560, 119};
constexpr ScreenPoint kHistoryTab{942, 81};
constexpr ScreenPoint kFirstHistoryRow{600, 119};
constexpr ScreenPoint kFavouritesTab{1124, 81};
constexpr ScreenPoint kOptionsButton{747, 14};
constexpr ScreenPoint kFavouritesSelectionItem{800, 75};
// The favourites selection dialog, as it opens over the main window: the check box of its second
// line (extension 1001's handset), and OK.
constexpr ScreenPoint kSecondLineCheck{369, 105};
constexpr ScreenPoint kSelectionOk{792, 662};

constexpr std::uint32_t kTransferredCall = 0x00E20001;
constexpr std::uint32_t kParkedCall = 0x00E20002;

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

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tool's standard output, trailing white space cut.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe))
            out.append(chunk, got);
        pclose(pipe);
    }
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return out;
}

class ReceptionistWalkTest : public DorvaneProgramTest {
protected:
    void Shot(const std::string& name) { EXPECT_TRUE(x_.Screenshot("walk_" + name)) << name; }
    void Click(ScreenPoint point) { EXPECT_EQ(x_.ClickAt(point.x, point.y), 0); }

    // The phone rings with the call, the program lists it, and the toolbar answers it.
    void RingAndAnswer(std::uint32_t callId, const std::string& number, const std::string& name)
    {
        ASSERT_TRUE(site_.UserPhone().Ring(callId, "ca1", number, name));
        ASSERT_TRUE(x_.WaitForLog("PCP Callback[Create Call(id: " + Hex(callId) + ")] direction[inbound]", kPatience))
            << x_.Log();
        ASSERT_TRUE(x_.WaitForLog(name + "(" + number + ")", kPatience)) << x_.Log();
        ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrAnswer));
        Click(kAnswerButton);
        ASSERT_TRUE(
            x_.WaitForLog("Call(id: " + Hex(callId) + ") State Update] appearance[ca1] new state[active", kPatience))
            << x_.Log();
    }

    // A left-button drag from one point to another, in steps as a hand moves.
    void Drag(ScreenPoint from, ScreenPoint to)
    {
        constexpr int kSteps = 8;
        ASSERT_EQ(x_.PressAt(from.x, from.y), 0);
        for (int step = 1; step <= kSteps; ++step)
            x_.MoveTo(from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps);
        // One more move over the target, so that it has judged the drag before the drop.
        x_.MoveTo(to.x + 1, to.y);
        ASSERT_EQ(x_.Release(), 0);
    }

    // Clicks the row until the commander has its element: a row the program lists only once a
    // busy-lamp report has come is then surely there.
    void SelectRow(ScreenPoint row, CmdrOwnerKind owner)
    {
        const std::string selected = "Added command param owner=" + std::to_string(owner) + " ";
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] {
                Click(row);
                return x_.WaitForLog(selected, std::chrono::seconds(1));
            },
            kPatience))
            << x_.Log();
    }

    void WaitForEnd(std::uint32_t callId)
    {
        ASSERT_TRUE(x_.WaitForLog("PCP Callback[Call(id: " + Hex(callId) + ") Has Ended]", kPatience)) << x_.Log();
    }

    // The busy-lamp state the simulated phone system reports for the node comes to be `state`.
    void WaitForLamp(dvsim::NodeId node, std::uint8_t state)
    {
        ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
            [&] {
                const auto now = site_.UserPhone().NodeState(node);
                return now && now->state == state;
            },
            kPatience));
    }

    std::string HistoryText() const { return ::HistoryText(x_.DataDir()); }

    // The screen as a screenshot file holds it.
    std::string Screen(const std::string& name)
    {
        EXPECT_TRUE(x_.Screenshot(name));
        return FileText(std::string(DORVANE_ARTEFACTS) + "/" + name + ".png");
    }

    // After a change the program shows on its own (a busy-lamp report), the screen differs from
    // how it was before; then the step's screenshot.
    void ShotOnceChanged(const std::string& before, const std::string& name)
    {
        EXPECT_TRUE(ProgramUnderXvfb::WaitFor([&] { return Screen("walk_" + name) != before; }, kPatience)) << name;
    }

    SimulatedSite site_;
};

TEST_F(ReceptionistWalkTest, AnswersTransfersParksPicksUpRecordsAndFindsEveryCallInTheHistory)
{
    x_.PlaceMainWindow(kWindowWidth, kWindowHeight);
    // The handsets of extensions 1001 to 1003 and a speed dial of the site.
    x_.WriteDataFile("favorites.xml", site_.FavouritesXml({1, 2, 3}));
    const pid_t pid = StartAndLogIn(site_);
    ASSERT_TRUE(x_.WaitForLog("main window shown, handle", kPatience)) << x_.Log();
    Shot("01_panes_filled");

    // A call comes in and is answered from the toolbar.
    ASSERT_NO_FATAL_FAILURE(RingAndAnswer(kTransferredCall, "5550142", "Nora Quist"));
    Shot("02_call_answered");

    // Dragged onto extension 1001's row: the phone transfers it there blind, and it rings there.
    ASSERT_NO_FATAL_FAILURE(Drag(kMyCallsFirstRow, kSecondExtensionRow));
    ASSERT_NO_FATAL_FAILURE(WaitForEnd(kTransferredCall));
    EXPECT_EQ(site_.UserPhone().TransferredTo(kTransferredCall).value_or("none"), "1001");
    const dvsim::NodeId extension1001 = site_.Model().handsets.at(1).nodeId;
    ASSERT_NO_FATAL_FAILURE(WaitForLamp(extension1001, dvsim::blfstate::kRinging));
    Shot("03_call_transferred_to_1001");

    // A second call is answered and parked from the toolbar: it waits in the first orbit, which
    // the park orbits tab lists.
    ASSERT_NO_FATAL_FAILURE(RingAndAnswer(kParkedCall, "5550177", "Otto Brink"));
    ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrPark));
    Click(kParkButton);
    ASSERT_NO_FATAL_FAILURE(WaitForEnd(kParkedCall));
    const dvsim::NodeId orbit = site_.Model().parkingOrbits.front().nodeId;
    ASSERT_NO_FATAL_FAILURE(WaitForLamp(orbit, dvsim::blfstate::kHoldsCall));
    // Once the orbit's row can be selected, the tab is surely up.
    Click(kParkOrbitsTab);
    ASSERT_NO_FATAL_FAILURE(SelectRow(kFirstOrbitRow, kOwnerParkingOrbits));
    Shot("04_call_parked_in_orbit_701");

    // A double click on the orbit's row picks the call up: the phone dials the orbit and the new
    // call has the parked caller.
    // (A step aside: xdotool's synchronous move waits long for a pointer that is already there.)
    EXPECT_EQ(x_.DoubleClickAt(kFirstOrbitRow.x + 10, kFirstOrbitRow.y), 0);
    ASSERT_TRUE(x_.WaitForLog(
        "direction[outbound] appearance id[station] caller id[unknown name(unknown)-- dialed[701]]", kPatience))
        << x_.Log();
    ASSERT_TRUE(x_.WaitForLog("Otto Brink(5550177)", kPatience)) << x_.Log();
    ASSERT_NO_FATAL_FAILURE(WaitForLamp(orbit, dvsim::blfstate::kIdle));
    Shot("05_parked_call_picked_up");

    // The picked-up call is recorded from the toolbar: the phone streams its audio to the program,
    // which writes it into a WAV file in the recording folder (under the documents folder).
    ASSERT_NO_FATAL_FAILURE(WaitForAvailable(kCmdrStartOrStopRecordCall));
    Click(kRecordButton);
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor([&] { return !site_.UserPhoneRecording().Streams().empty(); }, kPatience))
        << x_.Log();
    const std::uint32_t pickedUp = site_.UserPhoneRecording().Streams().front().callId;
    ASSERT_TRUE(site_.UserPhoneRecording().WaitForPackets(pickedUp, 50, kPatience)) << x_.Log();
    ASSERT_TRUE(x_.WaitForLog("AudioCapture::processPacket(): recording the stream from", kPatience)) << x_.Log();
    Shot("06_call_recording");
    // The caller hangs up, which ends the recording.
    ASSERT_TRUE(site_.UserPhone().RemoteHangup(pickedUp));
    ASSERT_NO_FATAL_FAILURE(WaitForEnd(pickedUp));
    ASSERT_TRUE(x_.WaitForLog("RecCallHasEnded(): success, Otto Brink (5550177), ", kPatience)) << x_.Log();
    const std::vector<std::string> recordings = FilesIn(x_.HomeDir() + "/Documents/RecordedCalls");
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(Output("soxi -r '" + recordings[0] + "'"), "8000");
    EXPECT_EQ(Output("soxi -c '" + recordings[0] + "'"), "1");
    EXPECT_GT(std::stol("0" + Output("soxi -s '" + recordings[0] + "'")), 0) << "the call's audio";

    // Every call is in the history: the transferred and the parked call as answered incoming
    // calls, the picked-up one as an answered outgoing call with the parked caller.
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor([&] { return HistoryRecords(HistoryText()).size() == 3; }, kPatience))
        << HistoryText();
    const auto history = HistoryRecords(HistoryText());
    const std::vector<std::vector<std::string>> expected = {
        {"Nora Quist", "5550142", "0", "1"}, {"Otto Brink", "5550177", "0", "1"}, {"Otto Brink", "5550177", "1", "1"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(history[i].size(), 7u) << HistoryText();
        EXPECT_EQ((std::vector<std::string>{history[i][1], history[i][2], history[i][5], history[i][6]}), expected[i])
            << HistoryText();
    }
    Click(kHistoryTab);
    ASSERT_NO_FATAL_FAILURE(SelectRow(kFirstHistoryRow, kOwnerCallHistory));
    Shot("07_history");

    // The favourites: three handsets and a speed dial. Extension 1001's handset is unticked in the
    // favourites selection, opened from the options menu, and OK takes it from the pane.
    Click(kFavouritesTab);
    Shot("08_favourites");
    Click(kOptionsButton);
    Click(kFavouritesSelectionItem);
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
        [&] {
            return x_.Xdo({"search", "--name", "Favorites Selection"}) == 0;
        },
        kPatience));
    Shot("09_favourites_selection");
    Click(kSecondLineCheck);
    Shot("10_handset_unticked");
    Click(kSelectionOk);
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
        [&] {
            return x_.Xdo({"search", "--name", "Favorites Selection"}) != 0;
        },
        kPatience));
    ASSERT_TRUE(ProgramUnderXvfb::WaitFor(
        [&] {
            return FileText(x_.DataDir() + "/favorites.xml").find(site_.FavouriteHandsetEntry(1)) == std::string::npos;
        },
        kPatience))
        << FileText(x_.DataDir() + "/favorites.xml");
    Shot("11_favourites_edited");

    // The first favourite handset's extension logs on at the second by hot desking, and off again.
    const dvsim::Handset& first = site_.Model().handsets.at(2);
    const dvsim::Handset& second = site_.Model().handsets.at(3);
    std::string before = Screen("walk_11_favourites_edited");
    ASSERT_TRUE(site_.HotDesk(second.nodeId, first.extension));
    ShotOnceChanged(before, "12_favourite_extension_hot_desked");
    before = Screen("walk_12_favourite_extension_hot_desked");
    ASSERT_TRUE(site_.HotDesk(second.nodeId, ""));
    ShotOnceChanged(before, "13_favourite_extension_logged_off");
    EXPECT_EQ(kill(pid, 0), 0) << "the program is still up";

    kill(pid, SIGTERM);
    EXPECT_EQ(ProgramUnderXvfb::WaitExit(pid, kPatience), 0) << "a clean shut-down, sanitizers quiet";
}

}  // namespace
