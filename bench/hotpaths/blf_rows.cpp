// Full secure node packets (1492 bytes, 123 records) from the socket to the reports the
// busy-lamp client hands its callback, with 5000 and with 20000 registered nodes spread over the
// 16-bit id range, beside the floor: the receive, OpenSSL's MD5 over what the authenticator
// covers and one copy of the packet. Both sides receive real datagrams on loopback. At 20000
// nodes also with the server on another subnet than the client's: then every node packet also
// goes to the query sender, which notes when the next query is due (its timer, a real one on its
// own thread, is re-armed only now and then).
//
// Each iteration queues a batch while the timing is paused, then lets a thread of its own receive
// and handle it: the client's listener thread, or for the floor a thread in its place, each held
// at the end of the previous batch meanwhile. Process CPU time is measured, so that thread's
// work is what counts, hand-over and all, on both sides alike.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <arpa/inet.h>
#include <openssl/md5.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/hotpaths/HotPathRows.h"
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/dorvane/blf/BLFListener.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
#include "pc_clients/dorvane/blf/BLFQueryEnvironment.h"
#include "platform/Socket.h"
#include "tests/support/ScopedDataHome.h"
#include "tools/sim/BlfWire.h"

namespace {

// Datagrams per iteration: few enough for the receive buffer, enough to spread the hand-over.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kRecordsPerPacket = 123;
constexpr std::size_t kPacketLength = 1492;
constexpr std::size_t kHeaderLength = 16;
// The authenticator covers the packet from this byte on.
constexpr std::size_t kAuthenticatedFrom = 12;
constexpr const char* kServer = "127.0.0.71";
constexpr const char* kFloorReceiver = "127.0.0.72";
// The client's own address when the server is to be on another subnet: a host route of its own.
constexpr const char* kOwnOnOtherSubnet = "127.0.0.73";
constexpr dvsim::Key8 kKey = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

dvsim::BlfSigning Signing()
{
    dvsim::BlfSigning signing;
    signing.serverAddress = inet_addr(kServer);
    signing.siteKey = kKey;
    return signing;
}

SiteKey ClientKey()
{
    SiteKey key;
    key.SetKey(kKey.data(), kKey.size());
    return key;
}

// Registered ids spread evenly over the 16-bit range.
std::vector<std::uint16_t> SpreadIds(std::size_t count)
{
    std::vector<std::uint16_t> ids(count);
    for (std::size_t k = 0; k < count; ++k)
        ids[k] = static_cast<std::uint16_t>(k * 65536 / count);
    return ids;
}

// Full node packets that walk the registered ids round and round, made before the timing
// starts. Each round sets every node's state, 1 and 2 in turn, so every record of a registered
// node is a change to report. The last packet of a round is filled up with records of ids that
// are not registered (each one above a registered id), as a server's packet may hold.
class NodePacketStream {
public:
    explicit NodePacketStream(const std::vector<std::uint16_t>& ids)
    {
        const dvsim::BlfSigning signing = Signing();
        for (std::uint8_t state : {std::uint8_t{1}, std::uint8_t{2}}) {
            for (std::size_t first = 0; first < ids.size(); first += kRecordsPerPacket) {
                std::vector<dvsim::BlfNodeState> nodes(kRecordsPerPacket);
                for (std::size_t k = 0; k < kRecordsPerPacket; ++k) {
                    const bool registered = first + k < ids.size();
                    const std::uint16_t id = registered ? ids[first + k] : static_cast<std::uint16_t>(ids[k] + 1);
                    nodes[k].nodeId = id;
                    nodes[k].state = state;
                    nodes[k].tlvs = {dvsim::TextTlv(1, std::to_string(10000 + id))};
                }
                packets_.push_back(dvsim::MakeNodePackets(nodes, 0, signing).front());
            }
        }
    }

