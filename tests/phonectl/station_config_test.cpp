/*
 * Tests the station configuration parser, which reads a text of key:value entries together with
 * the phone's address and MAC into one shared configuration. Each test parses a text through the
 * fixture and reads the result back, either as a whole with GetStationAppearanceConfig or through
 * the per-kind appearance lookups. Every StationConfig handle reaches the same configuration, so
 * the fixture resets it before each test. Failures and warnings are checked in the captured log
 * text that PcpLogTest provides, by level prefix and message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "tests/phonectl/PcpLogTest.h"

namespace {

using Type = StationConfig_impl::AppearanceType;

// The five keys in the order the parser expects, one per line; the tests expect "Rel 9" to be read
// as "rel9".
const std::string kFiveLines = "activecallslimit:4\n"
                               "configfileversion:1\n"
                               "currentphonedescription:p1,101,x,John\n"
                               "softwareversion:Rel 9\n"
                               "stationappearances:call_appearance=app1,201,a,b,c,Line One,201\n";

// Six bytes, the count the configuration copies out for the MAC.
const std::uint8_t kMac[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

// A fresh, empty configuration for each test: the singleton outlives single handles.
class StationConfigTest : public PcpLogTest {
protected:
    // config_ is a handle to the single shared configuration, so without this reset a previous
    // test's appearances and address would still be there.
    StationConfigTest() { config_->Reset(); }

    bool Parse(const std::string& text, const std::uint8_t* mac = kMac, std::size_t macLength = sizeof kMac)
    {
        return config_->Parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "10.0.0.7", mac,
                              macLength);
    }

    // Four keys that parse, followed by the given appearance list.
    bool ParseAppearances(const std::string& appearances)
    {
        // Keys here are separated by blanks, not line ends, so the owner field "Ann" keeps the
        // blank before "softwareversion" and reads as "Ann ".
        return Parse("activecallslimit:2 configfileversion:3 currentphonedescription:own,100,,Ann "
                     "softwareversion:v1 stationappearances:" +
                     appearances);
    }

    // Both strings are searched anywhere in the whole log, not on one line, so this only shows
    // that the level prefix and the message each appear somewhere.
    bool LoggedUnder(const std::string& level, const std::string& message) const
    {
        return LogText().find("StationCfg-" + level + "-") != std::string::npos &&
               LogText().find(message) != std::string::npos;
    }

    StationConfig config_;
};

TEST_F(StationConfigTest, FiveLineTextParses)
{
    ASSERT_TRUE(Parse(kFiveLines));
    StationAppearanceConfig copy;
    config_->GetStationAppearanceConfig(copy);
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(copy.activeCallsLimit, 4);
    EXPECT_EQ(copy.softwareVersion, "rel9");
    EXPECT_EQ(copy.phoneAddress, "10.0.0.7");
    EXPECT_EQ(copy.phoneDesc.appearanceName, "p1");
    EXPECT_EQ(copy.phoneDesc.extension, "101");
    EXPECT_EQ(copy.phoneDesc.ownerDetail, "x");
    EXPECT_EQ(copy.phoneDesc.ownerName, "John");
    ASSERT_EQ(copy.callAppearances.size(), 1u);
    const CallAppearanceDesc& call = copy.callAppearances[0];
    EXPECT_EQ(call.appearanceName, "app1");
    EXPECT_EQ(call.number, "201");
    EXPECT_EQ(call.detail, "a");
    EXPECT_EQ(call.description, "b");
    EXPECT_EQ(call.field5, "c");
    EXPECT_EQ(call.label, "Line One");
    EXPECT_EQ(call.extension, "201");
    // The log also holds the raw configuration text, starting with its first key.
    EXPECT_TRUE(LogText().find("cfg as string[activecallslimit:4") != std::string::npos);
}

// Key names match with capitals, blanks and extra words such as "Of The Phone", and text before
// the first key is ignored.
TEST_F(StationConfigTest, KeysMayHaveCapitalsBlanksAndMoreLetters)
{
    const std::string text = "junk before the keys\n"
                             "Active Calls Limit: 4\n"
                             "Config File Version:1\n"
                             "Current Phone Description:p1,101,x,John\n"
                             "Software Version:Rel 9\n"
                             "Station Appearances Of The Phone:call_appearance=app1,201,a,b,c,Line One,201\n";
    ASSERT_TRUE(Parse(text));
    StationAppearanceConfig copy;
    config_->GetStationAppearanceConfig(copy);
    EXPECT_EQ(copy.activeCallsLimit, 4);
    EXPECT_EQ(copy.softwareVersion, "rel9");
    EXPECT_EQ(copy.phoneDesc.ownerName, "John");
    ASSERT_EQ(copy.callAppearances.size(), 1u);
    EXPECT_EQ(copy.callAppearances[0].extension, "201");
}

// The line ends after a value are the text's layout: the last field of a value never keeps them,
// whichever line end the phone uses; blanks before them stay, as the fields keep trailing blanks.
TEST_F(StationConfigTest, TheLineEndAfterAValueIsNotPartOfIt)
{
    const struct {
        const char* what;
        const char* lineEnd;
        const char* owner;
        const char* expectedOwner;
    } cases[] = {
        {"line feed", "\n", "Ann Owner", "Ann Owner"},
        {"carriage return and line feed", "\r\n", "Ann Owner", "Ann Owner"},
        {"blank before the line feed", "\n", "Ann Owner ", "Ann Owner "},
        {"empty lines between the keys", "\r\n\n\r\n", "Ann Owner", "Ann Owner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string end = c.lineEnd;
        ASSERT_TRUE(Parse("activecallslimit:4" + end + "configfileversion:1" + end +
                          "currentphonedescription:own,100,," + c.owner + end + "softwareversion:v1" + end +
                          "stationappearances:call_appearance=ca1,201,a,b,c,Line One,201" + end));
        StationAppearanceConfig copy;
        config_->GetStationAppearanceConfig(copy);
        EXPECT_EQ(copy.phoneDesc.ownerName, c.expectedOwner);
        ASSERT_EQ(copy.callAppearances.size(), 1u);
        EXPECT_EQ(copy.callAppearances[0].extension, "201");
        EXPECT_EQ(copy.activeCallsLimit, 4);
    }
}

// A failed parse logs each key's outcome in the fixed key order, and every key after a failed one
// reads FAILED even when present. With keys out of order, configfileversion lies before
// activecallslimit and is not found after it. The log is matched as a substring, so the last case
// pins only its first outcome.
TEST_F(StationConfigTest, MissingKeysFailWithTheirOutcomeInKeyOrder)
{
    const struct {
        const char* what;
        std::string text;
        const char* outcomes;
    } cases[] = {
        {"keys out of order",
         "configfileversion:1\nactivecallslimit:4\ncurrentphonedescription:p1\nsoftwareversion:9\n"
         "stationappearances:queue_appearance=Q1,Sales\n",
         "active calls[success] -- file version[FAILED] -- phone desc[FAILED] -- software version [FAILED] -- "
         "appearances[FAILED]"},
        {"last key without a value",
         "activecallslimit:4 configfileversion:1 currentphonedescription:p1 softwareversion:9 stationappearances:",
         "active calls[success] -- file version[success] -- phone desc[success] -- software version [success] -- "
         "appearances[FAILED]"},
        {"no keys at all", "hello", "active calls[FAILED]"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Parse(c.text)) << c.what;
        EXPECT_TRUE(LoggedUnder("Error", std::string("config parsing failed -- ") + c.outcomes)) << c.what;
    }
    // This reads the state left by the last case; a parse that fails still stores the address and
    // MAC.
    StationAppearanceConfig copy;
    config_->GetStationAppearanceConfig(copy);
    EXPECT_FALSE(copy.valid);
    // The address and MAC are stored before the keys are looked for.
    EXPECT_EQ(copy.phoneAddress, "10.0.0.7");
    EXPECT_EQ(copy.mac[5], 0x5E);
}

// Blanks and semicolons alone give no appearance tokens: the parse fails, yet the values of the
// four earlier keys stay readable.
TEST_F(StationConfigTest, AppearanceListWithoutTokensFailsButKeepsTheRest)
{
    EXPECT_FALSE(ParseAppearances("  ; ;;  ;"));
    EXPECT_TRUE(LoggedUnder("Debug", "could not find any apearances"));
    StationAppearanceConfig copy;
    config_->GetStationAppearanceConfig(copy);
    EXPECT_FALSE(copy.valid);
    EXPECT_EQ(copy.activeCallsLimit, 2);
    EXPECT_EQ(copy.phoneDesc.ownerName, "Ann ");
}

// Entries are split at ';'. An unknown kind, an entry without '=' and an empty value are skipped
// while the others are kept; the kind name matches without regard to case, and blanks around '='
// are allowed.
TEST_F(StationConfigTest, UnknownAndMalformedAppearancesAreSkipped)
{
    ASSERT_TRUE(ParseAppearances("foo=1,2; queue_appearance=Q1,Sales; noequals; monitor_appearance=; "
                                 " MONITOR_appearance = M1,Front desk"));
    EXPECT_EQ(config_->GetAppearanceType("Q1"), Type::Queue);
    EXPECT_EQ(config_->GetAppearanceType("M1"), Type::Monitor);
    EXPECT_EQ(config_->GetAppearanceType("foo"), Type::None);
    AppearanceDesc queue;
    ASSERT_TRUE(config_->GetQueueAppearance("Q1", queue));
    EXPECT_EQ(queue.displayName, "Sales");
}

// Appearance names are matched exactly: "own" is the phone description's name, but "OWN" and the
// empty name give None.
TEST_F(StationConfigTest, AppearanceKindsAndLookups)
{
    ASSERT_TRUE(ParseAppearances("call_appearance=c1,201,,,,Label;line_appearance=L1,Main line,true;"
                                 "queue_appearance=Q1,Sales;monitor_appearance=M1,Desk"));
    const struct {
        const char* name;
        Type type;
    } cases[] = {
        {"c1", Type::Call},       {"L1", Type::Line},  {"Q1", Type::Queue}, {"M1", Type::Monitor},
        {"own", Type::PhoneDesc}, {"OWN", Type::None}, {"", Type::None},    {"nothing", Type::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config_->GetAppearanceType(c.name), c.type) << c.name;
    }
    CallAppearanceDesc call;
    EXPECT_TRUE(config_->GetCallAppearance("c1", call));
    EXPECT_EQ(call.label, "Label");
    // A lookup of the wrong kind clears the record and fails.
    EXPECT_FALSE(config_->GetCallAppearance("L1", call));
    EXPECT_EQ(call.appearanceName, "");
    LineAppearanceDesc line;
    EXPECT_FALSE(config_->GetLineAppearance("", line));
    AppearanceDesc monitor;
    EXPECT_TRUE(config_->GetMonitorAppearance("M1", monitor));
    // A monitor appearance is not found by the queue lookup.
    EXPECT_FALSE(config_->GetQueueAppearance("M1", monitor));
}

// The third field sets ringing when it reads "true" in any case. A blank after the comma is
// skipped, but a trailing blank stays and spoils the match; "yes" or a missing field give false.
TEST_F(StationConfigTest, LineRingingFlag)
{
    const struct {
        const char* fields;
        bool ringing;
    } cases[] = {
        {"L1,Main,TRUE", true},   {"L1,Main, true", true},  // the blank after the comma is skipped
        {"L1,Main,true ", false},                           // the trailing blank stays in the field
        {"L1,Main,yes", false},   {"L1,Main", false},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty configuration, so no case reads the previous one's L1.
        config_->Reset();
        ASSERT_TRUE(ParseAppearances(std::string("line_appearance=") + c.fields)) << c.fields;
        LineAppearanceDesc line;
        ASSERT_TRUE(config_->GetLineAppearance("L1", line)) << c.fields;
        EXPECT_EQ(line.ringing, c.ringing) << c.fields;
        EXPECT_EQ(line.lineName, "Main") << c.fields;
    }
}

// A second entry with the same name replaces the first, so the label is "Second", not "First".
TEST_F(StationConfigTest, LaterAppearanceOfTheSameNameWins)
{
    ASSERT_TRUE(ParseAppearances("call_appearance=c1,201,,,,First;call_appearance=c1,202,,,,Second;"
                                 "queue_appearance=c1,Now a queue"));
    CallAppearanceDesc call;
    ASSERT_TRUE(config_->GetCallAppearance("c1", call));
    EXPECT_EQ(call.label, "Second");
    // The kind follows the last appearance stored under the name; the call record stays.
    EXPECT_EQ(config_->GetAppearanceType("c1"), Type::Queue);
}

// An entry whose fields are all empty or blank is logged as a warning and skipped. The parse still
// succeeds, even with a trivial phone description.
TEST_F(StationConfigTest, TrivialEntriesAreLoggedAndSkipped)
{
    ASSERT_TRUE(Parse("activecallslimit:1 configfileversion:1 currentphonedescription: , ,\n"
                      "softwareversion:1 stationappearances:call_appearance=,,,;line_appearance=,;"
                      "queue_appearance= , ;line_appearance=,,;queue_appearance=Q1,"));
    for (const char* line : {"MakePhoneDesc() warning -- trivial phone description ignored",
                             "MakeCallAppearance() warning -- trivial call appearance ignored",
                             "MakeLineAppearance() warning -- trivial line appearance ignored",
                             "MakeSimpleAppearance() warning -- trivial appearance ignored"}) {
        EXPECT_TRUE(LoggedUnder("Warn", line)) << line;
    }
    StationAppearanceConfig copy;
    config_->GetStationAppearanceConfig(copy);
    EXPECT_TRUE(copy.callAppearances.empty());
    // A line with a third field is kept even when every field is empty.
    EXPECT_EQ(copy.lineAppearances.size(), 1u);
    ASSERT_EQ(copy.queueAppearances.size(), 1u);
    // "Q1," has a name, so it is kept though its display name is empty.
    EXPECT_EQ(copy.queueAppearances[0].appearanceName, "Q1");
}

// The type lookup answers None while the configuration is not valid, but the direct queue lookup
// still finds the stored record.
TEST_F(StationConfigTest, KindsAnswerNoneWhileNotValid)
{
    ASSERT_TRUE(ParseAppearances("queue_appearance=Q1,Sales"));
    // A failing parse keeps the stored appearances but makes the configuration not valid.
    EXPECT_FALSE(ParseAppearances(";"));
    EXPECT_EQ(config_->GetAppearanceType("Q1"), Type::None);
    EXPECT_EQ(config_->GetAppearanceType("own"), Type::None);
    AppearanceDesc queue;
    EXPECT_TRUE(config_->GetQueueAppearance("Q1", queue));
}

// The MAC is always copied out as six bytes: a shorter one is padded with '#', a longer one is cut
// after six, and none at all gives six '#'.
TEST_F(StationConfigTest, MacBytesAreCopiedOutAsSix)
{
    const struct {
        std::vector<std::uint8_t> mac;
        std::array<std::uint8_t, 6> copied;
    } cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4, '#', '#'}},
        {{}, {'#', '#', '#', '#', '#', '#'}},
        {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        // An empty case passes nullptr with length zero.
        ASSERT_TRUE(Parse(kFiveLines, c.mac.empty() ? nullptr : c.mac.data(), c.mac.size()));
        StationAppearanceConfig copy;
        config_->GetStationAppearanceConfig(copy);
        EXPECT_EQ(copy.mac, c.copied);
    }
}

TEST_F(StationConfigTest, ResetEmptiesEverything)
{
    ASSERT_TRUE(Parse(kFiveLines));
    config_->Reset();
    StationAppearanceConfig copy;
    config_->GetStationAppearanceConfig(copy);
    EXPECT_FALSE(copy.valid);
    // After Reset the address reads as a placeholder and the MAC bytes read as '#', not as empty
    // or zero.
    EXPECT_EQ(copy.phoneAddress, "---.---.---.---");
    EXPECT_EQ(copy.activeCallsLimit, 0);
    EXPECT_EQ(copy.phoneDesc.appearanceName, "");
    EXPECT_TRUE(copy.callAppearances.empty());
    EXPECT_EQ(copy.mac[0], '#');
}

TEST_F(StationConfigTest, NullTextIsNotValidAndKeepsTheAddress)
{
    ASSERT_TRUE(Parse(kFiveLines));
    // Null text with zero length fails the parse and makes the configuration not valid. The
    // address given with it is not stored, so the earlier one stays, unlike the missing-key case.
    EXPECT_FALSE(config_->Parse(nullptr, 0, "10.9.9.9", nullptr, 0));
    StationAppearanceConfig copy;
    config_->GetStationAppearanceConfig(copy);
    EXPECT_FALSE(copy.valid);
    EXPECT_EQ(copy.phoneAddress, "10.0.0.7");
}

TEST_F(StationConfigTest, NumbersThatAreNoNumbersReadAsZero)
{
    // A value that is no number, such as " many", is read as zero, and an oversized file version
    // does not make the parse fail.
    ASSERT_TRUE(Parse("activecallslimit: many configfileversion:99999999999 currentphonedescription:p "
                      "softwareversion:x stationappearances:queue_appearance=Q,q"));
    StationAppearanceConfig copy;
    config_->GetStationAppearanceConfig(copy);
    EXPECT_EQ(copy.activeCallsLimit, 0);
}

// A second handle made after the parse sees the data stored through config_.
TEST_F(StationConfigTest, HandlesShareOneConfiguration)
{
    ASSERT_TRUE(Parse(kFiveLines));
    StationConfig reader;
    PhoneDesc desc;
    reader->GetPhoneDesc(desc);
    EXPECT_EQ(desc.extension, "101");
}

}  // namespace
