// Arbitrary bytes through the parsers of the program's own text files: the display-text entry
// syntax with its expansion, and the comma-separated lines of the call history (whose split and
// join must give the fields back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_clients/common/localization/TextEntryParser.h"
#include "pc_clients/common/localization/TextExpander.h"
#include "pc_clients/common/utilities/CsvUtils.h"

namespace {

void FuzzTextFile(const char* bytes, std::size_t size)
{
    SubstitutionMap substitutions;
    TextEntryParser parser(true, [&substitutions](const std::string& name, const std::string& raw) {
        substitutions[name] = ExpandText(raw, substitutions);
    });
    // Pieces of 256 bytes, as the translator reads them.
    for (std::size_t offset = 0; offset < size; offset += 256) {
        parser.FeedPiece(bytes + offset, size - offset < 256 ? size - offset : 256);
    }
    parser.Finish();
}

void FuzzCsvLine(const char* bytes, std::size_t size)
{
    std::vector<std::string> fields;
    csvSplitLine(std::string(bytes, size), fields);
    if (fields.size() == 1 && fields[0].empty()) {
        return;  // one empty field joins to the empty line, which has no fields
    }
    std::string line;
    csvJoinLine(fields, line);
    std::vector<std::string> again;
    csvSplitLine(line, again);
    if (again != fields) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    if (data[0] % 2 == 0) {
        FuzzTextFile(bytes, size - 1);
    } else {
        FuzzCsvLine(bytes, size - 1);
    }
    return 0;
}
