// The parameter array: set-up and its refusals, precedence of sources, typed lookups.
#include <arpa/inet.h>

#include "tests/cfg/CfgFixture.h"
#include "tests/support/CaseNames.h"

namespace {

// CfgFixture sets up SRFS and an empty memory save area before each test and calls CFG_fini and
// SRFS_shutdown after it, whether or not Init ran.
class CfgParams : public CfgFixture {};

TEST_F(CfgParams, InitCopiesTheTableAndStartsEveryParameterAtItsFactoryValue)
{
    ASSERT_EQ(Init(), 0);
    // The logged count is the 8 rows of kTestFactory.
    EXPECT_EQ(log_.Count(WEB_LOG_DEBUG, "CFG_init() complete, 8 parameters\n"), 1);
    EXPECT_EQ(Get("Alpha"), "a-default");
    EXPECT_EQ(Get("Zulu"), "");
    EXPECT_EQ(Get("NotInTheTable"), "<null>");
    // MemorySaveArea was cleared, so Init reads zero bytes, logs one header error, and the
    // parameters keep their factory values.
    EXPECT_EQ(log_.Count(WEB_LOG_ERROR, "CFG: Nonstandard header\n"), 1) << "an all-zero save area has no header";
}

TEST_F(CfgParams, InitRefusesBadArgumentsAndASecondInit)
{
    EXPECT_EQ(CFG_init(nullptr, 1, MemorySaveArea::Read, MemorySaveArea::Write, 4096), -1);
    EXPECT_EQ(CFG_init(kTestFactory, 0, MemorySaveArea::Read, MemorySaveArea::Write, 4096), -1);
    EXPECT_EQ(CFG_init(kTestFactory, 1, nullptr, MemorySaveArea::Write, 4096), -1);
    EXPECT_EQ(CFG_init(kTestFactory, 1, MemorySaveArea::Read, nullptr, 4096), -1);
    // Every refusal, including a save area of only 9 bytes, leaves CFG uninitialised, as the next
    // check confirms.
    EXPECT_EQ(CFG_init(kTestFactory, 1, MemorySaveArea::Read, MemorySaveArea::Write, 9), -1);
    EXPECT_EQ(CFG_isInitialised(), 0);
    ASSERT_EQ(Init(), 0);
    EXPECT_EQ(Init(), -1);
}

TEST_F(CfgParams, NothingAnswersOutsideInitAndFini)
{
    EXPECT_EQ(CFG_getString("Alpha"), nullptr);
    // CFG_fini without Init returns -1; after a fini, the getters again answer null or 0 as they
    // did before Init.
    EXPECT_EQ(CFG_fini(), -1);
    ASSERT_EQ(Init(), 0);
    ASSERT_EQ(CFG_fini(), 0);
    EXPECT_EQ(CFG_getString("Alpha"), nullptr);
    EXPECT_EQ(CFG_getULong("Number"), 0ul);
    EXPECT_EQ(CFG_freeString(nullptr), -1);
}

struct PrecedenceCase {
    const char* what;
    const char* name;
    CFG_Source first;   // applied first ...
    CFG_Source second;  // ... then this one, unless it is Factory
    const char* expected;
    const char* logged;  // Error line, or empty
};
void PrintTo(const PrecedenceCase& c, std::ostream* out) { *out << c.what; }

class Precedence : public CfgFixture, public ::testing::WithParamInterface<PrecedenceCase> {};

TEST_P(Precedence, DecidesWhichValueStays)
{
    const PrecedenceCase& c = GetParam();
    ASSERT_EQ(Init(), 0);
    log_.Clear();
    // Init's header error was cleared, so only errors from these two setValue calls count; "one"
    // or "two" shows which source's value stayed.
    EXPECT_EQ(CFG_setValue(c.name, "one", c.first), 0);
    if (c.second != CFG_SOURCE_FACTORY) {
        EXPECT_EQ(CFG_setValue(c.name, "two", c.second), 0);
    }
    EXPECT_EQ(Get(c.name), c.expected) << c.what;
    if (c.logged[0] != '\0')
        EXPECT_EQ(log_.Count(WEB_LOG_ERROR, c.logged), 1) << c.what;
    else
        EXPECT_EQ(log_.Count(WEB_LOG_ERROR, ""), 0) << c.what << ": " << log_.All();
}

// For Alpha, a later File or SaveArea value replaces a File value, but File cannot replace
// SaveArea; FacOnly keeps its factory value, silently against SaveArea and with a logged line
// against File and External; NoFile refuses File and logs the source it kept.
INSTANTIATE_TEST_SUITE_P(
    Sources, Precedence,
    ::testing::Values(
        PrecedenceCase{"file sets", "Alpha", CFG_SOURCE_FILE, CFG_SOURCE_FACTORY, "one", ""},
        PrecedenceCase{"a later file value replaces", "Alpha", CFG_SOURCE_FILE, CFG_SOURCE_FILE, "two", ""},
        PrecedenceCase{"saved beats file", "Alpha", CFG_SOURCE_SAVE_AREA, CFG_SOURCE_FILE, "one", ""},
        PrecedenceCase{"saved replaces file", "Alpha", CFG_SOURCE_FILE, CFG_SOURCE_SAVE_AREA, "two", ""},
        PrecedenceCase{"factory only ignores the save area", "FacOnly", CFG_SOURCE_SAVE_AREA, CFG_SOURCE_FACTORY,
                       "factory", ""},
        PrecedenceCase{"factory only refuses the file", "FacOnly", CFG_SOURCE_FILE, CFG_SOURCE_FACTORY, "factory",
                       "CFG: Factory value of parameter 'FacOnly' was not overridden\n"},
        PrecedenceCase{"factory only refuses external", "FacOnly", CFG_SOURCE_EXTERNAL, CFG_SOURCE_FACTORY, "factory",
                       "CFG: Factory value of parameter 'FacOnly' was not overridden\n"},
        PrecedenceCase{"no file allowed", "NoFile", CFG_SOURCE_FILE, CFG_SOURCE_FACTORY, "nf",
                       "CFG: File value of parameter 'NoFile' did not override Factory value\n"},
        PrecedenceCase{"no file allowed, the save area may", "NoFile", CFG_SOURCE_SAVE_AREA, CFG_SOURCE_FILE, "one",
                       "CFG: File value of parameter 'NoFile' did not override SaveArea value\n"}),
    [](const auto& param) { return testnames::CaseName(param.index, param.param.what); });

TEST_F(CfgParams, AnUnknownNameIsRefusedWithoutALogLine)
{
    ASSERT_EQ(Init(), 0);
    log_.Clear();
    // A name outside the table returns -1 and logs nothing at all.
    EXPECT_EQ(CFG_setValue("Unknown", "x", CFG_SOURCE_FILE), -1);
    EXPECT_EQ(log_.All(), "");
}

TEST_F(CfgParams, SourceNames)
{
    EXPECT_STREQ(CFG_sourceName(0), "Factory");
    EXPECT_STREQ(CFG_sourceName(1), "File");
    EXPECT_STREQ(CFG_sourceName(2), "SaveArea");
    EXPECT_STREQ(CFG_sourceName(3), "External");
    EXPECT_STREQ(CFG_sourceName(4), "???");
    EXPECT_STREQ(CFG_sourceName(-1), "???");
}

TEST_F(CfgParams, NumbersReadWithTheirBases)
{
    ASSERT_EQ(Init(), 0);
    const std::pair<const char*, unsigned long> unsignedCases[] = {
        {"12", 12}, {"0x10", 16}, {"010", 8}, {"", 0}, {"abc", 0}};
    for (const auto& [text, expected] : unsignedCases) {
        CFG_setValue("Number", text, CFG_SOURCE_FILE);
        EXPECT_EQ(CFG_getULong("Number"), expected) << text;
    }
    // Signed reads are decimal only, so "010" gives 10, and they stop at the first non-digit, so
    // "42abc" gives 42.
    const std::pair<const char*, long> signedCases[] = {{"-5", -5}, {"010", 10}, {"42abc", 42}, {"", 0}};
    for (const auto& [text, expected] : signedCases) {
        CFG_setValue("Number", text, CFG_SOURCE_FILE);
        EXPECT_EQ(CFG_getLong("Number"), expected) << text;
    }
    EXPECT_EQ(CFG_getLong("Unknown"), 0);
    EXPECT_EQ(CFG_getULong("Unknown"), 0ul);
}

TEST_F(CfgParams, FlagsAreTrueFor1TAndYOnly)
{
    ASSERT_EQ(Init(), 0);
    // A leading space is skipped but a tab is not, and then the first byte decides: 1, t or y in
    // either case means true.
    for (const char* text : {"yes", "Y", "true", " 1", "T"}) {
        CFG_setValue("Number", text, CFG_SOURCE_FILE);
        EXPECT_EQ(CFG_getBool("Number"), 1) << text;
    }
    for (const char* text : {"no", "0", "", "\t1", "false"}) {
        CFG_setValue("Number", text, CFG_SOURCE_FILE);
        EXPECT_EQ(CFG_getBool("Number"), 0) << text;
    }
    EXPECT_EQ(CFG_getBool("Unknown"), 0);
}

TEST_F(CfgParams, AddressesWithAndWithoutPort)
{
    ASSERT_EQ(Init(), 0);
    struct Case {
        const char* text;
        int result;
        const char* address;
        int port;
    } cases[] = {{"192.168.1.5:8081", 0, "192.168.1.5", 8081},
                 {"10.0.0.1", 0, "10.0.0.1", 0},
                 {"255.255.255.255", 0, "255.255.255.255", 0},
                 {"server", -1, "0.0.0.0", 0},
                 {"10.0.0.1:99999", -1, "0.0.0.0", 0},
                 {"10.0.0", -1, "0.0.0.0", 0},
                 {"10.0.0.1:8081x", 0, "10.0.0.1", 8081},
                 {"10.0.0.1:80 ", 0, "10.0.0.1", 80},
                 {"10.0.0.1:", 0, "10.0.0.1", 0},
                 {"10.0.0.1:http", 0, "10.0.0.1", 0},
                 {"", -1, "0.0.0.0", 0}};
    // A port above 65535, a three-part address or a name fails the whole read; text after the port
    // digits is ignored, and an empty or non-numeric port gives 0.
    for (const Case& c : cases) {
        CFG_setValue("Address", c.text, CFG_SOURCE_FILE);
        CFG_IpAddr ip{0xffffffffu, 1};
        EXPECT_EQ(CFG_getIpAddr("Address", &ip), c.result) << c.text;
        char text[INET_ADDRSTRLEN];
        // inet_ntop takes the address in network byte order, so that is the order CFG stores it
        // in.
        inet_ntop(AF_INET, &ip.address, text, sizeof text);
        EXPECT_STREQ(text, c.address) << c.text;
        EXPECT_EQ(ip.port, c.port) << c.text;
    }
    CFG_IpAddr ip;
    EXPECT_EQ(CFG_getIpAddr("Unknown", &ip), -1);
}

}  // namespace
