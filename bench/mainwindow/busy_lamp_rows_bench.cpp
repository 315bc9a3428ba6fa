// Busy-lamp datagrams of the simulator's server into the shown main window, each timed from its
// send until the changed rows are repainted: the client's receive thread, its decoding, the real
// callback manager and its post to the window, the model, the pane's rows and the paint; nothing
// is stubbed. Every datagram changes lamps (in use and idle by turns). Percentiles of the single
// sends, and the first one's time, are counters in microseconds.
// - one row at the top of the extensions pane, one datagram at a time;
// - isolated datagrams of one extension each, the extensions spread over the whole list (the pane
//   is scrolled to each one's row beforehand, untimed);
// - bursts of a full node packet's records, handsets spread over the whole list with one of them
//   in view: timed until every changed extension shows its new lamp and the one in view has been
//   repainted (a row off screen has nothing to repaint).
// Run at 20000 extensions with DORVANE_BENCH_EXTENSIONS=20000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "bench/mainwindow/MainWindowSite.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/presentation/frames/TPhoneExtsFrame.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "tools/sim/HandsetLamps.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);
// The handset records one full node packet carries.
constexpr std::size_t kRecordsPerPacket = 123;
// The places over the list that the spread benchmarks visit in turn.
constexpr int kPlaces = 50;

// Notes when the canvas it watches is sent a paint event whose rectangle meets the watched row's.
class RowPaintWatch : public QObject {
public:
    explicit RowPaintWatch(QWidget& canvas) : canvas_(&canvas) { canvas_->installEventFilter(this); }
    ~RowPaintWatch() override
    {
        if (canvas_)
            canvas_->removeEventFilter(this);
    }

    // Watches the row's rectangle from now on, not yet painted.
    void Watch(QRect row)
    {
        row_ = row;
        painted_ = false;
    }
    bool Painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == canvas_ && event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->rect().intersects(row_))
            painted_ = true;
        return false;
    }

private:
    QPointer<QWidget> canvas_;  // the window's close deletes it
    QRect row_;
    bool painted_ = false;
};

// The first handset row of the pane that is wholly in view, or null.
ListRow* VisibleHandsetRow(TPhoneExtsFrame& frame)
{
    const QRect visible = frame.GetCanvas()->visibleRegion().boundingRect();
    const int step = std::max(1, frame.GetRowHeight() / 2);
    for (int y = visible.top(); y < visible.bottom(); y += step) {
        ListRow* row = frame.RowAt(QPoint(visible.left() + 2, y));
        const auto* element = row != nullptr ? dynamic_cast<const PhoneExt*>(row->GetElement()) : nullptr;
        if (element != nullptr && element->IsHandset() && visible.contains(row->GetRect()))
            return row;
    }
    return nullptr;
}

// Scrolls the pane to the share of its list (0 the top, 1 the end) and lets it repaint.
void ScrollTo(TPhoneExtsFrame& frame, double share)
{
    QScrollBar* bar =
        frame.verticalScrollBar()->maximum() > 0 ? frame.verticalScrollBar() : frame.horizontalScrollBar();
    bar->setValue(static_cast<int>(share * bar->maximum()));
    QApplication::processEvents();
    QApplication::processEvents();
}

double PlaceShare(int place) { return static_cast<double>(place % kPlaces) / (kPlaces - 1); }

// The percentiles of the timed sends as counters, and the first send's time (the first after the
// window showed); nothing for none.
void CountMicroseconds(benchmark::State& state, std::vector<double> microseconds, const std::vector<double>& shares)
{
    if (microseconds.empty())
        return;
    state.counters["first_us"] = microseconds.front();
    std::sort(microseconds.begin(), microseconds.end());
    for (double share : shares)
        state.counters["p" + std::to_string(static_cast<int>(share * 100)) + "_us"] = Percentile(microseconds, share);
    state.counters["max_us"] = microseconds.back();
}

// The shown window, its extensions pane and the lamps the benchmark has set, with the handsets'
// extensions found by node.
class ShownLamps {
public:
    ShownLamps() : form_(ShowStarted())
    {
        frame_ = dynamic_cast<TPhoneExtsFrame*>(form_->SwitchboardPane(SWBTABOPTS::kTabDir).frame);
        if (frame_ == nullptr || !form_->IsActive())
            return;
        for (PhoneExt* element : form_->PhoneExts().Elements()) {
            const auto node = static_cast<dvsim::NodeId>(element->GetNodeId());
            if (element->IsHandset() && Site().HandsetNode(node))
                handsets_[node] = element;
        }
        for (const auto& [node, element] : handsets_)
            known_.push_back(node);
        watch_ = std::make_unique<RowPaintWatch>(*frame_->GetCanvas());
    }
    ~ShownLamps() { form_->close(); }
    ShownLamps(const ShownLamps&) = delete;
    ShownLamps& operator=(const ShownLamps&) = delete;

    bool Ready() const { return watch_ != nullptr; }
    TPhoneExtsFrame& Frame() { return *frame_; }
    RowPaintWatch& Watch() { return *watch_; }

    // The node shown in the row, or nothing when the server has no such node.
    std::optional<dvsim::NodeId> NodeOf(const ListRow& row) const
    {
        const auto* element = dynamic_cast<const PhoneExt*>(row.GetElement());
        const auto node = static_cast<dvsim::NodeId>(element->GetNodeId());
        return handsets_.count(node) != 0 ? std::optional<dvsim::NodeId>(node) : std::nullopt;
    }
    // Handsets the server knows, spread evenly over the site: count of them, without the one left out.
    std::vector<dvsim::NodeId> SpreadHandsets(std::size_t count, dvsim::NodeId leftOut) const
    {
        std::vector<dvsim::NodeId> spread;
        for (std::size_t k = 0; k < count && k < known_.size(); ++k) {
            const dvsim::NodeId node = known_[k * known_.size() / count];
            spread.push_back(node != leftOut ? node : known_[(k * known_.size() / count + 1) % known_.size()]);
        }
        return spread;
    }

