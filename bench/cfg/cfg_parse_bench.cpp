// Parsing a generated configuration of 5000 extensions: the parser alone, and the whole load
// into CFG as the download does it (from an SRFS object, values applied under precedence).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "clientlib/srfs.h"
#include "pc_clients/common/cfg/cfg.h"
#include "tools/sim/ConfigRenderer.h"
#include "tools/sim/SiteGenerator.h"

namespace {

// Builds the 5000-extension text on the first call only and hands the same string to both
// benchmarks, so generating and rendering the site stays out of every timed loop.
const std::string& ConfigText()
{
    static const std::string text = [] {
        dvsim::SiteShape shape;
        shape.extensions = 5000;
        shape.users = 50;
        const dvsim::Site site = dvsim::GenerateSite(shape);
        dvsim::ConfigContext context{"127.0.0.2", 1700000000, 200};
        return dvsim::RenderConfig(site, site.users.front(), context, dvsim::ConfigFaults{});
    }();
    return text;
}

struct TextSource {
    const std::string* text;
    std::size_t at;
};

// Reader callback for CFG_parse: copies at most size bytes from the current offset, advances the
// offset by the count copied, and returns 0 once the whole text has been handed over.
int ReadText(void* context, char* buffer, int size)
{
    auto* source = static_cast<TextSource*>(context);
    std::size_t count = std::min(static_cast<std::size_t>(size), source->text->size() - source->at);
    std::memcpy(buffer, source->text->data() + source->at, count);
    source->at += count;
    return static_cast<int>(count);
}

// Adds up the lengths of the parsed values, which gives the parse a result that DoNotOptimize can
// hold on to.
void CountParam(void* context, const char*, const char* value)
{
    *static_cast<std::size_t*>(context) += std::strlen(value);
}

void BM_ParseText(benchmark::State& state)
{
    const std::string& text = ConfigText();
    for (auto _ : state) {
        // A fresh source each pass, so every parse starts reading at offset 0.
        TextSource source{&text, 0};
        std::size_t valueBytes = 0;
        CFG_parse(CFG_classTable(), &source, ReadText, &valueBytes, CountParam, nullptr, 0);
        benchmark::DoNotOptimize(valueBytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond);

int ZeroArea(unsigned char* buffer, int length)
{
    std::fill_n(buffer, length, 0);
    return 0;
}
int IgnoreWrite(const unsigned char*, int) { return 0; }

void BM_LoadIntoCfg(benchmark::State& state)
{
    const std::string& text = ConfigText();
    // One factory entry for each key name the renderer can emit, each with an empty value.
    std::vector<CFG_FactoryParam> table;
    for (std::string_view name : dvsim::ConfigKeyNames())
        table.push_back({name.data(), "", 1, 1, 0});
    SRFS_init(4096);
    // The area callback fills what it is given with zeros and the write callback drops everything,
    // so the load works only in memory.
    CFG_init(table.data(), static_cast<int>(table.size()), ZeroArea, IgnoreWrite, 65536);
    SrfsObject* reply = SRFS_create();
    // The reply object is filled once, outside the loop; each pass only rewinds it.
    SRFS_write(reply, text.data(), static_cast<int>(text.size()));
    for (auto _ : state) {
        // Resetting to factory defaults each pass makes every load apply its values over the same
        // starting state rather than over the previous pass's.
        CFG_setFactoryDefaults(table.data(), static_cast<int>(table.size()));
        SRFS_seek(reply, 0, SRFS_SEEK_SET);
        CFG_UpdateContext update{CFG_SOURCE_FILE, 0, 0, 0};
        CFG_reportParse(CFG_classTable(), reply, CFG_readSrfs, &update, CFG_syntaxError, 0);
        benchmark::DoNotOptimize(update.settings);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Torn down in the reverse order of the set-up above.
    CFG_fini();
    SRFS_shutdown();
}
BENCHMARK(BM_LoadIntoCfg)->Unit(benchmark::kMillisecond);

}  // namespace