    const dvsim::Bytes& Next() { return packets_[next_++ % packets_.size()]; }

private:
    std::vector<dvsim::Bytes> packets_;
    std::size_t next_ = 0;
};

platform::Socket BoundSocket(const char* address)
{
    platform::Socket socket = platform::OpenUdpSocket();
    platform::Bind(socket, platform::MakeAddress(inet_addr(address), 0));
    return socket;
}

std::uint16_t PortOf(const platform::Socket& socket)
{
    sockaddr_in bound{};
    platform::LocalAddress(socket, bound);
    return ntohs(bound.sin_port);
}

// Sends a batch of packets to the address; the caller pauses the timing. False when a packet is
// not full-sized or a send fails.
bool SendBatch(NodePacketStream& stream, const platform::Socket& sender, const sockaddr_in& to)
{
    for (std::size_t k = 0; k < kBatch; ++k) {
        const dvsim::Bytes& packet = stream.Next();
        if (packet.size() != kPacketLength || !platform::SendTo(sender, packet, to))
            return false;
    }
    return true;
}

void CountPackets(benchmark::State& state)
{
    state.counters["per_packet"] =
        benchmark::Counter(kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Hands batches from the benchmark's thread to a worker thread. The worker's arrival that
// completes a batch holds it until the next batch has been queued, so nothing is handled while
// the timing is paused.
class BatchGate {
public:
    // Worker: one item done. False once the benchmark has finished.
    bool Arrive()
    {
        std::unique_lock lock(mutex_);
        if (++count_ < expected_)
            return !finished_;
        complete_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !complete_ || finished_; });
        return !finished_;
    }
    // Lets the held worker go on to a batch of the given number of items.
    void Expect(std::size_t items)
    {
        std::lock_guard lock(mutex_);
        count_ = 0;
        expected_ = items;
        complete_ = false;
        changed_.notify_all();
    }
    // False when the batch did not complete within a generous limit (a datagram lost).
    bool WaitForBatch()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return complete_; });
    }
    // Holds the worker no more.
    void Finish()
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t count_ = 0;
    std::size_t expected_ = 1;
    bool complete_ = false;
    bool finished_ = false;
};

// Runs the batches: one datagram first, so that the worker is held before the first batch is
// queued, then a batch per iteration.
void RunBatches(benchmark::State& state, BatchGate& gate, NodePacketStream& stream, const platform::Socket& sender,
                const sockaddr_in& to)
{
    if (!platform::SendTo(sender, stream.Next(), to) || !gate.WaitForBatch()) {
        state.SkipWithError("the first packet was not handled");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool sent = SendBatch(stream, sender, to);
        state.ResumeTiming();
        if (!sent) {
            state.SkipWithError("send failed");
            break;
        }
        gate.Expect(kBatch);
        if (!gate.WaitForBatch()) {
            state.SkipWithError("a packet went unhandled");
            break;
        }
    }
    gate.Finish();
    CountPackets(state);
}

// The node reports arrive on the client's listener thread and are let go, as a receiver that
// has taken them over would in the end.
class CountingCallback : public BLFNCListenerCallback {
public:
    explicit CountingCallback(BatchGate& gate) : gate_(gate) {}
    void UpdateBLFNodes(std::vector<BLFNodeInfo> nodes) override
    {
        benchmark::DoNotOptimize(nodes.data());
        gate_.Arrive();
    }
    void UpdateBLFCalls(std::vector<BLFCallInfo>) override {}
    void UpdateBLFUserInfos(std::vector<BLFDecUserInfo>) override {}

private:
    BatchGate& gate_;
};

// The real clock, draw and timers, with an own address whose subnet is itself alone, so that the
// server is on another subnet and the query sender works.
class OtherSubnetEnvironment : public BLFQueryEnvironment {
public:
    std::int64_t BootSeconds() override { return real_->BootSeconds(); }
    std::int64_t BootMs() override { return real_->BootMs(); }
    int DrawZeroToNine() override { return real_->DrawZeroToNine(); }
    bool FindOwnAddress(std::uint32_t, std::uint32_t& ownAddress, std::uint32_t& netmask) override
    {
        ownAddress = inet_addr(kOwnOnOtherSubnet);
        netmask = 0xFFFFFFFF;
        return true;
    }
    std::unique_ptr<BLFOneShotTimer> MakeTimer(TimerAction* action, const char* threadName) override
    {
        return real_->MakeTimer(action, threadName);
    }

private:
    std::unique_ptr<BLFQueryEnvironment> real_ = BLFQueryEnvironment::MakeDefault();
};

enum class ServerPlace { kOwnSubnet, kOtherSubnet };

void ClientHandlesPackets(benchmark::State& state, std::size_t registered, ServerPlace place)
{
    ScopedDataHome home;
    BatchGate gate;
    CountingCallback callback(gate);
    const std::vector<std::uint16_t> ids = SpreadIds(registered);
    BLFNCListenerOptions options;
    if (place == ServerPlace::kOtherSubnet)
        options.makeEnvironment = [] { return std::make_unique<OtherSubnetEnvironment>(); };
    BLFNCListener client(kServer, 0, true, ClientKey(), &callback, false, options);
    for (std::uint16_t id : ids)
        client.AddNode(id);
    NodePacketStream stream(ids);
    const platform::Socket sender = BoundSocket(kServer);
    RunBatches(state, gate, stream, sender, platform::MakeAddress(inet_addr(kServer), client.GetPort()));
}

