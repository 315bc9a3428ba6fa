// Any text as the value of one of the configuration's list keys, or of a hex key: the first
// byte chooses the parser, the rest is the value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

using Parser = bool (ServerConfig_impl::*)(const std::string&);

const Parser kParsers[] = {
    &ServerConfig_impl::parseAutoAttendants,
    &ServerConfig_impl::parseCallMonitors,
    &ServerConfig_impl::parseCallQueues,
    &ServerConfig_impl::parseExtensions,
    &ServerConfig_impl::parseHandsets,
    &ServerConfig_impl::parseHDHandsets,
    &ServerConfig_impl::parseLoggedOnUserHandsets,
    &ServerConfig_impl::parseOutsideLines,
    &ServerConfig_impl::parsePagingZones,
    &ServerConfig_impl::parseSpeedDials,
    &ServerConfig_impl::parsePkgOrbits,
    &ServerConfig_impl::parsePkgOrbitsNumPlan,
    &ServerConfig_impl::parseAcdBlfNodes,
    &ServerConfig_impl::parseCallQSupervisor,
    &ServerConfig_impl::parseAdminKeySecret,
    &ServerConfig_impl::parseBLFSecret,
};
constexpr std::size_t kParserCount = sizeof kParsers / sizeof kParsers[0];

char logFolder[] = "/tmp/server_list_parsers_fuzz.XXXXXX";

void removeLogFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(logFolder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The parsers log; the log goes to a private folder of this run, removed at its end.
    if (mkdtemp(logFolder) == nullptr || setenv("XDG_DATA_HOME", logFolder, 1) != 0 ||
        !AppDataDir::Init("Velmora", "Dorvane")) {
        std::abort();
    }
    std::atexit(removeLogFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string value(reinterpret_cast<const char*>(data) + 1, size - 1);
    ServerConfig_impl config;
    // The orbits' number plan needs orbits to number.
    config.parsePkgOrbits("1,2,3");
    (config.*kParsers[data[0] % kParserCount])(value);
    return 0;
}
