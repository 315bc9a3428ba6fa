// Full secure node packets (1492 bytes, 123 records) from the socket to the reports the
// busy-lamp client hands its callback, with 5000 and with 20000 registered nodes spread over the
// 16-bit id range, beside the floor: the receive, OpenSSL's MD5 over what the authenticator
// covers and one copy of the packet. Both sides receive real datagrams on loopback.
//
// Each iteration queues a batch while the timing is paused (the client's listener thread is held
// in the report that completed the previous batch meanwhile), then lets the batch be received
// and handled. Process CPU time is measured, so the listener thread's work is what counts.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <arpa/inet.h>
#include <openssl/md5.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "bench/hotpaths/HotPathRows.h"
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
#include "platform/Socket.h"
#include "tests/support/ScopedDataHome.h"
#include "tools/sim/BlfWire.h"

namespace {

// Datagrams per iteration: few enough for the receive buffer, enough to spread the hand-over.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kRecordsPerPacket = 123;
constexpr std::size_t kPacketLength = 1492;
constexpr std::size_t kHeaderLength = 16;
constexpr const char* kServer = "127.0.0.71";
constexpr const char* kFloorReceiver = "127.0.0.72";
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

// Full node packets that walk the registered ids round and round; each visit flips a node's
// state between 1 and 2, so every record is a change to report. Made while the timing is paused.
class NodePacketStream {
public:
    explicit NodePacketStream(std::vector<std::uint16_t> ids) : ids_(std::move(ids)), signing_(Signing()) {}

    dvsim::Bytes Next()
    {
        std::vector<dvsim::BlfNodeState> nodes(kRecordsPerPacket);
        for (dvsim::BlfNodeState& node : nodes) {
            node.nodeId = ids_[cursor_ % ids_.size()];
            node.state = static_cast<std::uint8_t>(1 + (cursor_ / ids_.size()) % 2);
            node.tlvs = {dvsim::TextTlv(1, std::to_string(10000 + node.nodeId))};
            ++cursor_;
        }
        return dvsim::MakeNodePackets(nodes, 0, signing_).front();
    }

private:
    std::vector<std::uint16_t> ids_;
    dvsim::BlfSigning signing_;
    std::size_t cursor_ = 0;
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
        const dvsim::Bytes packet = stream.Next();
        if (packet.size() != kPacketLength || !platform::SendTo(sender, packet, to))
            return false;
    }
    return true;
}

void CountPackets(benchmark::State& state)
{
    state.counters["per_packet"] = benchmark::Counter(
        kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Counts the node reports and lets them go, as a receiver that has taken them over would in the
// end; freed at once, their memory serves the next packet. The report that completes a batch
// holds the listener thread until the next batch has been queued, so no datagram is handled
// while the timing is paused.
class BatchCallback : public BLFNCListenerCallback {
public:
    void UpdateBLFNodes(std::vector<BLFNodeInfo> nodes) override
    {
        benchmark::DoNotOptimize(nodes.data());
        std::unique_lock lock(mutex_);
        if (++count_ < expected_)
            return;
        complete_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !complete_ || finished_; });
    }
    void UpdateBLFCalls(std::vector<BLFCallInfo>) override {}
    void UpdateBLFUserInfos(std::vector<BLFDecUserInfo>) override {}

    // Lets the held thread go on to a batch of the given number of reports.
    void Expect(std::size_t reports)
    {
        std::lock_guard lock(mutex_);
        count_ = 0;
        expected_ = reports;
        complete_ = false;
        changed_.notify_all();
    }
    // False when the batch did not complete within a generous limit (a datagram lost).
    bool WaitForBatch()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return complete_; });
    }
    // Holds nobody any more, so the client can be destroyed.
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

void ClientHandlesPackets(benchmark::State& state, std::size_t registered)
{
    ScopedDataHome home;
    BatchCallback callback;
    const std::vector<std::uint16_t> ids = SpreadIds(registered);
    {
        BLFNCListener client(kServer, 0, true, ClientKey(), &callback, false);
        for (std::uint16_t id : ids)
            client.AddNode(id);
        NodePacketStream stream(ids);
        const platform::Socket sender = BoundSocket(kServer);
        const sockaddr_in to = platform::MakeAddress(inet_addr(kServer), client.GetPort());
        // One report first, so that the listener thread is held before the first batch.
        if (!platform::SendTo(sender, stream.Next(), to) || !callback.WaitForBatch())
            state.SkipWithError("the client did not report the first packet");
        for (auto _ : state) {
            state.PauseTiming();
            const bool sent = SendBatch(stream, sender, to);
            state.ResumeTiming();
            if (!sent) {
                state.SkipWithError("send failed");
                break;
            }
            callback.Expect(kBatch);
            if (!callback.WaitForBatch()) {
                state.SkipWithError("a packet went unreported");
                break;
            }
        }
        callback.Finish();
    }
    CountPackets(state);
}

void ReceiveDigestCopy(benchmark::State& state)
{
    const platform::Socket receiver = BoundSocket(kFloorReceiver);
    const platform::Socket sender = BoundSocket(kServer);
    const sockaddr_in to = platform::MakeAddress(inet_addr(kFloorReceiver), PortOf(receiver));
    NodePacketStream stream(SpreadIds(5000));
    std::array<std::uint8_t, 1500> buffer;
    std::array<std::uint8_t, 1500> copy;
    for (auto _ : state) {
        state.PauseTiming();
        const bool sent = SendBatch(stream, sender, to);
        state.ResumeTiming();
        if (!sent) {
            state.SkipWithError("send failed");
            break;
        }
        for (std::size_t k = 0; k < kBatch; ++k) {
            platform::Datagram datagram;
            if (platform::ReceiveFrom(receiver, buffer, datagram) != platform::ReceiveStatus::kDatagram) {
                state.SkipWithError("a packet went missing");
                return;
            }
            const std::size_t covered = datagram.length - 12;
            unsigned char digest[MD5_DIGEST_LENGTH];
            MD5_CTX md5;
            MD5_Init(&md5);
            MD5_Update(&md5, buffer.data() + 12, covered);
            MD5_Update(&md5, builtin::kBlfAuthConstant.data(), builtin::kBlfAuthConstant.size());
            MD5_Update(&md5, kKey.data(), kKey.size());
            MD5_Final(digest, &md5);
            std::copy_n(buffer.begin(), datagram.length, copy.begin());
            benchmark::DoNotOptimize(digest);
            benchmark::DoNotOptimize(copy.data());
        }
        benchmark::ClobberMemory();
    }
    CountPackets(state);
}

}  // namespace

void RegisterBlfRows(std::vector<HotPathRow>& rows)
{
    static_assert(kHeaderLength + kRecordsPerPacket * 12 == kPacketLength);
    const std::string floor = "blf/packet_x64/floor:recv_md5_copy";
    benchmark::RegisterBenchmark(floor.c_str(), ReceiveDigestCopy)->MeasureProcessCPUTime();
    for (std::size_t registered : {std::size_t{5000}, std::size_t{20000}}) {
        const std::string now = "blf/packet_x64/" + std::to_string(registered) + "_nodes/now:recv_to_reports";
        benchmark::RegisterBenchmark(now.c_str(), ClientHandlesPackets, registered)->MeasureProcessCPUTime();
        rows.push_back({now + "/process_time", floor + "/process_time", 1.5});
    }
}
