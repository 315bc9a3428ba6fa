// The main window on a generated site of 5000 extensions (or as many as DORVANE_BENCH_EXTENSIONS
// names: 1000, 5000 and 20000 show how it grows) served by the simulator, logged in once:
// - from a finished login to a populated main window: the window's start-up (the ACD status over
//   RPC, the busy-lamp client, every model filled, the panes that exist built and listing) until
//   the window is shown populated; the close that follows each start is not timed;
// - from one busy-lamp datagram of the simulator's server, changing one extension's lamp, until
//   that extension's row has been repainted in the shown extensions pane;
// - a flood of busy-lamp datagrams (60,000 a second for 10 s, each changing a lamp) into the real
//   listener and the shown window: the process's resident memory growth, and the time from a
//   click posted to the window until it is delivered, meanwhile.
// Runs offscreen.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TLoginForm.h"
#include "pc_clients/dorvane/presentation/frames/TPhoneExtsFrame.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/support/OwnLoopback.h"
#include "tests/support/ScopedDataHome.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/BlfWire.h"
#include "tools/sim/HandsetLamps.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SimServer.h"
#include "tools/sim/SiteGenerator.h"

namespace {

std::size_t SiteExtensions()
{
    bool given = false;
    const int count = qEnvironmentVariableIntValue("DORVANE_BENCH_EXTENSIONS", &given);
    return given && count > 0 ? static_cast<std::size_t>(count) : 5000;
}

using Clock = std::chrono::steady_clock;

// The site, its server, its busy-lamp server and the first user's desk phone, logged in once
// through the login dialog, with the services start-up holds.
class LoggedInSite {
public:
    LoggedInSite()
    {
        const std::string texts = std::string(DORVANE_SOURCE_DIR) + "/pc_clients/common/localization/texts";
        DisplayText::Init(texts.c_str(), "current.lang", "current.subst");
        DisplayText().IsRepositoryValid();
        control_->SetCallback(&callbacks_);
        InitWebClient();
        InitRpcLayer();

        dvsim::SiteShape shape;
        shape.extensions = SiteExtensions();
        shape.users = 50;
        shape.callQueues = 8;
        shape.agentsPerQueue = 10;
        shape.phoneAddress = "127.0.0.2";
        shape.firstPhonePort = 0;
        // The busy-lamp client of each window binds it without reuse, one at a time.
        shape.blfPort = testnet::FreeUdpPort();
        site_ = dvsim::GenerateSite(shape);
        phone_ = std::make_unique<dvsim::PhoneSimulator>(site_.handsets[0]);
        auth_ = std::make_unique<dvsim::PhoneAuth>(dvsim::PhoneAuth::ForHandset(site_, site_.handsets[0]));
        auth_->OnWelcome([this](dvsim::PhoneSession& session) { calls_.Attach(session); });
        phone_->AddBehaviour(auth_->Factory());
        phone_->AddBehaviour(calls_.Factory());
        phone_->Start();
        site_.handsets[0].phonePort = phone_->Port();
        for (int n = 2; n < 250 && !server_; ++n) {
            dvsim::SimServerOptions options;
            options.address = "127.0.9." + std::to_string(n);
            auto server = std::make_unique<dvsim::SimServer>(site_, options);
            try {
                server->Start();
                server_ = std::move(server);
            } catch (const std::system_error&) {
            }
        }
        if (server_) {
            blf_ = std::make_unique<dvsim::BlfServer>(dvsim::IdleNodeStates(site_),
                                                      dvsim::BlfServer::OptionsFor(site_, server_->Address()));
            blf_->Start();
        }
    }

    ~LoggedInSite()
    {
        control_->ClearCallback();
        control_->Disconnect();
        phone_->Stop();
        blf_.reset();
        server_.reset();
        config_->Clear();
        DisplayText::Fini();
    }

