/*
 * Checks the auto-attendant element and its master list. An auto attendant dials and
 * blind-transfers to its number, cannot answer or intercom, and a copy keeps its ID. Each failing
 * dial command writes a line, and the ElementTest fixture's NewErrors returns these lines by tag
 * in the order they were logged. AutoAttsMaster turns configuration records into attendants and
 * tells each registered viewer the whole list. RecordingAutoAttsViewer stores each notification as
 * one text line, so a whole sequence can be compared with a single expected vector.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAtt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAttsMaster.h"
#include "pc_clients/dorvane/server/CfgRecords.h"
#include "tests/directory/ElementTestEnv.h"

namespace {

using AutoAttTest = ElementTest;

// The auto-attendants tab as the model sees it: each call as one line.
class RecordingAutoAttsViewer : public AutoAttsViewer {
public:
    // Writes "list" and then " number=name" for each attendant in the order given, so an empty
    // list records the bare word "list".
    void AutoAttsChanged(const std::vector<AutoAtt*>& autoAtts) override
    {
        std::string line = "list";
        for (const AutoAtt* autoAtt : autoAtts) {
            line += " " + autoAtt->GetNumber() + "=" + autoAtt->GetName();
        }
        calls.push_back(line);
    }
    std::vector<std::string> calls;
};

TEST_F(AutoAttTest, AlwaysDialsAndTakesBlindTransfersToItsNumber)
{
    AutoAtt attendant("Main Menu", "500");
    std::string dialNumber;
    EXPECT_TRUE(attendant.GetDialNumber(dialNumber));
    EXPECT_EQ(dialNumber, "500");
    EXPECT_EQ(attendant.GetBlindXfrDialString(), "500");
    EXPECT_TRUE(attendant.SupportsBlindXfr());
    EXPECT_TRUE(attendant.CanDialNumber());
    EXPECT_TRUE(attendant.CanPerformDefaultAction());
    // Nothing rings at an auto attendant, and it is nobody's handset.
    EXPECT_FALSE(attendant.CanAnswer());
    EXPECT_FALSE(attendant.CanIntercom());
    EXPECT_EQ(attendant.GetDescription(), "extension[500]");

    EXPECT_EQ(attendant.GetFavInfo(), "Auto Attendant");
    EXPECT_EQ(attendant.GetFavName(), "Main Menu");
    // The command parameter ID is the element's own ID, and IsCmdParamID matches only that ID: one
    // higher already fails.
    EXPECT_EQ(attendant.GetCmdParamID(), attendant.GetID());
    EXPECT_TRUE(attendant.IsCmdParamID(attendant.GetID()));
    EXPECT_FALSE(attendant.IsCmdParamID(attendant.GetID() + 1));
}

TEST_F(AutoAttTest, CopyAnswersToTheSameId)
{
    AutoAtt attendant("Main Menu", "500");
    // The copy carries the same ID, so a command aimed at the original also matches the copy.
    const AutoAtt copy(attendant);
    EXPECT_EQ(copy.GetID(), attendant.GetID());
    EXPECT_EQ(copy.GetNumber(), "500");
    EXPECT_EQ(copy.GetFavInfo(), "Auto Attendant");
}

TEST_F(AutoAttTest, FailedDialsLogTheirLines)
{
    AutoAtt attendant("Main Menu", "500");
    AutoAtt other("Night", "501");
    StationCallApp appearance("ca1", "");

    struct Case {
        const char* what;
        bool result;
        std::vector<std::string> lines;
    };
    // Each case runs its command while the array is built. A parameter that is not a call
    // appearance fails before the phone link is used, while the appearance reaches the link, which
    // refuses it. PerformDefaultAction dials the attendant's number, so it logs the dial's failure
    // first and its own line second.
    const Case cases[] = {
        {"a parameter that is not a call appearance",
         attendant.DialNumber(other),
         {"DialNumber extension[500] FAILED -- SAIDCmdParam not a StationCallApp"}},
        {"a dial the phone link refuses",
         attendant.DialNumber(appearance),
         {"DialNumber extension[500] FAILED -- not authenticated"}},
        {"the default action on the own appearance",
         attendant.PerformDefaultAction(),
         {"DialNumber extension[500] FAILED -- not authenticated",
          "PerformDefaultAction extension[500] FAILED -- underlying dial commmand failed."}},
    };
    // The cases ran in order above; their lines are read back in the same order.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    }
    EXPECT_EQ(NewErrors("AutoAtt"), expected);
}

TEST_F(AutoAttTest, ComparatorsOrderNumbersAsTextAndNamesIgnoringCase)
{
    const AutoAtt a100("night", "100");
    const AutoAtt a20("Day", "20");
    const AutoAtt a2("DAY", "2");
    const AutoAtt underscore("_x", "3");

    struct Case {
        const char* what;
        bool (*compare)(const AutoAtt*, const AutoAtt*);
        const AutoAtt* first;
        const AutoAtt* second;
        bool expected;
    };
    // Numbers compare as text. "100" comes before "20" because '1' < '2', and "2" comes before
    // "20" because it is a prefix. "Day" and "DAY" are equal by name, so neither is less in either
    // order.
    const Case cases[] = {
        {"numbers as text: 100 before 20", AutoAtt::LessByNumber, &a100, &a20, true},
        {"a prefix first", AutoAtt::LessByNumber, &a2, &a20, true},
        {"equal numbers are not less", AutoAtt::LessByNumber, &a20, &a20, false},
        {"descending numbers", AutoAtt::GreaterByNumber, &a20, &a100, true},
        {"descending numbers, prefix last", AutoAtt::GreaterByNumber, &a2, &a20, false},
        {"names ignoring case", AutoAtt::LessByName, &a20, &a100, true},
        {"names equal but for case", AutoAtt::LessByName, &a20, &a2, false},
        {"names equal but for case, reversed", AutoAtt::LessByName, &a2, &a20, false},
        // Compared in upper case, '_' (0x5F) comes after every letter.
        {"upper-case compare puts _ after letters", AutoAtt::LessByName, &a100, &underscore, true},
        {"descending names", AutoAtt::GreaterByName, &a100, &a20, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.compare(c.first, c.second), c.expected) << c.what;
    }
}

TEST_F(AutoAttTest, MasterListsTheConfigurationInOrderAndKeepsItOnAnEmptyList)
{
    const CfgAutoAttendant day{"500", "Day"};
    const CfgAutoAttendant night{"501", "Night"};
    const CfgAutoAttendant again{"500", "Day again"};
    AutoAttsMaster master;
    RecordingAutoAttsViewer viewer;
    RecordingAutoAttsViewer removed;
    master.AddViewer(&viewer);
    master.AddViewer(&viewer);  // stands once
    master.AddViewer(&removed);
    master.RemoveViewer(&removed);

    // Number 500 appears twice in the configuration and both entries are listed, in configuration
    // order. Neither the empty Populate nor Clear produces a call, so only the two non-empty lists
    // reach the viewer, and the viewer added twice hears each list once.
    master.Populate({&day, &night, &again});
    master.Populate({});
    master.Clear();
    master.Populate({&night});

    const std::vector<std::string> expected = {"list 500=Day 501=Night 500=Day again", "list 501=Night"};
    EXPECT_EQ(viewer.calls, expected);
    // The removed viewer was never called, not even by the first Populate.
    EXPECT_TRUE(removed.calls.empty());
}

TEST_F(AutoAttTest, MasterWithoutAttendantsNeverCallsItsViewer)
{
    AutoAttsMaster master;
    RecordingAutoAttsViewer viewer;
    master.AddViewer(&viewer);
    master.Populate({});
    EXPECT_TRUE(viewer.calls.empty());
}

}  // namespace
