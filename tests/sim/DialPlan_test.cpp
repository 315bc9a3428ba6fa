// The site's numbering as the simulated phone system applies it to dialled digits.
#include <gtest/gtest.h>

#include <string>

#include "tools/sim/DialPlan.h"
#include "tools/sim/SiteGenerator.h"

namespace dvsim::test {
namespace {

// Extensions 1000-1019 (the phone is 1000), orbits 701-704, queues 600/601 answered with *5600/*5601,
// monitors 651/652, attendants 801/802, paging *91/*92 and *90, speed dials 95550101-103, pickup
// prefix *8, line access 9.
const Site& TheSite()
{
    // The function-local static builds the default site once and shares it, const, with every
    // caller.
    static const Site site = GenerateSite({});
    return site;
}

TEST(DialPlanTest, DigitsAreJudgedByTheSitesNumbering)
{
    const Site& site = TheSite();
    // The plan belongs to handset 0, extension 1000, so dialling 1000 from it is judged wrong.
    const DialPlan plan(site, site.handsets[0].nodeId);
    // Each row gives the digits, whether they are dialled on a seized line, and the verdict; kind,
    // node, number and name are checked only for a complete verdict.
    const struct {
        const char* digits;
        bool seizedLine;
        DialVerdict verdict;
        DialledKind kind;  // for a complete number
        // This is 0 where the expected party has no node, as for attendants, paging and outside
        // numbers.
        NodeId node;
        std::string number;  // shown as the far party
        std::string name;
    } cases[] = {
        {"1002", false, DialVerdict::kComplete, DialledKind::Handset, site.handsets[2].nodeId, "1002",
         site.handsets[2].name},
        {"1", false, DialVerdict::kMore, {}, 0, "", ""},
        {"100", false, DialVerdict::kMore, {}, 0, "", ""},
        {"", false, DialVerdict::kMore, {}, 0, "", ""},
        {"1000", false, DialVerdict::kWrong, {}, 0, "", ""},  // the phone's own extension
        {"12", false, DialVerdict::kWrong, {}, 0, "", ""},
        {"5", false, DialVerdict::kWrong, {}, 0, "", ""},
        {"702", false, DialVerdict::kComplete, DialledKind::Orbit, site.parkingOrbits[1].nodeId, "", ""},
        {"*8", false, DialVerdict::kMore, {}, 0, "", ""},
        {"*81003", false, DialVerdict::kComplete, DialledKind::Pickup, site.handsets[3].nodeId, "", ""},
        {"*8651", false, DialVerdict::kComplete, DialledKind::Pickup, site.callMonitors[0].nodeId, "", ""},
        {"651", false, DialVerdict::kComplete, DialledKind::Monitor, site.callMonitors[0].nodeId, "651", "Monitor 1"},
        {"600", false, DialVerdict::kComplete, DialledKind::CallQueue, site.callQueues[0].nodeId, "600",
         site.callQueues[0].name},
        {"*5601", false, DialVerdict::kComplete, DialledKind::CallQueue, site.callQueues[1].nodeId, "*5601",
         site.callQueues[1].name},
        {"801", false, DialVerdict::kComplete, DialledKind::Attendant, 0, "801", "Main menu 1"},
        {"*92", false, DialVerdict::kComplete, DialledKind::Paging, 0, "*92", "Zone 2"},
        {"*90", false, DialVerdict::kComplete, DialledKind::Paging, 0, "*90", ""},
        {"95550102", false, DialVerdict::kComplete, DialledKind::Outside, 0, "95550102", "Speed dial 2"},
        {"95551234", false, DialVerdict::kComplete, DialledKind::Outside, 0, "95551234", ""},
        {"9", false, DialVerdict::kMore, {}, 0, "", ""},
        {"955512", false, DialVerdict::kMore, {}, 0, "", ""},
        {"95#", false, DialVerdict::kWrong, {}, 0, "", ""},
        {"5551234", true, DialVerdict::kComplete, DialledKind::Outside, 0, "5551234", ""},
        {"555", true, DialVerdict::kMore, {}, 0, "", ""},
        {"1002", true, DialVerdict::kMore, {}, 0, "", ""},  // a seized line knows no extensions
        {"55*", true, DialVerdict::kWrong, {}, 0, "", ""},
    };
    for (const auto& c : cases) {
        // Each failure is labelled with its digits, for example "555 on a seized line".
        SCOPED_TRACE(std::string(c.digits) + (c.seizedLine ? " on a seized line" : ""));
        const DialMatch match = plan.Match(c.digits, c.seizedLine);
        EXPECT_EQ(match.verdict, c.verdict);
        // For kMore and kWrong only the verdict is checked, and the rest of the row is not read.
        if (c.verdict != DialVerdict::kComplete)
            continue;
        EXPECT_EQ(match.party.kind, c.kind);
        EXPECT_EQ(match.party.node, c.node);
        // dialled always echoes the digits given, such as "*5601", even where number differs or is
        // empty.
        EXPECT_EQ(match.party.dialled, c.digits);
        EXPECT_EQ(match.party.number, c.number);
        EXPECT_EQ(match.party.name, c.name);
    }
}

}  // namespace
}  // namespace dvsim::test