    // Turns the nodes' lamps over (idle to in use and back) at the server; the lamps wanted.
    std::vector<dvsim::BlfNodeState> TurnOver(const std::vector<dvsim::NodeId>& nodes)
    {
        std::vector<dvsim::BlfNodeState> turned;
        for (dvsim::NodeId node : nodes) {
            auto [held, added] = lamps_.try_emplace(node);
            if (added)
                held->second = *Site().HandsetNode(node);
            held->second.state =
                held->second.state == dvsim::kHandsetInUse ? dvsim::kHandsetIdle : dvsim::kHandsetInUse;
            turned.push_back(held->second);
        }
        Site().SetNodeStates(turned);
        return turned;
    }
    // Every one of the nodes' extensions shows the lamp wanted.
    bool Shown(const std::vector<dvsim::BlfNodeState>& wanted) const
    {
        return std::all_of(wanted.begin(), wanted.end(), [&](const dvsim::BlfNodeState& node) {
            const auto found = handsets_.find(node.nodeId);
            return found != handsets_.end() &&
                   (found->second->GetDisplayState() == PhoneExt::kInUse) == (node.state == dvsim::kHandsetInUse);
        });
    }

    // Sends the nodes' new lamps and waits until they show and the watched row is repainted; the
    // time it took, or nothing when it did not happen.
    std::optional<double> SendAndWait(const std::vector<dvsim::NodeId>& nodes, const ListRow& watched)
    {
        const std::vector<dvsim::BlfNodeState> wanted = TurnOver(nodes);
        watch_->Watch(watched.GetRect());
        const Clock::time_point sent = Clock::now();
        if (!Site().SendNodes(nodes))
            return std::nullopt;
        const bool done = ProcessEventsUntil([&] { return watch_->Painted() && Shown(wanted); }, kPatience);
        const std::chrono::duration<double, std::micro> took = Clock::now() - sent;
        return done ? std::optional<double>(took.count()) : std::nullopt;
    }

private:
    std::unique_ptr<TMainForm> form_;
    TPhoneExtsFrame* frame_ = nullptr;
    std::map<dvsim::NodeId, PhoneExt*> handsets_;
    std::vector<dvsim::NodeId> known_;  // the keys of handsets_, in order
    std::map<dvsim::NodeId, dvsim::BlfNodeState> lamps_;
    std::unique_ptr<RowPaintWatch> watch_;
};

// Sends per iteration what the sending gives for the row in view at the place, and times it.
template <class Sending>
void TimeSends(benchmark::State& state, ShownLamps& lamps, bool spread, Sending sending,
               const std::vector<double>& shares)
{
    std::vector<double> microseconds;
    std::set<dvsim::NodeId> watchedRows;
    int place = 0;
    for (auto _ : state) {
        if (spread)
            ScrollTo(lamps.Frame(), PlaceShare(place++));
        const ListRow* row = VisibleHandsetRow(lamps.Frame());
        const std::optional<dvsim::NodeId> node = row != nullptr ? lamps.NodeOf(*row) : std::nullopt;
        if (!node) {
            state.SkipWithError("the pane shows no handset row the server knows");
            break;
        }
        const std::optional<double> took = lamps.SendAndWait(sending(*node), *row);
        if (!took) {
            state.SkipWithError("the changed lamps were not shown and repainted");
            break;
        }
        state.SetIterationTime(*took / 1e6);
        microseconds.push_back(*took);
        watchedRows.insert(*node);
    }
    CountMicroseconds(state, std::move(microseconds), shares);
    // How far the sends were spread: the different rows watched for their repaint.
    state.counters["rows_watched"] = static_cast<double>(watchedRows.size());
}

void BM_BusyLampDatagramToRepaintedRow(benchmark::State& state)
{
    ShownLamps lamps;
    if (!lamps.Ready()) {
        state.SkipWithError("the main window did not start");
        return;
    }
    TimeSends(state, lamps, false, [](dvsim::NodeId node) { return std::vector<dvsim::NodeId>{node}; },
              {0.10, 0.50, 0.90});
}
BENCHMARK(BM_BusyLampDatagramToRepaintedRow)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_IsolatedDatagramSpreadOverTheList(benchmark::State& state)
{
    ShownLamps lamps;
    if (!lamps.Ready()) {
        state.SkipWithError("the main window did not start");
        return;
    }
    TimeSends(state, lamps, true, [](dvsim::NodeId node) { return std::vector<dvsim::NodeId>{node}; }, {0.50, 0.99});
    state.counters["extensions"] = static_cast<double>(Site().Site().extensions.size());
}
BENCHMARK(BM_IsolatedDatagramSpreadOverTheList)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_NodePacketBurstSpreadOverTheList(benchmark::State& state)
{
    ShownLamps lamps;
    if (!lamps.Ready()) {
        state.SkipWithError("the main window did not start");
        return;
    }
    TimeSends(state, lamps, true,
              [&](dvsim::NodeId inView) {
                  std::vector<dvsim::NodeId> burst = lamps.SpreadHandsets(kRecordsPerPacket - 1, inView);
                  burst.push_back(inView);
                  return burst;
              },
              {0.50, 0.99});
    state.counters["records"] = static_cast<double>(kRecordsPerPacket);
    state.counters["extensions"] = static_cast<double>(Site().Site().extensions.size());
}
BENCHMARK(BM_NodePacketBurstSpreadOverTheList)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