    bool Login()
    {
        if (!server_)
            return false;
        const dvsim::User& user = site_.users[0];
        LoginInfo(home_.DataDir()).SaveInfo(user.name, user.password, server_->Address(), "", "", false, "");
        TLoginForm form(nullptr, &callbacks_, true);
        form.show();
        form.findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QString::fromStdString(user.password));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !form.isVisible(); }, 60000) && form.result() == QDialog::Accepted;
    }

    PhoneControlCBMgr& Callbacks() { return callbacks_; }
    const dvsim::Site& Site() const { return site_; }

    // The handset's node as the busy-lamp server holds it at start (idle); nothing for another id.
    std::optional<dvsim::BlfNodeState> HandsetNode(dvsim::NodeId handset) const
    {
        for (const dvsim::BlfNodeState& node : dvsim::IdleNodeStates(site_)) {
            if (node.nodeId == handset)
                return node;
        }
        return std::nullopt;
    }
    // The busy-lamp server holds the node's state from now on ...
    void SetNodeState(const dvsim::BlfNodeState& node) { blf_->SetNodeStates({node}); }
    // ... and sends it in one datagram; false when it could not be sent.
    bool SendNode(dvsim::NodeId node) { return blf_->SendNodes(std::vector<dvsim::NodeId>{node}); }
    // The datagram of the server's that carries the node's state, signed as the server signs it.
    dvsim::Bytes NodeDatagram(const dvsim::BlfNodeState& node) const
    {
        const dvsim::BlfServerOptions options = dvsim::BlfServer::OptionsFor(site_, server_->Address());
        dvsim::BlfSigning signing;
        signing.serverAddress = inet_addr(options.address.c_str());
        signing.siteKey = options.siteKey;
        signing.secure = options.secure;
        return dvsim::MakeNodePackets({node}, 0, signing).front();
    }
    // Sends a datagram made beforehand, as the server would; false when it could not be sent.
    bool SendDatagram(const dvsim::Bytes& datagram) { return blf_->SendRaw(datagram); }

private:
    ScopedDataHome home_;
    ServerConfig config_;
    ACDQueueStatus acdStatus_;
    PhoneControlCBMgr callbacks_;
    PhoneControl control_;
    PhoneCtrlCmdr commander_;
    HistCallsStore history_;
    dvsim::Site site_;
    std::unique_ptr<dvsim::PhoneSimulator> phone_;
    std::unique_ptr<dvsim::PhoneAuth> auth_;
    dvsim::PhoneCalls calls_;
    std::unique_ptr<dvsim::SimServer> server_;
    std::unique_ptr<dvsim::BlfServer> blf_;
};

LoggedInSite* g_site = nullptr;