// What the floor does with each datagram: digests what the authenticator covers and copies it
// once. False when it is too short to be a packet.
bool DigestAndCopy(const std::uint8_t* datagram, std::size_t length, std::array<std::uint8_t, 1500>& copy)
{
    if (length < kHeaderLength)
        return false;
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5_CTX md5;
    MD5_Init(&md5);
    MD5_Update(&md5, datagram + kAuthenticatedFrom, length - kAuthenticatedFrom);
    MD5_Update(&md5, builtin::kBlfAuthConstant.data(), builtin::kBlfAuthConstant.size());
    MD5_Update(&md5, kKey.data(), kKey.size());
    MD5_Final(digest, &md5);
    std::copy_n(datagram, length, copy.begin());
    benchmark::DoNotOptimize(digest);
    benchmark::DoNotOptimize(copy.data());
    return true;
}

void WaitReadable(const platform::Socket& receiver)
{
    pollfd readable{receiver.Fd(), POLLIN, 0};
    poll(&readable, 1, -1);
}

// The floor's worker, in the listener's place: receives one datagram per call, digests and copies
// each.
void ReceiveDigestCopyEach(const platform::Socket& receiver, BatchGate& gate)
{
    std::array<std::uint8_t, 1500> buffer;
    std::array<std::uint8_t, 1500> copy;
    for (;;) {
        platform::Datagram datagram;
        const platform::ReceiveStatus status = platform::ReceiveFrom(receiver, buffer, datagram);
        if (status == platform::ReceiveStatus::kNothing) {
            WaitReadable(receiver);
            continue;
        }
        if (status == platform::ReceiveStatus::kFailed || !DigestAndCopy(buffer.data(), datagram.length, copy) ||
            !gate.Arrive())
            return;
    }
}

// The same, receiving as many datagrams per call as the listener does: the reference that shows
// what the listener's own work costs beyond its receive.
void ReceiveBatchesDigestCopyEach(const platform::Socket& receiver, BatchGate& gate)
{
    std::array<std::array<std::uint8_t, 1500>, BLFListener::kReceiveBatch> buffers;
    std::array<platform::ReceiveSlot, BLFListener::kReceiveBatch> slots;
    for (std::size_t k = 0; k < slots.size(); ++k)
        slots[k].buffer = buffers[k];
    std::array<std::uint8_t, 1500> copy;
    for (;;) {
        const int received = platform::ReceiveBatch(receiver, slots);
        if (received < 0)
            return;
        for (std::size_t k = 0; k < static_cast<std::size_t>(received); ++k) {
            if (!DigestAndCopy(buffers[k].data(), slots[k].datagram.length, copy) || !gate.Arrive())
                return;
        }
        if (received < static_cast<int>(slots.size()))
            WaitReadable(receiver);
    }
}

template <void (*Worker)(const platform::Socket&, BatchGate&)>
void ReceiveDigestCopy(benchmark::State& state)
{
    const platform::Socket receiver = BoundSocket(kFloorReceiver);
    const platform::Socket sender = BoundSocket(kServer);
    BatchGate gate;
    std::thread worker(Worker, std::cref(receiver), std::ref(gate));
    NodePacketStream stream(SpreadIds(5000));
    RunBatches(state, gate, stream, sender, platform::MakeAddress(inet_addr(kFloorReceiver), PortOf(receiver)));
    worker.join();
}

}  // namespace

void RegisterBlfRows(std::vector<HotPathRow>& rows)
{
    static_assert(kHeaderLength + kRecordsPerPacket * 12 == kPacketLength);
    const std::string floor = "blf/packet_x64/floor:recv_md5_copy";
    const std::string batchedFloor = "blf/packet_x64/reference:recv_batches_md5_copy";
    benchmark::RegisterBenchmark(floor.c_str(), ReceiveDigestCopy<ReceiveDigestCopyEach>)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark(batchedFloor.c_str(), ReceiveDigestCopy<ReceiveBatchesDigestCopyEach>)
        ->MeasureProcessCPUTime();
    const auto addRow = [&](std::size_t registered, ServerPlace place, const std::string& name) {
        const std::string now = "blf/packet_x64/" + std::to_string(registered) + "_nodes/" + name;
        benchmark::RegisterBenchmark(now.c_str(), ClientHandlesPackets, registered, place)->MeasureProcessCPUTime();
        rows.push_back({now + "/process_time", floor + "/process_time", 1.5});
        rows.push_back({now + "/process_time", batchedFloor + "/process_time", 0});
    };
    for (std::size_t registered : {std::size_t{5000}, std::size_t{20000}})
        addRow(registered, ServerPlace::kOwnSubnet, "now:recv_to_reports");
    addRow(20000, ServerPlace::kOtherSubnet, "now:recv_to_reports_other_subnet");
}
