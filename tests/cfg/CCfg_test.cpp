// The configuration download through CCfg against the simulated server (both modes and its
// fault switches) and against a scripted peer for the answers the simulator does not give.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "pc_clients/common/cfg/CCfg.h"
#include "pc_clients/common/utilities/AppError.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/web/ScriptedHttpServer.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"

namespace {

// The server configuration's table: every name with an empty default, volatile, file allowed.
const char* const kServerKeys[] = {"AcdBlfNodes",
                                   "ActiveCallsViewable",
                                   "AdminKeySecret",
                                   "AutoAttendants",
                                   "BusyLampFieldBinding",
                                   "BusyLampFieldPort",
                                   "BusyLampFieldSecret",
                                   "BusyLampFieldSecure",
                                   "CallMonitors",
                                   "CallParkPlan",
                                   "CallPickupPrefixPlan",
                                   "CallQueues",
                                   "CallQueueSupervisor",
                                   "ConfigFileVersion",
                                   "ConfigResultStatus",
                                   "CurrentServerUTCTime",
                                   "DefaultPagingNumberPlan",
                                   "DialPlan",
                                   "Extensions",
                                   "Handsets",
                                   "HDHandsets",
                                   "LineAccessPlan",
                                   "LoggedOnUser",
                                   "LoggedOnUserHandsets",
                                   "MaxCallsInQueue",
                                   "MessagesKeyBehaviorPlan",
                                   "OutsideLines",
                                   "PagingZones",
                                   "ParkingOrbits",
                                   "ParkingOrbitsNumberPlan",
                                   "RecordAllowed",
                                   "ServerHostName",
                                   "SpeedDials",
                                   "VoiceMailPrefixPlan"};
// Derived from the array, so a name added to kServerKeys is counted with no other edit; the count
// goes to GetInstance together with the table.
constexpr int kKeyCount = sizeof kServerKeys / sizeof kServerKeys[0];

// Builds one factory row per name, in kServerKeys order; the fixture keeps the vector as table_
// and passes its data() to GetInstance, so it must outlive the instance until TearDown destroys
// it.
std::vector<CFG_FactoryParam> ServerFactoryTable()
{
    std::vector<CFG_FactoryParam> table;
    for (const char* name : kServerKeys)
        table.push_back({name, "", 1, 1, 0});
    return table;
}

// The reply text read independently: "Name: value" lines, continuation lines joined by a blank.
std::map<std::string, std::string> ReadReply(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // An indented line continues the previous name: its leading blanks and tabs are cut and
        // the rest is appended after one blank, so "Extensions: a;b" then "  c;d" gives "a;b c;d".
        if (line[0] == ' ' || line[0] == '\t') {
            values[last] += " " + line.substr(line.find_first_not_of(" \t"));
            continue;
        }
        const std::size_t colon = line.find(':');
        last = line.substr(0, colon);
        // The value starts at the first non-space byte after the colon, so "ConfigFileVersion: 12"
        // gives "12" and "Name:" gives an empty value; only spaces are skipped here, not tabs.
        const std::size_t start = line.find_first_not_of(' ', colon + 1);
        values[last] = start == std::string::npos ? "" : line.substr(start);
    }
    return values;
}

// Each test gets its own data home and the table built from kServerKeys; the credentials below
// belong to generated user 1.
class ConfigDownload : public ::testing::Test {
protected:
    // TearDown runs before the members are destroyed, so the instance is gone while home_ and
    // table_ still exist, and the next test's first Cfg() builds a new one.
    void TearDown() override { CCfg::DestroyInstance(); }

    // A simulator on its own loopback address with the protocol's ports 80 and 8081.
    std::unique_ptr<dvsim::SimServer> StartSim(const std::string& address)
    {
        dvsim::SimServerOptions options;
        options.address = address;
        options.wrapWidth = 70;
        auto server = std::make_unique<dvsim::SimServer>(dvsim::GenerateSite(dvsim::SiteShape{}), options);
        server->Start();
        return server;
    }
    // The first call creates the instance and later calls return the same pointer until
    // DestroyInstance; each call passes the same table, count and file name.
    CCfg* Cfg() { return CCfg::GetInstance(table_.data(), kKeyCount, "config.cfg"); }
    std::string Get(const char* name)
    {
        char* value = Cfg()->GetString(name);
        // A null result becomes "<null>" so a name outside the table can be told apart from an
        // empty value; the result is freed only after it is copied.
        std::string copy = value != nullptr ? value : "<null>";
        Cfg()->FreeString(value);
        return copy;
    }
    // Every parameter of the table reads as the reply text says.
    void ExpectValuesOf(const std::string& replyText)
    {
        // operator[] yields "" for a table name the reply lacks, so such a name must read empty;
        // the ASSERT stops an empty reply from passing every check vacuously.
        std::map<std::string, std::string> expected = ReadReply(replyText);
        ASSERT_FALSE(expected.empty());
        for (const char* name : kServerKeys)
            EXPECT_EQ(Get(name), expected[name]) << name;
    }
    std::string Log() { return LogFileText(home_.DataDir()); }