// Runs the GUI thread's events, waiting for more while there are none, until the condition holds
// or the patience runs out; whether it holds.
template <class Condition>
bool ProcessEventsUntil(Condition condition, std::chrono::milliseconds patience)
{
    // A timer wakes the wait when nothing else comes.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(patience);
    while (!condition() && wake.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return condition();
}

// A main window shown on the site, once its start (the ACD status from the server first) is over.
std::unique_ptr<TMainForm> ShowStarted()
{
    std::unique_ptr<TMainForm> form = CreateMainForm(&g_site->Callbacks(), true);
    form->show();
    ProcessEventsUntil([&] { return !form->IsStarting(); }, std::chrono::seconds(60));
    QApplication::processEvents();
    return form;
}

void BM_LoginToPopulatedMainWindow(benchmark::State& state)
{
    std::size_t extensions = 0;
    for (auto _ : state) {
        std::unique_ptr<TMainForm> form = ShowStarted();
        state.PauseTiming();
        if (!form->IsActive()) {
            state.SkipWithError("the main window did not start");
            break;
        }
        extensions = form->PhoneExts().Elements().size();
        form->close();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(extensions);
}
BENCHMARK(BM_LoginToPopulatedMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// Notes when the canvas it watches is sent a paint event whose rectangle meets the row's.
class RowPaintWatch : public QObject {
public:
    RowPaintWatch(QWidget& canvas, QRect row) : canvas_(&canvas), row_(row) { canvas_->installEventFilter(this); }
    ~RowPaintWatch() override
    {
        if (canvas_)
            canvas_->removeEventFilter(this);
    }

    void Arm() { painted_ = false; }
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
    const QRect row_;
    bool painted_ = false;
};

// The first handset row of the pane that is wholly on screen, or null.
ListRow* VisibleHandsetRow(TPhoneExtsFrame& frame)
{
    const QRegion visible = frame.GetCanvas()->visibleRegion();
    for (int i = 0; i < frame.GetRowCount(); ++i) {
        ListRow& row = frame.GetRow(i);
        const auto* element = dynamic_cast<const PhoneExt*>(row.GetElement());
        if (element != nullptr && element->IsHandset() && visible.contains(row.GetRect()))
            return &row;
    }
    return nullptr;
}

// The time from the send of one busy-lamp datagram that changes one extension's lamp (in use and
// idle by turns, so that every datagram is a change) until the events that followed have repainted
// its row on the canvas: the client's receive thread, its decoding, the window message, the model,
// the pane's row and the paint. Percentiles of the single sends are counters (microseconds).
void BM_BusyLampDatagramToRepaintedRow(benchmark::State& state)
{
    std::unique_ptr<TMainForm> form = ShowStarted();
    auto* frame = dynamic_cast<TPhoneExtsFrame*>(form->SwitchboardPane(SWBTABOPTS::kTabDir).frame);
    ListRow* row = frame != nullptr && form->IsActive() ? VisibleHandsetRow(*frame) : nullptr;
    const auto* element = row != nullptr ? dynamic_cast<const PhoneExt*>(row->GetElement()) : nullptr;
    std::optional<dvsim::BlfNodeState> node;
    if (element != nullptr)
        node = g_site->HandsetNode(static_cast<dvsim::NodeId>(element->GetNodeId()));
    if (!node) {
        form->close();
        state.SkipWithError("the main window shows no handset row");
        return;
    }
    RowPaintWatch watch(*frame->GetCanvas(), row->GetRect());
    std::vector<double> microseconds;
    for (auto _ : state) {
        const bool inUse = node->state != dvsim::kHandsetInUse;
        node->state = inUse ? dvsim::kHandsetInUse : dvsim::kHandsetIdle;
        g_site->SetNodeState(*node);
        watch.Arm();
        const Clock::time_point sent = Clock::now();
        if (!g_site->SendNode(node->nodeId)) {
            state.SkipWithError("the busy-lamp datagram could not be sent");
            break;
        }
        const bool painted = ProcessEventsUntil([&] { return watch.Painted(); }, std::chrono::seconds(10));
        const std::chrono::duration<double> took = Clock::now() - sent;
        if (!painted || (element->GetDisplayState() == PhoneExt::kInUse) != inUse) {
            state.SkipWithError("the row was not repainted with the new lamp");
            break;
        }
        state.SetIterationTime(took.count());
        microseconds.push_back(took.count() * 1e6);
    }
    form->close();
    if (microseconds.empty())
        return;
    std::sort(microseconds.begin(), microseconds.end());
    const auto percentile = [&](double p) {
        return microseconds[static_cast<std::size_t>(p * static_cast<double>(microseconds.size() - 1))];
    };
    state.counters["p10_us"] = percentile(0.10);
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p90_us"] = percentile(0.90);
    state.counters["max_us"] = microseconds.back();
}
BENCHMARK(BM_BusyLampDatagramToRepaintedRow)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// The process's resident memory in kB (VmRSS); 0 when it cannot be read.
std::int64_t ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            std::int64_t kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

// Notes when the posted click reaches the widget it was posted to.
class ClickWatch : public QObject {
public:
    explicit ClickWatch(QWidget& target) : target_(&target) { target_->installEventFilter(this); }
    ~ClickWatch() override
    {
        if (target_)
            target_->removeEventFilter(this);
    }

    // Posts a press and a release to the middle of the widget, as the window system queues a click.
    void Post()
    {
        delivered_ = false;
        const QPointF middle = QRectF(target_->rect()).center();
        const QPointF global = target_->mapToGlobal(middle);
        QCoreApplication::postEvent(target_, new QMouseEvent(QEvent::MouseButtonPress, middle, global, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(target_, new QMouseEvent(QEvent::MouseButtonRelease, middle, global,
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    bool Delivered() const { return delivered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == target_ && event->type() == QEvent::MouseButtonRelease)
            delivered_ = true;
        return false;
    }

private:
    QPointer<QWidget> target_;
    bool delivered_ = false;
};

// 60,000 signed datagrams a second from the server's address for 10 s, each one changing one of
// the site's handset lamps (in use and idle by turns), into the shown window's real listener.
// Meanwhile a click is posted to the window every 50 ms and timed until it is delivered. The
// counters: the resident memory before and its growth by the flood's end (bytes), the datagrams
// sent, and the click delivery percentiles (milliseconds).
void BM_BusyLampFloodAgainstTheShownWindow(benchmark::State& state)
{
    constexpr int kPerSecond = 60000;
    constexpr auto kFlood = std::chrono::seconds(10);
    constexpr auto kClickEvery = std::chrono::milliseconds(50);
    for (auto _ : state) {
        std::unique_ptr<TMainForm> form = ShowStarted();
        if (!form->IsActive()) {
            state.SkipWithError("the main window did not start");
            return;
        }
        // Signed beforehand, so that the sender keeps the pace: each lamp in use, then idle.
        std::vector<dvsim::Bytes> datagrams;
        for (const dvsim::Handset& handset : g_site->Site().handsets) {
            if (auto node = g_site->HandsetNode(handset.nodeId)) {
                node->state = dvsim::kHandsetInUse;
                datagrams.push_back(g_site->NodeDatagram(*node));
                node->state = dvsim::kHandsetIdle;
                datagrams.push_back(g_site->NodeDatagram(*node));
            }
            if (datagrams.size() == 400)
                break;
        }
        ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(500));
        const std::int64_t before = ResidentKb();
        std::atomic<bool> flooding{true};
        std::atomic<std::int64_t> sent{0};
        std::thread flood([&] {
            const Clock::time_point start = Clock::now();
            std::size_t next = 0;
            for (Clock::time_point tick = start; Clock::now() - start < kFlood; tick += std::chrono::milliseconds(1)) {
                for (int i = 0; i < kPerSecond / 1000; ++i) {
                    if (g_site->SendDatagram(datagrams[next++ % datagrams.size()]))
                        ++sent;
                }
                std::this_thread::sleep_until(tick + std::chrono::milliseconds(1));
            }
            flooding = false;
        });
        ClickWatch click(*form->statusBar());
        std::vector<double> clickMs;
        while (flooding) {
            const Clock::time_point posted = Clock::now();
            click.Post();
            ProcessEventsUntil([&] { return click.Delivered(); }, std::chrono::seconds(30));
            clickMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
            ProcessEventsUntil([] { return false; }, kClickEvery);
        }
        flood.join();
        const std::int64_t after = ResidentKb();
        form->close();
        form.reset();
        std::sort(clickMs.begin(), clickMs.end());
        const auto percentile = [&](double p) {
            return clickMs.empty() ? 0.0 : clickMs[static_cast<std::size_t>(p * static_cast<double>(clickMs.size() - 1))];
        };
        const auto bytes = [](std::int64_t kb) {
            return benchmark::Counter(static_cast<double>(kb) * 1024.0, benchmark::Counter::kDefaults,
                                      benchmark::Counter::kIs1024);
        };
        state.counters["rss_before"] = bytes(before);
        state.counters["rss_growth"] = bytes(after - before);
        state.counters["datagrams"] = static_cast<double>(sent.load());
        state.counters["click_p50_ms"] = percentile(0.50);
        state.counters["click_p90_ms"] = percentile(0.90);
        state.counters["click_max_ms"] = clickMs.empty() ? 0.0 : clickMs.back();
    }
}
BENCHMARK(BM_BusyLampFloodAgainstTheShownWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LoggedInSite site;
    if (!site.Login()) {
        std::fprintf(stderr, "login to the simulated site failed\n");
        return 1;
    }
    g_site = &site;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
