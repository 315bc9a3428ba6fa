/*
 * Tests FavID, the stored identity of a favourite, made of a kind, an id text and a description.
 * The tests cover how ParseNodeId reads a node id, how each configuration record sets those three
 * fields, and that equality compares all three exactly. They also check the matching rule for each
 * kind. Extensions, speed dials and auto attendants match configuration records by exact text,
 * handsets and call monitors by the parsed node id, and call queues by their answer dial string.
 * Live directory elements match by number and name, or by node id for a handset.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavID.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/ExternalNum.h"
#include "tests/directory/ElementTestEnv.h"

namespace {

// Leading blanks, a single sign, leading zeros and trailing text are accepted, and "-0" reads as
// 0. A text with no digits, any negative value, or a value above 4294967295 gives no id instead of
// a wrapped one.
TEST(ParseNodeId, ReadsTheLeadingUnsignedNumber)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> id;
    };
    const Case cases[] = {
        {"123", 123u},
        {"0123", 123u},
        {"  \t42", 42u},
        {"+7", 7u},
        {"12ab", 12u},
        {"4294967295", 4294967295u},
        {"-0", 0u},
        {"4294967296", std::nullopt},  // beyond 32 bits: no node, not a wrapped one
        {"99999999999999999999", std::nullopt},
        {"-5", std::nullopt},  // no node id is negative
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {" -", std::nullopt},
    };
    // The text is printed in quotes so that the blank and empty cases can be told apart in a
    // failure.
    for (const Case& c : cases)
        EXPECT_EQ(ParseNodeId(c.text), c.id) << '"' << c.text << '"';
}

// Each record kind picks its own fields: an extension keeps its number and full name ("201", "Ann
// Smith"), not the user "ann". A handset and a call monitor keep their node ids (7, 9100), not
// their numbers, and a call queue keeps "*71". Built from a kind and a text alone, the description
// is empty.
TEST(FavIDFromRecords, FillsKindIdTextAndDescriptionPerKind)
{
    const CfgExtension extension{"201", "ann", "Ann Smith"};
    const CfgHandset handset{7, "Desk 7", "bob", true, "305"};
    const CfgSpeedDial speedDial{"5551234", "Pizza", "x"};
    const CfgAutoAttendant autoAttendant{"500", "Main Menu"};
    const CfgCallQueue callQueue{9001, "Sales", "*71", "600"};
    const CfgCallMonitor callMonitor{9100, "Lobby", "700"};

    struct Case {
        FavID id;
        std::uint8_t kind;
        const char* idText;
        const char* description;
    };
    const Case cases[] = {
        {FavID(extension), kFavExtension, "201", "Ann Smith"},
        {FavID(handset), kFavHandset, "7", "Desk 7"},
        {FavID(speedDial), kFavSpeedDial, "5551234", "Pizza"},
        {FavID(autoAttendant), kFavAutoAtt, "500", "Main Menu"},
        // The queue is named by its answer dial string, not by its node id or number.
        {FavID(callQueue), kFavCallQ, "*71", "Sales"},
        {FavID(callMonitor), kFavCallMon, "9100", "Lobby"},
        {FavID(kFavHandset, "0123"), kFavHandset, "0123", ""},
        {FavID(kFavExternalNum, "123", "Office"), kFavExternalNum, "123", "Office"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.id.GetKind(), c.kind);
        EXPECT_EQ(c.id.GetIDText(), c.idText);
        EXPECT_EQ(c.id.GetDescription(), c.description);
    }
}

// Every row differs from its partner in exactly one of kind, id text or description, and any such
// difference makes the two unequal.
TEST(FavIDEquality, ComparesKindIdTextAndDescription)
{
    struct Case {
        FavID a;
        FavID b;
        bool equal;
    };
    const CfgExtension extension{"201", "ann", "Ann Smith"};
    const Case cases[] = {
        {FavID(kFavExternalNum, "123", "Office"), FavID(kFavExternalNum, "123", "Office"), true},
        // Same number, another description: another favourite.
        {FavID(kFavExternalNum, "123", "Office"), FavID(kFavExternalNum, "123", "Home"), false},
        {FavID(kFavExtension, "201"), FavID(kFavSpeedDial, "201"), false},
        // Read from the file (no description) against built from the configuration (a name).
        {FavID(kFavExtension, "201"), FavID(extension), false},
        // The number is not compared: "0123" and "123" differ as texts.
        {FavID(kFavHandset, "0123"), FavID(kFavHandset, "123"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.GetIDText() << " / " << c.b.GetIDText();
}

// Each Matches method first needs its own kind, so an identifier of another kind never matches
// even with the same text.
TEST(FavIDMatching, ConfigurationRecordsByTheirRule)
{
    const CfgExtension extension{"123", "ann", "Ann"};
    const CfgHandset handset{123, "Desk", "bob", true, "201"};
    const CfgSpeedDial speedDial{"5551234", "Pizza", ""};
    const CfgAutoAttendant autoAttendant{"500", "Main Menu"};
    const CfgCallQueue callQueue{9001, "Sales", "*71", "600"};
    // Shares the answer dial string "*71" with the first queue but has a new node id, number and
    // name.
    const CfgCallQueue movedQueue{9002, "Sales Team", "*71", "601"};
    const CfgCallMonitor callMonitor{9100, "Lobby", "700"};

    struct Case {
        const char* what;
        bool matches;
        bool expected;
    };
    const Case cases[] = {
        {"extension by exact text", FavID(kFavExtension, "123").MatchesExtension(extension), true},
        {"extension stored as 0123 is another text", FavID(kFavExtension, "0123").MatchesExtension(extension), false},
        {"extension with a trailing blank", FavID(kFavExtension, "123 ").MatchesExtension(extension), false},
        {"extension identifier of another kind", FavID(kFavSpeedDial, "123").MatchesExtension(extension), false},
        {"handset by node id", FavID(kFavHandset, "123").MatchesHandset(handset), true},
        {"handset stored as 0123 is node 123", FavID(kFavHandset, "0123").MatchesHandset(handset), true},
        {"handset stored with leading blanks", FavID(kFavHandset, " 123").MatchesHandset(handset), true},
        {"handset stored as another node", FavID(kFavHandset, "124").MatchesHandset(handset), false},
        {"handset stored beyond 32 bits", FavID(kFavHandset, "4294967419").MatchesHandset(handset), false},
        {"handset stored as text without digits", FavID(kFavHandset, "desk").MatchesHandset({0, "", "", false, ""}),
         false},
        {"handset identifier of another kind", FavID(kFavCallMon, "123").MatchesHandset(handset), false},
        {"speed dial by its number", FavID(kFavSpeedDial, "5551234").MatchesSpeedDial(speedDial), true},
        {"speed dial, case and bytes exact", FavID(kFavSpeedDial, "555123").MatchesSpeedDial(speedDial), false},
        {"auto attendant by its number", FavID(kFavAutoAtt, "500").MatchesAutoAttCfg(autoAttendant), true},
        {"auto attendant of another number", FavID(kFavAutoAtt, "501").MatchesAutoAttCfg(autoAttendant), false},
        {"call queue by answer dial string", FavID(kFavCallQ, "*71").MatchesCallQ(callQueue), true},
        {"call queue whose node id and number changed", FavID(callQueue).MatchesCallQ(movedQueue), true},
        {"call queue by its number does not match", FavID(kFavCallQ, "600").MatchesCallQ(callQueue), false},
        {"call queue by its node id does not match", FavID(kFavCallQ, "9001").MatchesCallQ(callQueue), false},
        {"call monitor by node id", FavID(kFavCallMon, "09100").MatchesCallMon(callMonitor), true},
        {"call monitor by its number does not match", FavID(kFavCallMon, "700").MatchesCallMon(callMonitor), false},
        {"call monitor identifier of another kind", FavID(kFavHandset, "9100").MatchesCallMon(callMonitor), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, c.expected) << c.what;
}

using FavIDElementMatching = ElementTest;

// Live elements are matched by their number together with their name, so a renamed extension no
// longer matches. A handset needs only its node id. GetDescription output is never treated as the
// name.
TEST_F(FavIDElementMatching, LiveElementsByWhatIdentifiesThem)
{
    // The three-argument PhoneExt is built from a name, a user and a number, and the six-argument
    // one from a node id first; the speed dial has no user.
    PhoneExt extension("Ann", "ann", "201");
    PhoneExt speedDial("Pizza", "", "5551234");
    PhoneExt handset(7, "Desk 7", "bob", true, "305", false);
    PhoneExt handsetWithoutExtension(8, "Desk 8", "", false, "", false);
    AutoAtt autoAtt("Main Menu", "500");
    ExternalNum externalNum("Office", "123");

    struct Case {
        const char* what;
        bool matches;
        bool expected;
    };
    const Case cases[] = {
        {"extension by number and name", FavID(CfgExtension{"201", "ann", "Ann"}).MatchesPhoneExt(extension), true},
        {"extension of another name", FavID(CfgExtension{"201", "ann", "Anne"}).MatchesPhoneExt(extension), false},
        {"extension of another number", FavID(CfgExtension{"202", "ann", "Ann"}).MatchesPhoneExt(extension), false},
        {"speed dial by number and name", FavID(CfgSpeedDial{"5551234", "Pizza", ""}).MatchesPhoneExt(speedDial), true},
        // A handset is its node id, whatever extension it shows or what it is called now.
        {"handset by node id", FavID(CfgHandset{7, "Old name", "", true, "201"}).MatchesPhoneExt(handset), true},
        {"handset stored as 07", FavID(kFavHandset, "07").MatchesPhoneExt(handset), true},
        {"handset without extension", FavID(kFavHandset, "8").MatchesPhoneExt(handsetWithoutExtension), true},
        {"handset identifier against an extension element", FavID(kFavHandset, "201").MatchesPhoneExt(extension),
         false},
        {"handset of another node", FavID(kFavHandset, "9").MatchesPhoneExt(handset), false},
        {"auto attendant identifier against a phone element", FavID(kFavAutoAtt, "201").MatchesPhoneExt(extension),
         false},
        // Attendants and external numbers by number and name, never by their log descriptions.
        {"auto attendant by number and name", FavID(CfgAutoAttendant{"500", "Main Menu"}).MatchesAutoAtt(autoAtt),
         true},
        {"auto attendant by its log description",
         FavID(CfgAutoAttendant{"500", autoAtt.GetDescription()}).MatchesAutoAtt(autoAtt), false},
        {"auto attendant of another name", FavID(CfgAutoAttendant{"500", "Night"}).MatchesAutoAtt(autoAtt), false},
        {"external number by number and description",
         FavID(kFavExternalNum, "123", "Office").MatchesExternalNum(externalNum), true},
        {"external number by its log description",
         FavID(kFavExternalNum, "123", externalNum.GetDescription()).MatchesExternalNum(externalNum), false},
        {"external number, case matters", FavID(kFavExternalNum, "123", "office").MatchesExternalNum(externalNum),
         false},
        {"external number of another kind", FavID(kFavSpeedDial, "123", "Office").MatchesExternalNum(externalNum),
         false},
    };
    // The label of each row is printed on failure, because the table holds only the booleans that
    // were already computed.
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, c.expected) << c.what;
}

}  // namespace