    ScopedDataHome home_;
    std::vector<CFG_FactoryParam> table_ = ServerFactoryTable();
    const std::string user_ = dvsim::GeneratedUserName(1);
    const std::string key_ = dvsim::GeneratedPnpKey(1);
    // Load is given this digest of generated password 1 under default server secrets, not the
    // password; a test below checks that the log masks it.
    const std::string digest_ = dvsim::PasswordDigest(dvsim::ServerSecrets{}, dvsim::GeneratedPassword(1));
};

TEST_F(ConfigDownload, LocalModeGetsThePlainPortWithoutAuthorization)
{
    auto sim = StartSim("127.0.0.151");
    // With the second argument false, one request goes to port 80 with user and digest in the
    // query and no Authorization header.
    ASSERT_TRUE(Cfg()->Load("127.0.0.151", false, "", user_.c_str(), digest_.c_str()));
    const auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].localPort, 80);
    EXPECT_EQ(requests[0].target, "/request.qry?dorvane&" + user_ + "&" + digest_);
    EXPECT_FALSE(dvsim::FindHeader(requests[0].headers, "Authorization").has_value());
    EXPECT_EQ(requests[0].status, 200);
    ExpectValuesOf(requests[0].replyText);
    // A status of 0 and a positive version and port show the typed getters parse the loaded text
    // rather than the empty default.
    EXPECT_EQ(Cfg()->GetLong("ConfigResultStatus"), 0);
    EXPECT_GT(Cfg()->GetLong("ConfigFileVersion"), 0);
    EXPECT_GT(Cfg()->GetULong("BusyLampFieldPort"), 0ul);
}

TEST_F(ConfigDownload, RemoteModeAuthorizesWithTheKeyAndDeciphersTheWholeReply)
{
    auto sim = StartSim("127.0.0.152");
    // True with a non-empty key moves the request to port 8081 with an Authorization header; note
    // is printed if the simulator refused it.
    ASSERT_TRUE(Cfg()->Load("127.0.0.152", true, key_.c_str(), user_.c_str(), digest_.c_str()));
    const auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].localPort, 8081);
    EXPECT_EQ(requests[0].status, 200) << requests[0].note;
    EXPECT_TRUE(dvsim::FindHeader(requests[0].headers, "Authorization").has_value());
    ExpectValuesOf(requests[0].replyText);
}

TEST_F(ConfigDownload, RemoteModeWithAnEmptyKeyIsLocalMode)
{
    auto sim = StartSim("127.0.0.153");
    ASSERT_TRUE(Cfg()->Load("127.0.0.153", true, "", user_.c_str(), digest_.c_str()));
    const auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].localPort, 80);
    EXPECT_FALSE(dvsim::FindHeader(requests[0].headers, "Authorization").has_value());
}

TEST_F(ConfigDownload, AFailedFirstTryIsTriedOnceMore)
{
    auto sim = StartSim("127.0.0.154");
    dvsim::Faults faults;
    // Only the first download answers 404, so Load succeeds on the second request and the values
    // come from that reply.
    faults.download.notFoundCount = 1;
    sim->SetFaults(faults);
    ASSERT_TRUE(Cfg()->Load("127.0.0.154", true, key_.c_str(), user_.c_str(), digest_.c_str()));
    const auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].status, 404);
    ExpectValuesOf(requests[1].replyText);
}

