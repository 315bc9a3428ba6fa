// The configuration's list values as the load parses them: field counts, skipped records, the
// records' fields, node types and the two hex keys.
#include <gtest/gtest.h>

#include <functional>

#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/LogTest.h"

namespace {

// The fixture keeps one ServerConfig_impl, so each LoadWith reloads it in place.
class ServerConfigLists : public LogTest {
protected:
    // Loads the minimal configuration with these values added; expects status 0.
    void LoadWith(const std::map<std::string, std::string>& extra)
    {
        // Starts from MinimalConfig and lets the extra values add names or replace them.
        MapConfigSource source = MinimalConfig();
        for (const auto& [key, value] : extra)
            source.values[key] = value;
        // A fatal assertion inside a helper ends only this call; the calling test goes on.
        ASSERT_EQ(config_.Load(source, "user1", "DIGEST", "127.0.7.1", false, ""), 0);
    }

    ServerConfig_impl config_;
};

// A pointer to one of the list getters, so CountRecords can take any of them.
template <class Record>
using Getter = bool (ServerConfig_impl::*)(std::vector<const Record*>&);

template <class Record>
std::size_t CountRecords(ServerConfig_impl& config, Getter<Record> get)
{
    std::vector<const Record*> records;
    // A getter that returns false fails the test, but the count is still given.
    EXPECT_TRUE((config.*get)(records));
    return records.size();
}

// One list value to load, the number of records that count must report after it, and the error
// text that must be logged exactly once.
struct ListCase {
    const char* key;
    const char* value;
    std::size_t kept;
    const char* badRecordError;  // the whole Error line of the first skipped record, or ""
    std::function<std::size_t(ServerConfig_impl&)> count;
};

std::vector<ListCase> ListCases()
{
    // Records are split at ';' and fields at ','. A trailing ';' leaves an empty last record,
    // which AutoAttendants refuses and logs with an empty text. A bad record in the middle of
    // CallQueues is skipped and parsing goes on, so 2 of 3 are kept. SpeedDials keeps ",," as a
    // record of three empty fields.
    return {
        {"AutoAttendants", "100,Main menu;", 1,
         "ServerConfig_impl::parseAutoAttendants(): Incorrect number of auto attendant fields (AA=)",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetAutoAttendants); }},
        {"CallMonitors", "5,Mon,300;6,Bad", 1,
         "ServerConfig_impl::parseCallMonitors(): Incorrect number of CallMonitor fields (CallMonitor=6,Bad)",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetCallMonitors); }},
        {"CallQueues", "7,Sales,*8,400;1,2,3;8,Support,*9,401", 2,
         "ServerConfig_impl::parseCallQueues(): Incorrect number of CallQueue fields (CallQueue=1,2,3)",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetCallQueues); }},
        {"Extensions", " 200,Ann,2001;201,Bob,2002,x", 1,
         "ServerConfig_impl::parseExtensions(): Incorrect number of Extension fields (Extension=201,Bob,2002,x)",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetExtensions); }},
        // 4 and 8 fields are refused; 5 to 7 are taken.
        {"Handsets", "1,a,b,1;2,a,b,1,200;3,a,b,1,200,x;4,a,b,1,200,x,y;5,a,b,1,200,x,y,z", 3,
         "ServerConfig_impl::parseHandsets(): Incorrect number of handset fields (nodeInfo=1,a,b,1)",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetHandsets); }},
        {"HDHandsets", "9,201;9", 1,
         "ServerConfig_impl::parseHDHandsets(): Incorrect number of HDHandset fields (nodeInfo=9)",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetHDHandsets); }},
        {"LoggedOnUserHandsets", "1,a,m,i;2,a,m,i,4100;3,a,m,i,4100,x;4,a,m,i,4100,x,y;5,a,m,i,4100,x,y,z", 3,
         "ServerConfig_impl::parseLoggedOnUserHandsets(): Incorrect number of handset fields (nodeInfo=1,a,m,i)",
         [](ServerConfig_impl& c) {
             // Logged-on handsets come as a UserHandsetVec rather than a vector of pointers, so
             // this count is written out by hand.
             UserHandsetVec handsets;
             EXPECT_TRUE(c.GetLoggedOnUserHandsets(handsets));
             return handsets.size();
         }},
        {"OutsideLines", "11,L1,Line 1;12", 1,
         "ServerConfig_impl::parseOutsideLines(): Incorrect number of outsideLine fields (nodeInfo=12)",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetOutsideLines); }},
        {"PagingZones", "  *77,All;a,b,c", 1,
         "ServerConfig_impl::parsePagingZones(): Incorrect number of pagingZone fields (nodeInfo=a,b,c)",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetPagingZones); }},
        {"SpeedDials", "  555,Pizza,x;,,;a,b", 2,
         "ServerConfig_impl::parseSpeedDials(): Incorrect number of speedDial fields (nodeInfo=a,b)",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetSpeedDials); }},
        // An empty value holds no records and no error.
        {"Extensions", "", 0, "",
         [](ServerConfig_impl& c) { return CountRecords(c, &ServerConfig_impl::GetExtensions); }},
    };
}

