/*
 * Builds the own-call test environment. The constructor puts the server-time singleton on the
 * test's calendar and creates the recording folder that the recording options are then pointed at.
 * The destructor takes the singleton down again. Report makes a phone-call report on appearance
 * ca1 from "Bob" at 301, marked now_. NewLogLines returns only the log messages not yet handed out
 * for a source and level. History reads the whole call-history store.
 */
#include "tests/calls/OwnCallsTestEnv.h"

#include <algorithm>

#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"
#include "tests/support/LogLines.h"

namespace {

const std::string kStationText =
    "activecallslimit:4\nconfigfileversion:1\ncurrentphonedescription:own,100,,Ann Owner\n"
    "softwareversion:v1\nstationappearances:"
    "call_appearance=ca1,201,a,Desc One,e,Label One,201;"
    "call_appearance=ca2,202,a,Desc Two,e,,202;"
    "call_appearance=ca3,203,a,Desc Three,e,,abc;"
    "line_appearance=L1,Main Line,false;queue_appearance=Q1,Sales;monitor_appearance=M1,Desk";

}  // namespace

OwnCallsTest::OwnCallsTest()
    : texts_(std::string(DORVANE_TEST_DATA) + "/calls/texts"),
      station_(kStationText),
      recordingFolder_(home_.Root() + "/recordings")
{
    // Initialize must come before Instance is used. The clock reads now_ on each call, so a step
    // of now_ is seen by the server-time object too, and its server time starts at the same value
    // as the calendar.
    ServerTimeDiff::Initialize();
    ServerTimeDiff::Instance().SetClocks(Clock());
    ServerTimeDiff::Instance().SetServerTime(now_);

    // The folder must exist before the recording options are given its path.
    makeDirPath(recordingFolder_);
    CallRecOpts()->SetAudioFileFolderPath(recordingFolder_);
}

OwnCallsTest::~OwnCallsTest() { ServerTimeDiff::Uninitialize(); }

MyCall::PhoneCallReport OwnCallsTest::Report(std::uint8_t state, std::uint8_t direction, std::uint32_t callId) const
{
    MyCall::PhoneCallReport report;
    report.callId = callId;
    report.state = state;
    report.appearanceId = "ca1";
    report.callerName = "Bob";
    report.callerNumber = "301";
    report.direction = direction;
    report.mark = now_;
    return report;
}

std::vector<std::string> OwnCallsTest::NewLogLines(const std::string& source, const std::string& level)
{
    const std::string head = source + "-" + level + "-";
    const std::vector<std::string> messages = LoggedMessages(home_.DataDir(), source, level);
    // One counter is kept per "<source>-<level>-" head. A pair asked for the first time gets an
    // entry starting at 0, so every message logged so far comes back.
    std::size_t* seen = nullptr;
    for (auto& entry : logLinesSeen_) {
        if (entry.first == head)
            seen = &entry.second;
    }
    if (seen == nullptr) {
        logLinesSeen_.emplace_back(head, 0);
        seen = &logLinesSeen_.back().second;
    }
    // min covers a log that has shrunk. For example, with 5 seen and 3 now, the slice starts at
    // the end and is empty, and the count drops to 3.
    std::vector<std::string> fresh(messages.begin() + static_cast<std::ptrdiff_t>(std::min(*seen, messages.size())),
                                   messages.end());
    *seen = messages.size();
    return fresh;
}

std::vector<HCStore::HCall> OwnCallsTest::History()
{
    std::vector<HCStore::HCall> records;
    HistCallsStore()->GetAll(records);
    return records;
}