TEST_F(ConfigDownload, TwoFailedTriesFailTheLoadAndTheLogShowsNoDigest)
{
    auto sim = StartSim("127.0.0.155");
    dvsim::Faults faults;
    // Every try loses its connection mid-body, so Load returns false after exactly two requests.
    faults.download.dropMidBody = true;
    sim->SetFaults(faults);
    EXPECT_FALSE(Cfg()->Load("127.0.0.155", false, "", user_.c_str(), digest_.c_str()));
    EXPECT_EQ(sim->Requests().size(), 2u);
    const std::string log = Log();
    EXPECT_NE(log.find("WEB Client: Socket read problem -> lost connection!?"), std::string::npos) << log;
    // The logged URL shows asterisks in place of the digest, and the next check makes sure the
    // digest text appears nowhere in the log.
    EXPECT_NE(log.find("Problem fetching URL=(/request.qry?dorvane&" + user_ + "&********) from (127.0.0.155:80)"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find(digest_), std::string::npos) << log;
}

TEST_F(ConfigDownload, AnAnswerWithoutContentLengthLoadsNothing)
{
    auto sim = StartSim("127.0.0.156");
    dvsim::Faults faults;
    faults.download.noContentLength = true;
    sim->SetFaults(faults);
    // Without Content-Length, Load still returns true, but every parameter keeps its empty factory
    // default: GetLong gives 0, GetBool false, and GetIpAddr fails.
    ASSERT_TRUE(Cfg()->Load("127.0.0.156", false, "", user_.c_str(), digest_.c_str()));
    for (const char* name : kServerKeys)
        EXPECT_EQ(Get(name), "") << name;
    EXPECT_EQ(Cfg()->GetLong("ConfigResultStatus"), 0);
    EXPECT_FALSE(Cfg()->GetBool("RecordAllowed"));
    std::uint32_t address = 7;
    EXPECT_FALSE(Cfg()->GetIpAddr("BusyLampFieldBinding", address));
}

TEST_F(ConfigDownload, ARetryParsesOnlyTheBytesOfItsOwnTry)
{
    ScriptedHttpServer server("127.0.0.157", 80);
    // The first reply promises 9000 bytes but carries 3037 ("Extensions: stale;" 18, 3000 x,
    // "\nSpeedDials: stale\n" 19), and a second request follows; its reply names neither
    // parameter, so both must read empty, not stale.
    const std::string stale = "Extensions: stale;" + std::string(3000, 'x') + "\nSpeedDials: stale\n";
    server.Script({"HTTP/1.1 200 OK\r\nContent-Length: 9000\r\n\r\n" + stale,
                   HttpReply(200, "", "ConfigResultStatus: 0\nConfigFileVersion: 3\n")});
    ASSERT_TRUE(Cfg()->Load("127.0.0.157", false, "", user_.c_str(), digest_.c_str()));
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(Get("ConfigFileVersion"), "3");
    EXPECT_EQ(Get("Extensions"), "");
    EXPECT_EQ(Get("SpeedDials"), "");
}

TEST_F(ConfigDownload, AnEmptyAnswerLoadsWithEveryParameterEmpty)
{
    ScriptedHttpServer server("127.0.0.158", 80);
    // A 200 reply with an empty body counts as a successful load; each table name reads "" and an
    // unknown name still reads "<null>".
    server.Script({HttpReply(200, "", "")});
    ASSERT_TRUE(Cfg()->Load("127.0.0.158", false, "", user_.c_str(), digest_.c_str()));
    for (const char* name : kServerKeys)
        EXPECT_EQ(Get(name), "") << name;
    EXPECT_EQ(Get("NotInTheTable"), "<null>");
}

TEST_F(ConfigDownload, AUserNameThatWouldBreakTheRequestIsRefused)
{
    ScriptedHttpServer server("127.0.0.159", 80);
    // The names hold a blank, a line break, an ampersand, a hash, a question mark or a tab; Load
    // must refuse all six before connecting, so the server records no request.
    for (const char* name : {"a b", "a\r\nHost: x", "a&b", "a#b", "a?b", "a\tb"})
        EXPECT_FALSE(Cfg()->Load("127.0.0.159", false, "", name, digest_.c_str())) << name;
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_NE(Log().find("CFG_httpFetch(): The user name holds a blank"), std::string::npos);
}

TEST_F(ConfigDownload, OneInstanceUntilDestroyed)
{
    CCfg* first = Cfg();
    EXPECT_EQ(Cfg(), first);
    CCfg::DestroyInstance();
    EXPECT_NE(Cfg(), nullptr);
}

TEST_F(ConfigDownload, AFailedConstructionThrowsAndLeavesNothingSetUp)
{
    // CFG already in use makes the construction fail at its third step.
    const CFG_FactoryParam other[] = {{"X", "", 1, 1, 0}};
    // CFG is initialised directly over its own SRFS, with a 64-byte save area that reads as zeros
    // and a write that keeps nothing.
    ASSERT_EQ(SRFS_init(4096), 0);
    ASSERT_EQ(CFG_init(
                  other, 1, [](unsigned char* b, int n) { return (std::fill_n(b, n, 0), 0); },
                  [](const unsigned char*, int) { return 0; }, 64),
              0);
    // SRFS is shut down again while CFG stays initialised, so Cfg() finds CFG already in use.
    SRFS_shutdown();
    try {
        Cfg();
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        // The failure reaches the caller as an AppError with this message and id 1234 instead of
        // an instance.
        EXPECT_EQ(error.GetMessage(), "CFG_init() failed");
        EXPECT_EQ(error.GetId(), 1234);
    }
    EXPECT_NE(Log().find("CCFg::CCfg(): CFG_init() failed"), std::string::npos);
    // Ending the CFG left over from above lets the next Cfg() succeed; TearDown then destroys that
    // instance.
    CFG_fini();
    EXPECT_NE(Cfg(), nullptr) << "SRFS and the save area were torn down, so a new attempt starts afresh";
}

}  // namespace
