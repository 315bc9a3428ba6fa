#include "tests/support/ScopedDataHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "pc_clients/common/utilities/AppDataDir.h"

namespace {

std::string MakeTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/dorvane-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

ScopedDataHome::ScopedDataHome() : root_(MakeTempFolder()), dataHome_("XDG_DATA_HOME", root_) {
    AppDataDir::Fini();
    if (!AppDataDir::Init("Velmora", "Dorvane")) throw std::runtime_error("AppDataDir::Init failed");
    AppDataDir::Get().GetPath(dataDir_);
}

ScopedDataHome::~ScopedDataHome() {
    AppDataDir::Fini();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}
