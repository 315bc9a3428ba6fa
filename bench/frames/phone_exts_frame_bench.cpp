// The extensions pane at the size of a large site: listing and painting 5000 extensions (each
// with its handset); one busy-lamp update of one handset, from the model to the repaint of its
// row; and a full node packet of handsets spread over a 20,000-row list, from the model to the
// repaint of every changed row. Run offscreen unless a display is named.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"
#include "pc_clients/dorvane/presentation/frames/TPhoneExtsFrame.h"
#include "tests/support/ScopedDataHome.h"

namespace {

constexpr int kExtensions = 5000;
constexpr std::uint32_t kFirstHandset = 1000;

// A site of handsets (5000 unless told) with their extensions 20000 onwards, its model, and a
// shown pane that views it.
class Site {
public:
    explicit Site(int count = kExtensions)
    {
        const std::string texts = std::string(DORVANE_SOURCE_DIR) + "/pc_clients/common/localization/texts";
        DisplayText::Init(texts.c_str(), "current.lang", "current.subst");
        DisplayText().IsRepositoryValid();
        for (int i = 0; i < count; ++i) {
            const std::string extension = std::to_string(20000 + i);
            handsets_.push_back({kFirstHandset + static_cast<std::uint32_t>(i), "Desk " + extension, "user" + extension,
                                 true, extension});
            extensions_.push_back({extension, "user" + extension, "User " + extension});
        }
        PhoneExtsMaster::HandsetList handsets;
        PhoneExtsMaster::ExtensionList extensions;
        for (const CfgHandset& h : handsets_)
            handsets.push_back(&h);
        for (const CfgExtension& e : extensions_)
            extensions.push_back(&e);
        frame_ = std::make_unique<TPhoneExtsFrame>(nullptr);
        frame_->resize(800, 600);
        frame_->show();
        frame_->Start();
        model_.AddViewer(frame_.get());
        model_.Populate(handsets, {}, extensions, {});
        QApplication::processEvents();
    }

    ~Site()
    {
        model_.RemoveViewer(frame_.get());
        frame_->Stop();
        frame_.reset();
        model_.Clear();
        DisplayText::Fini();
    }

    ScopedDataHome home_;
    AppKeyValStore settings_;
    PhoneCtrlCmdr commander_;
    std::vector<CfgHandset> handsets_;
    std::vector<CfgExtension> extensions_;
    PhoneExtsMaster model_;
    std::unique_ptr<TPhoneExtsFrame> frame_;
};

void BM_ListAndPaint5000Extensions(benchmark::State& state)
{
    Site site;
    const std::vector<PhoneExt*> elements = site.model_.Elements();
    for (auto _ : state) {
        site.frame_->PhoneExtsChanged(elements);
        site.frame_->GetCanvas()->repaint();
    }
    state.counters["rows"] = site.frame_->GetRowCount();
}
BENCHMARK(BM_ListAndPaint5000Extensions)->Unit(benchmark::kMillisecond);

void BM_OneBusyLampUpdateRepaintsOneRow(benchmark::State& state)
{
    Site site;
    const int middle = kExtensions / 2;
    HandsetBLF record{static_cast<int>(kFirstHandset) + middle, 20000 + middle, 0, false};
    for (auto _ : state) {
        record.state = record.state == 2 ? 0 : 2;  // in use, then idle again
        site.model_.UpdateBLFNodes({record});
        QApplication::processEvents();  // the one row's repaint
    }
}
BENCHMARK(BM_OneBusyLampUpdateRepaintsOneRow)->Unit(benchmark::kMicrosecond);

// As many handset records as one 1500-byte node packet carries, their rows spread evenly over the
// list rather than bunched at its top; each packet turns them in use, the next idle again.
void BM_FullNodePacketSpreadOverTheList(benchmark::State& state)
{
    constexpr int kRecordsPerPacket = 123;
    const int count = static_cast<int>(state.range(0));
    Site site(count);
    HandsetBLFVec records;
    for (int i = 0; i < kRecordsPerPacket; ++i) {
        const int at = i * count / kRecordsPerPacket;
        records.push_back({static_cast<int>(kFirstHandset) + at, 20000 + at, 0, false});
    }
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (HandsetBLF& record : records)
            record.state = record.state == 2 ? 0 : 2;
        site.model_.UpdateBLFNodes(records);
        QApplication::processEvents();  // the changed rows' repaint
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // The goal is on the slow end: the packet that keeps the user waiting.
    std::sort(micros.begin(), micros.end());
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_FullNodePacketSpreadOverTheList)->Arg(20000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