TEST_F(ServerConfigLists, RecordsWithWrongFieldCountsAreSkippedAndLogged)
{
    // Every case loads into the same config, so a load must drop the records of the one before.
    // The second Extensions case, with a count of 0, checks this.
    for (const ListCase& item : ListCases()) {
        SCOPED_TRACE(std::string(item.key) + "=" + item.value);
        LoadWith({{item.key, item.value}});
        EXPECT_EQ(item.count(config_), item.kept);
        // An empty error text means that no record is refused.
        if (*item.badRecordError != '\0') {
            EXPECT_EQ(CountLogged("SvrCfg", "Error", item.badRecordError), 1);
        }
    }
    // Besides the refusals, the whole Handsets value is logged once at Debug level.
    EXPECT_EQ(CountLogged("SvrCfg", "Debug",
                          "ServerConfig_impl::parseHandsets(): Handsets=1,a,b,1;2,a,b,1,200;"
                          "3,a,b,1,200,x;4,a,b,1,200,x,y;5,a,b,1,200,x,y,z"),
              1);
}

TEST_F(ServerConfigLists, RecordsKeepTheirFieldsInOrder)
{
    // Leading blanks and tabs before the first field are dropped, while blanks inside a field are
    // kept.
    LoadWith({{"AutoAttendants", " \t100,Main menu"},
              {"CallMonitors", "5,Monitor A,300"},
              {"CallQueues", "7,Sales,*8,400"},
              {"Extensions", " 200,Ann Lee,2001"},
              {"Handsets", "12,Desk 12,3012,y,212;13,Desk 13,3013,0,"},
              {"HDHandsets", "9,201"},
              {"LoggedOnUserHandsets", "12,Desk 12,00:1A:2B:3C:4D:5E,127.0.7.9,4100,extra"},
              {"OutsideLines", "11,Trunk,Line 1"},
              {"PagingZones", "  *77,All"},
              {"SpeedDials", "  555,Pizza,label"}});

    std::vector<const CfgAutoAttendant*> attendants;
    ASSERT_TRUE(config_.GetAutoAttendants(attendants));
    EXPECT_EQ(attendants[0]->number, "100");
    EXPECT_EQ(attendants[0]->description, "Main menu");

    std::vector<const CfgCallMonitor*> monitors;
    ASSERT_TRUE(config_.GetCallMonitors(monitors));
    EXPECT_EQ(monitors[0]->id, 5u);
    EXPECT_EQ(monitors[0]->name, "Monitor A");
    EXPECT_EQ(monitors[0]->number, "300");

    std::vector<const CfgCallQueue*> queues;
    ASSERT_TRUE(config_.GetCallQueues(queues));
    EXPECT_EQ(queues[0]->id, 7u);
    EXPECT_EQ(queues[0]->name, "Sales");
    EXPECT_EQ(queues[0]->answerDialString, "*8");
    EXPECT_EQ(queues[0]->number, "400");

    // The server's third field is stored before its second.
    std::vector<const CfgExtension*> extensions;
    ASSERT_TRUE(config_.GetExtensions(extensions));
    EXPECT_EQ(extensions[0]->extension, "200");
    EXPECT_EQ(extensions[0]->number, "2001");
    EXPECT_EQ(extensions[0]->name, "Ann Lee");

    std::vector<const CfgHandset*> handsets;
    ASSERT_TRUE(config_.GetHandsets(handsets));
    ASSERT_EQ(handsets.size(), 2u);
    EXPECT_EQ(handsets[0]->id, 12u);
    EXPECT_EQ(handsets[0]->name, "Desk 12");
    EXPECT_EQ(handsets[0]->number, "3012");
    // A fourth handset field of "y" marks the handset as tracked and "0" does not. An empty fifth
    // field gives an empty extension.
    EXPECT_TRUE(handsets[0]->blfTracked);
    EXPECT_EQ(handsets[0]->extension, "212");
    EXPECT_FALSE(handsets[1]->blfTracked);
    EXPECT_EQ(handsets[1]->extension, "");

    std::vector<const CfgHDHandset*> hdHandsets;
    ASSERT_TRUE(config_.GetHDHandsets(hdHandsets));
    EXPECT_EQ(hdHandsets[0]->id, 9u);
    EXPECT_EQ(hdHandsets[0]->text, "201");

    UserHandsetVec userHandsets;
    ASSERT_TRUE(config_.GetLoggedOnUserHandsets(userHandsets));
    // A six-field record is taken, and its first five fields land as shown.
    EXPECT_EQ(userHandsets[0]->id, 12u);
    EXPECT_EQ(userHandsets[0]->name, "Desk 12");
    EXPECT_EQ(userHandsets[0]->macAddress, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(userHandsets[0]->ipAddress, "127.0.7.9");
    EXPECT_EQ(userHandsets[0]->port, 4100u);

    std::vector<const CfgOutsideLine*> lines;
    ASSERT_TRUE(config_.GetOutsideLines(lines));
    EXPECT_EQ(lines[0]->id, 11u);
    EXPECT_EQ(lines[0]->text, "Trunk");
    EXPECT_EQ(lines[0]->appearanceName, "Line 1");

    std::vector<const CfgPagingZone*> zones;
    ASSERT_TRUE(config_.GetPagingZones(zones));
    EXPECT_EQ(zones[0]->dialString, "*77");
    EXPECT_EQ(zones[0]->name, "All");

    std::vector<const CfgSpeedDial*> speedDials;
    ASSERT_TRUE(config_.GetSpeedDials(speedDials));
    EXPECT_EQ(speedDials[0]->number, "555");
    EXPECT_EQ(speedDials[0]->name, "Pizza");
    EXPECT_EQ(speedDials[0]->text, "label");
}

TEST_F(ServerConfigLists, ListsRegisterTheirNodeTypesAndTheLaterListWins)
{
    // 40 is a call monitor and a parking orbit; the orbits are parsed later.
    LoadWith({{"CallMonitors", "40,M,1"},
              {"CallQueues", "41,Q,*8,2"},
              {"Handsets", "42,H,3,1,"},
              {"OutsideLines", "43,L,Line 1"},
              {"ParkingOrbits", "40,44"},
              {"AcdBlfNodes", "45"},
              {"HDHandsets", "46,x"},
              {"LoggedOnUserHandsets", "47,a,m,127.0.7.9,4100"}});
    // Each id is found in the list that registered it. Id 40 appears in both call monitors and
    // orbits and reads as a parking orbit.
    const std::vector<std::pair<std::uint32_t, BLFNodeType>> expected = {{40, kBLFParkingOrbit}, {41, kBLFCallQueue},
                                                                         {42, kBLFHandset},      {43, kBLFOutsideLine},
                                                                         {44, kBLFParkingOrbit}, {45, kBLFAcdNode}};
    for (const auto& [id, type] : expected) {
        BLFNodeType found = kBLFAcdNode;
        EXPECT_TRUE(config_.GetBLFNodeType(id, found)) << id;
        EXPECT_EQ(found, type) << id;
    }
    BLFNodeType untouched = kBLFCallQueue;
    // Ids that appear only among HD handsets or logged-on handsets register no type. The false
    // return leaves the output as it was.
    EXPECT_FALSE(config_.GetBLFNodeType(46, untouched));
    EXPECT_FALSE(config_.GetBLFNodeType(47, untouched));
    EXPECT_EQ(untouched, kBLFCallQueue);
}

TEST_F(ServerConfigLists, NodeTypesReachIdsBeyondSixteenBitsAndTheLaterListWinsThereToo)
{
    // 65536 is a call monitor and a parking orbit; the orbits are parsed later.
    LoadWith({{"CallMonitors", "65536,M,1"},
              {"CallQueues", "65535,Q,*8,2"},
              {"ParkingOrbits", "65536,4294967295"},
              {"AcdBlfNodes", "0"}});
    // If ids were cut to 16 bits, 65536 would fall on 0 and one of the two would read with the
    // wrong type. The orbit list also reaches the 32-bit maximum.
    const std::vector<std::pair<std::uint32_t, BLFNodeType>> expected = {
        {0, kBLFAcdNode}, {65535, kBLFCallQueue}, {65536, kBLFParkingOrbit}, {4294967295, kBLFParkingOrbit}};
    for (const auto& [id, type] : expected) {
        BLFNodeType found = kBLFHandset;
        EXPECT_TRUE(config_.GetBLFNodeType(id, found)) << id;
        EXPECT_EQ(found, type) << id;
    }
    // The neighbours of the registered ids are absent and leave the output untouched.
    for (const std::uint32_t unknown : {1u, 65534u, 65537u, 4294967294u}) {
        BLFNodeType untouched = kBLFHandset;
        EXPECT_FALSE(config_.GetBLFNodeType(unknown, untouched)) << unknown;
        EXPECT_EQ(untouched, kBLFHandset) << unknown;
    }
}

TEST_F(ServerConfigLists, ParkingOrbitsTakeTheirNumbersFromThePlanInOrder)
{
    struct Case {
        const char* orbits;
        const char* plan;
        std::vector<std::pair<std::uint32_t, std::string>> expected;
    };
    // The i-th orbit takes the i-th plan entry: too few entries leave later numbers empty, and
    // extra ones are ignored. In the third case the leading blank is skipped, "x" reads as id 0,
    // and "," gives two empty numbers.
    const Case cases[] = {
        {"71,72", "701", {{71, "701"}, {72, ""}}},
        {"71", "701,702,703", {{71, "701"}}},
        {" 71,x", ",", {{71, ""}, {0, ""}}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.orbits);
        LoadWith({{"ParkingOrbits", item.orbits}, {"ParkingOrbitsNumberPlan", item.plan}});
        std::vector<const CfgParkingOrbit*> orbits;
        ASSERT_TRUE(config_.GetParkingOrbits(orbits));
        ASSERT_EQ(orbits.size(), item.expected.size());
        for (std::size_t i = 0; i < orbits.size(); ++i) {
            EXPECT_EQ(orbits[i]->id, item.expected[i].first);
            EXPECT_EQ(orbits[i]->number, item.expected[i].second);
        }
    }
}

TEST_F(ServerConfigLists, AcdNodesKeepAnEmptyLastEntryAsNodeZero)
{
    // Unlike AutoAttendants, an empty last entry is kept here, as node 0, and id 0 is registered
    // as an ACD node.
    LoadWith({{"AcdBlfNodes", "17;"}});
    std::vector<std::uint32_t> nodes;
    ASSERT_TRUE(config_.GetAcdBlfNodes(nodes));
    EXPECT_EQ(nodes, (std::vector<std::uint32_t>{17, 0}));
    BLFNodeType type = kBLFHandset;
    ASSERT_TRUE(config_.GetBLFNodeType(0, type));
    EXPECT_EQ(type, kBLFAcdNode);
}

TEST_F(ServerConfigLists, CallQueueSupervisorFlags)
{
    struct Case {
        const char* value;
        std::vector<bool> flags;
    };
    // A lone entry gives ten flags equal to it, and a list with ';' gives one flag per entry. A
    // flag is true when its first character is 1, y or t, in either case.
    const Case cases[] = {
        {"1", std::vector<bool>(10, true)},
        {"0", std::vector<bool>(10, false)},
        {"1;0", {true, false}},
        {"y;N;t", {true, false, true}},
        {" 1;;Yes", {false, false, true}},  // no blanks are skipped; an empty entry is false
        {"", {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.value);
        LoadWith({{"CallQueueSupervisor", item.value}});
        std::vector<bool> flags;
        ASSERT_TRUE(config_.GetCallQueueSupervisor(flags));
        EXPECT_EQ(flags, item.flags);
        // IsCallQueueSupervisor is true when any flag is true.
        EXPECT_EQ(config_.IsCallQueueSupervisor(),
                  std::find(item.flags.begin(), item.flags.end(), true) != item.flags.end());
    }
}

TEST(ReadHexKey, SkipsUpToTheFirstXAndItsBlanksAndNeedsSixteenCharacters)
{
    const KeyBytes8 expected = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    // Everything up to the first x is skipped, along with the blanks after it; leading blanks are
    // skipped when no x is present. Exactly 16 hex characters must remain.
    for (const char* text : {"0123456789abcdef", "0x0123456789ABCDEF", "0x   0123456789abcdef",
                             "key 0x0123456789AbCdEf", "  0123456789abcdef"}) {
        SCOPED_TRACE(text);
        const std::optional<KeyBytes8> key = readHexKey(text);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(*key, expected);
    }
    // Fifteen or seventeen digits, nothing at all, or a trailing blank are all refused.
    for (const char* text : {"0x0123456789abcde", "0x0123456789abcdef0", "", "0x", "0x0123456789abcdef "})
        EXPECT_FALSE(readHexKey(text).has_value()) << text;
}

TEST(ReadHexKey, PairsReadAsFarAsTheirHexDigitsGo)
{
    // "G1": no digit, 0; "1G": the first digit alone; " 5": a blank is no digit.
    const std::optional<KeyBytes8> key = readHexKey("G11G 5FF00000000");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, (KeyBytes8{0x00, 0x01, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00}));
}

TEST(ReadDecimalU32, ReadsAsA32BitStrtoul)
{
    // "-1" wraps to 0xFFFFFFFF as strtoul does, and values above 32 bits stop at 0xFFFFFFFF
    // instead of wrapping. Reading stops at the first non-digit, and text with no digits gives 0.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"42", 42},
        {"  42", 42},
        {"+7", 7},
        {"-1", 0xFFFFFFFFu},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu},
        {"99999999999999999999999", 0xFFFFFFFFu},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(readDecimalU32(text), value) << text;
}

}  // namespace
