// The panes whose header ends with a filler: the filler's width is worked out at every fit and
// never reaches config.ini, whatever the user does to the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/TAutoAttsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TCallMonsFrame.h"
#include "pc_clients/dorvane/presentation/frames/TPkgOrbsFrame.h"
#include "tests/frames/FramesTestEnv.h"

namespace {

// widthKeys names only the data columns; the filler must never have a key of its own.
struct FillerCase {
    const char* name;
    std::function<std::unique_ptr<ListFrame>()> make;
    std::string prefix;
    std::vector<std::string> widthKeys;  // the keys config.ini should hold, in any order
};
// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const FillerCase& c, std::ostream* out) { *out << c.name; }

class FillerColumnTest : public FramesTest, public ::testing::WithParamInterface<FillerCase> {
protected:
    // The width keys of the pane in config.ini as saved.
    std::vector<std::string> SavedWidthKeys()
    {
        // Collects the text before ':' from each saved line that begins with "<prefix>HSWidth".
        // For example, "CallMonsHSWidthDesc: 200" gives "CallMonsHSWidthDesc". The keys are
        // sorted, so the order in which they were saved does not matter.
        std::vector<std::string> keys;
        std::istringstream lines(SavedSettings());
        for (std::string line; std::getline(lines, line);) {
            const std::string start = GetParam().prefix + "HSWidth";
            // rfind with start position 0 matches only at the beginning, so this is a prefix test.
            if (line.rfind(start, 0) == 0)
                keys.push_back(line.substr(0, line.find(':')));
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Sorted the same way as the saved keys, so the comparison ignores order.
    std::vector<std::string> ExpectedKeys() const
    {
        std::vector<std::string> keys = GetParam().widthKeys;
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

TEST_P(FillerColumnTest, NoWidthKeyOfTheFillerIsEverWritten)
{
    const std::unique_ptr<ListFrame> frame = GetParam().make();
    frame->resize(500, 240);
    frame->Start();
    EXPECT_EQ(SavedWidthKeys(), ExpectedKeys()) << "after Start";

    // The resizes come after show so the pane refits, and perhaps saves, on each of them.
    frame->show();  // a hidden widget hears of its resizes only when shown
    frame->resize(120, 240);
    frame->resize(640, 240);
    EXPECT_EQ(SavedWidthKeys(), ExpectedKeys()) << "after resizes";

    Hdr& header = frame->GetHeader();
    const int last = header.GetSectionCount() - 1;
    // Drags the first column, the last data column and the filler itself. Each drag calls
    // SectionResized as the header would report it.
    for (const int dragged : {0, last - 1, last}) {
        HdrSection* section = header.GetSection(dragged);
        section->SetWidth(section->GetWidth() + 30);
        frame->SectionResized(header, *section);
    }
    EXPECT_EQ(SavedWidthKeys(), ExpectedKeys()) << "after drags, the filler's too";
    // No saved line may mention the filler at all, not just no width key under the prefix.
    EXPECT_EQ(SavedSettings().find("Filler"), std::string::npos);
    // The filler still takes what the data columns leave.
    const std::vector<int>& widths = frame->GetColumnWidths();
    // The widths add up to 640, the last width given to the frame, so the filler absorbed the 30
    // pixels added by each drag.
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), 640);
}

INSTANTIATE_TEST_SUITE_P(
    Panes, FillerColumnTest,
    ::testing::Values(FillerCase{"orbits",
                                 [] { return std::make_unique<TPkgOrbsFrame>(nullptr); },
                                 "PkgOrbs",
                                 {"PkgOrbsHSWidthExt", "PkgOrbsHSWidthCaller", "PkgOrbsHSWidthTime"}},
                      FillerCase{"monitors",
                                 [] { return std::make_unique<TCallMonsFrame>(nullptr); },
                                 "CallMons",
                                 {"CallMonsHSWidthDesc", "CallMonsHSWidthNum"}},
                      FillerCase{"attendants",
                                 [] { return std::make_unique<TAutoAttsFrame>(nullptr); },
                                 "AutoAtts",
                                 {"AutoAttsHSWidthExt", "AutoAttsHSWidthDesc"}}),
    [](const ::testing::TestParamInfo<FillerCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace
