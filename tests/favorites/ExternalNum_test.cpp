/*
 * Tests an external-number favourite: the dial string is the configured line-access plan put in
 * front of the number exactly as entered, and that string is used for both dialling and blind
 * transfer. Each test loads the configuration through the fixture before building the element, and
 * only then dials. SetNumber and SetFavName show up on the next dial, while the command-parameter
 * id stays the same. Failed dials are checked through the error lines that NewErrors returns for
 * "ExternalNum", in the order the calls were made.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/ExternalNum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/directory/ElementTestEnv.h"

namespace {

// Elements built while the configuration's line-access plan is "9" (or none).
class ExternalNumTest : public ElementTest {
protected:
    // Starts from the minimal configuration and overrides only LineAccessPlan, so each case
    // differs from the others by its plan alone; a load result other than 0 is a fatal failure
    // inside this helper.
    void LoadLineAccessPlan(const std::string& plan)
    {
        MapConfigSource source = MinimalConfig();
        source.values["LineAccessPlan"] = plan;
        ASSERT_EQ(config_->Load(source, "user", "digest", "127.0.7.1", false, ""), 0);
    }
};

// Each row gives a plan, a number and the expected dial string: plan "9" with "123" gives "9123",
// an empty plan leaves "123", and plan "0" keeps the blanks around " 555-1234 ".
TEST_F(ExternalNumTest, DialsThroughTheLineAccessPlan)
{
    struct Case {
        const char* plan;
        const char* number;
        const char* dialString;
    };
    const Case cases[] = {
        {"9", "123", "9123"},
        {"", "123", "123"},
        {"0", " 555-1234 ", "0 555-1234 "},  // the number as entered, never reformatted
    };
    // The configuration is reloaded before each element is built, so every case runs under its own
    // plan. The dial string, the blind-transfer string and the raw number are checked against the
    // same row.
    for (const Case& c : cases) {
        LoadLineAccessPlan(c.plan);
        const ExternalNum number("Office", c.number);
        std::string dialNumber;
        EXPECT_TRUE(number.GetDialNumber(dialNumber));
        EXPECT_EQ(dialNumber, c.dialString);
        EXPECT_EQ(number.GetBlindXfrDialString(), c.dialString);
        EXPECT_EQ(number.GetNumber(), c.number);
    }
}

TEST_F(ExternalNumTest, WithoutAConfigurationTheNumberIsDialledAsEntered)
{
    // With the configuration emptied there is no plan at all, yet the dial string is still
    // produced and equals the bare number.
    config_->Clear();
    const ExternalNum number("Office", "123");
    std::string dialNumber;
    EXPECT_TRUE(number.GetDialNumber(dialNumber));
    EXPECT_EQ(dialNumber, "123");
}

// Only dialling, the default action and blind transfer are offered; answering, ending, holding,
// parking and intercom are refused.
TEST_F(ExternalNumTest, OffersDialAndBlindTransferOnly)
{
    const ExternalNum number("Office", "123");
    EXPECT_TRUE(number.CanDialNumber());
    EXPECT_TRUE(number.CanPerformDefaultAction());
    EXPECT_TRUE(number.SupportsBlindXfr());
    EXPECT_FALSE(number.CanAnswer());
    EXPECT_FALSE(number.CanEnd());
    EXPECT_FALSE(number.CanHold());
    EXPECT_FALSE(number.CanPark());
    EXPECT_FALSE(number.CanIntercom());
    // The info text is a fixed label for this kind, and the description wraps the number as
    // "number[...]".
    EXPECT_EQ(number.GetFavInfo(), "External Number");
    EXPECT_EQ(number.GetFavName(), "Office");
    EXPECT_EQ(number.GetDescription(), "number[123]");
}

TEST_F(ExternalNumTest, AnEditCountsAtOnceAndKeepsTheIdentity)
{
    LoadLineAccessPlan("9");
    ExternalNum number("Office", "123");
    ExternalNum other("Home", "456");
    // The command-parameter id equals the element id and differs between two elements.
    const std::uint32_t id = number.GetCmdParamID();
    EXPECT_EQ(id, number.GetID());
    EXPECT_NE(id, other.GetCmdParamID());

    // After the edits, plan "9" and number "777" give "9777"; the kind label stays the same and
    // the id is kept.
    number.SetNumber("777");
    number.SetFavName("Branch");
    std::string dialNumber;
    number.GetDialNumber(dialNumber);
    EXPECT_EQ(dialNumber, "9777");
    EXPECT_EQ(number.GetFavName(), "Branch");
    EXPECT_EQ(number.GetFavInfo(), "External Number");
    EXPECT_EQ(number.GetCmdParamID(), id);
    EXPECT_TRUE(number.IsCmdParamID(id));
    EXPECT_FALSE(number.IsCmdParamID(other.GetCmdParamID()));

    // The next dial sends the new number.
    StationCallApp appearance("ca1", "");
    // This appearance is not authenticated, so the dial fails, and the logged line names the
    // edited number 777.
    EXPECT_FALSE(number.DialNumber(appearance));
    EXPECT_EQ(NewErrors("ExternalNum"), std::vector<std::string>{"DialNumber number[777] FAILED -- not authenticated"});
}

TEST_F(ExternalNumTest, FailedDialsLogTheirLines)
{
    ExternalNum number("Office", "123");
    ExternalNum other("Home", "456");
    StationCallApp appearance("ca1", "");

    struct Case {
        const char* what;
        bool result;
        std::vector<std::string> lines;
    };
    // The calls run while the array is being built, one row after another, so each row's lines
    // land in the log in row order.
    const Case cases[] = {
        {"a parameter that is not a call appearance",
         number.DialNumber(other),
         {"DialNumber number[123] FAILED -- SAIDCmdParam not a StationCallApp"}},
        {"a dial the phone link refuses",
         number.DialNumber(appearance),
         {"DialNumber number[123] FAILED -- not authenticated"}},
        // The dial's own line first, then the default action's.
        {"the default action on the own appearance",
         number.PerformDefaultAction(),
         {"DialNumber number[123] FAILED -- not authenticated",
          "PerformDefaultAction number[123] FAILED -- underlying dial commmand failed."}},
    };
    // The cases ran in order when the table was built; their lines are in the log in that order.
    std::vector<std::string> expected;
    // The default-action row adds two lines, the failed dial's line and then its own, so the
    // expected log has four lines in all.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    }
    EXPECT_EQ(NewErrors("ExternalNum"), expected);
}

}  // namespace
