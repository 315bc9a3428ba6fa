// Parsing a generated 5000-extension configuration from a file, beside reading the file alone.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/hotpaths/HotPathRows.h"
#include "pc_clients/common/cfg/cfgParser.h"
#include "tools/sim/ConfigRenderer.h"
#include "tools/sim/SiteGenerator.h"

namespace {

// The configuration written once to a file in the temporary folder; removed at exit.
struct ConfigFile {
    // The process id in the name keeps two runs at once from sharing one file.
    std::string path;
    // The rendered text's length, taken from the text itself; both benchmarks count it as the
    // bytes handled per iteration.
    std::size_t size = 0;

    ConfigFile()
    {
        dvsim::SiteShape shape;
        shape.extensions = 5000;
        shape.users = 50;
        const dvsim::Site site = dvsim::GenerateSite(shape);
        const dvsim::ConfigContext context{"127.0.0.2", 1700000000, 200};
        const std::string text = dvsim::RenderConfig(site, site.users.front(), context, dvsim::ConfigFaults{});
        path =
            (std::filesystem::temp_directory_path() / ("hotpaths_cfg_" + std::to_string(::getpid()) + ".txt")).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file != nullptr) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        size = text.size();
    }
    // The object lives in a function-local static, so this runs at program exit and takes the file
    // away with it.
    ~ConfigFile() { std::remove(path.c_str()); }
};

const ConfigFile& TheConfigFile()
{
    // Built on the first call, once. RegisterCfgRows makes that call, so the site is generated and
    // written before any benchmark is timed.
    static const ConfigFile file;
    return file;
}

// The read callback CFG_parse is given, with the FILE* as its context. It returns the bytes read,
// and 0 at the end. The floor reads through it too, so both sides pay for the same reads.
int ReadFile(void* context, char* buffer, int size)
{
    return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(context)));
}

// Adds the length of each value it is handed to the size_t that the context points at. This gives
// the parse a result to keep alive.
void CountValueBytes(void* context, const char*, const char* value)
{
    *static_cast<std::size_t*>(context) += std::strlen(value);
}

// Each iteration opens, reads and closes the file, as ParseFile does. Only the parse itself is
// left as the difference.
void ReadWholeFile(benchmark::State& state)
{
    const ConfigFile& config = TheConfigFile();
    std::vector<char> buffer(CFG_READ_BLOCK);
    for (auto _ : state) {
        std::FILE* file = std::fopen(config.path.c_str(), "rb");
        std::size_t total = 0;
        // Reads in blocks of CFG_READ_BLOCK until a read gives 0.
        for (int got; (got = ReadFile(file, buffer.data(), CFG_READ_BLOCK)) > 0;)
            total += static_cast<std::size_t>(got);
        std::fclose(file);
        benchmark::DoNotOptimize(total);
    }
    // For example, 1000 iterations over a 300000-byte file report 3e8 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * config.size));
}

void ParseFile(benchmark::State& state)
{
    const ConfigFile& config = TheConfigFile();
    for (auto _ : state) {
        std::FILE* file = std::fopen(config.path.c_str(), "rb");
        std::size_t valueBytes = 0;
        CFG_parse(CFG_classTable(), file, ReadFile, &valueBytes, CountValueBytes, nullptr, 0);
        std::fclose(file);
        benchmark::DoNotOptimize(valueBytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * config.size));
}

}  // namespace

void RegisterCfgRows(std::vector<HotPathRow>& rows)
{
    const char* floor = "cfg/5000 extensions/floor:read the file";
    const char* now = "cfg/5000 extensions/now:CFG_parse";
    benchmark::RegisterBenchmark(floor, ReadWholeFile)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(now, ParseFile)->Unit(benchmark::kMicrosecond);
    rows.push_back({now, floor, 0, static_cast<double>(TheConfigFile().size), 500});
}
