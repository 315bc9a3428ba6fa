/*
 * Streams RTP packets carrying a µ-law coded tone over a connected UDP socket, on a thread of its
 * own. Start checks the addresses, binds and connects the socket, resets the shared state and
 * hands the socket to Run. Run builds each packet's header and payload, sends it, counts the
 * packets that went out in full, and waits until the next slot or a stop. One mutex and condition
 * variable guard stopping_ and sent_: Stop wakes Run through them, and each counted packet wakes
 * WaitForPackets.
 */
#include "tools/sim/RtpStreamer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "tools/sim/SimLog.h"

namespace dvsim {

namespace {

// At 8000 samples a second, a 400 Hz cycle is 20 samples long, so a 160-sample packet holds
// exactly eight cycles.
constexpr double kToneHz = 400.0;
constexpr double kToneAmplitude = 8000.0;
constexpr double kSampleRate = 8000.0;

// G.711 µ-law of one linear sample (the simulator keeps its own coder).
std::uint8_t MuLaw(int sample)
{
    // The magnitude is clipped and then biased, so its highest set bit is between bit 7 and bit
    // 14. The loop finds that bit, giving an exponent from 7 down to 0, and the four bits below it
    // form the mantissa. Example: a sample of 0 gives magnitude 132, exponent 0 and mantissa 0,
    // and the inverted byte is 0xFF.
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    const int sign = sample < 0 ? 0x80 : 0;
    int magnitude = std::min(sample < 0 ? -sample : sample, kClip) + kBias;
    int exponent = 7;
    for (int mask = 0x4000; (magnitude & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

// inet_pton returns 1 only for text it reads as IPv4, so any other result is a refusal.
bool ParseAddress(const std::string& text, in_addr& out) { return inet_pton(AF_INET, text.c_str(), &out) == 1; }

// Writes in network byte order, high byte first.
void PutBig16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = static_cast<std::uint8_t>(v >> 8);
    at[1] = static_cast<std::uint8_t>(v);
}

void PutBig32(std::uint8_t* at, std::uint32_t v)
{
    PutBig16(at, static_cast<std::uint16_t>(v >> 16));
    PutBig16(at + 2, static_cast<std::uint16_t>(v));
}

}  // namespace

RtpStreamer::RtpStreamer(std::string destinationAddress, std::uint16_t destinationPort, RtpStreamOptions options)
    : destinationAddress_(std::move(destinationAddress)),
      destinationPort_(destinationPort),
      options_(std::move(options))
{
    // A random SSRC is forced odd so that it can never be 0, the value that asks for a random one.
    ssrc_ = options_.ssrc != 0 ? options_.ssrc : std::random_device{}() | 1u;
}

RtpStreamer::~RtpStreamer() { Stop(); }

bool RtpStreamer::Start()
{
    // Stop runs first, so a second Start joins the running thread before a new one replaces it.
    // Assigning to a still-joinable std::thread would terminate the program.
    Stop();
    in_addr destination{};
    in_addr source{};
    source.s_addr = htonl(INADDR_ANY);
    if (!ParseAddress(destinationAddress_, destination))
        return false;
    if (!options_.sourceAddress.empty() && !ParseAddress(options_.sourceAddress, source))
        return false;

    // On any failure below, the function returns before a thread exists, and the socket goes out
    // of scope with it.
    UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket.Valid())
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr = source;
    // Port 0 in local lets the system choose the source port. The address is the phone's, or any
    // address when none is given.
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return false;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr = destination;
    remote.sin_port = htons(destinationPort_);
    // Connecting fixes the destination, so Run can call send without an address.
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
        return false;

    {
        std::lock_guard lock(mutex_);
        // These are reset under the lock before the thread starts, so the new stream counts from
        // zero and is not stopped at once by the flag an earlier Stop left set.
        stopping_ = false;
        sent_ = 0;
    }
    SimLog("rtp: streaming to %s:%u\n", destinationAddress_.c_str(), static_cast<unsigned>(destinationPort_));
    // The lambda is mutable so the captured socket can be moved into Run, which owns it for the
    // life of the stream.
    thread_ = std::thread([this, s = std::move(socket)]() mutable { Run(std::move(s)); });
    return true;
}

void RtpStreamer::Stop()
{
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the mutex, so Run cannot miss it between testing its predicate and
        // starting to wait. Stop does nothing harmful when no thread is running.
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::uint64_t RtpStreamer::PacketsSent() const
{
    std::lock_guard lock(mutex_);
    return sent_;
}

bool RtpStreamer::WaitForPackets(std::uint64_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // This wakes on every counted packet and on Stop. It returns false when the count is not
    // reached within the timeout, and true at once for a count of 0 or for one already passed.
    return changed_.wait_for(lock, timeout, [&] { return sent_ >= count; });
}

void RtpStreamer::TonePayload(std::uint64_t packetIndex, std::uint8_t* out)
{
    for (std::size_t i = 0; i < kSamplesPerPacket; ++i) {
        // The sample number carries on across packets, so the tone runs on without a break from
        // one packet to the next.
        const double n = static_cast<double>(packetIndex * kSamplesPerPacket + i);
        out[i] = MuLaw(static_cast<int>(
            std::lround(kToneAmplitude * std::sin(2.0 * std::numbers::pi * kToneHz * n / kSampleRate))));
    }
}

void RtpStreamer::Run(UniqueFd socket)
{
    std::mt19937 random(std::random_device{}());
    // The starting sequence number and timestamp are random, and both wrap as unsigned values.
    auto sequence = static_cast<std::uint16_t>(random());
    auto timestamp = static_cast<std::uint32_t>(random());
    std::array<std::uint8_t, kHeaderBytes + kSamplesPerPacket> packet{};
    auto next = std::chrono::steady_clock::now();
    for (std::uint64_t index = 0;; ++index) {
        packet[0] = 0x80;  // version 2, no padding, extension or CSRCs
        packet[1] = static_cast<std::uint8_t>((index == 0 ? 0x80 : 0x00) | kPayloadType);  // marker on the first
        PutBig16(&packet[2], sequence++);
        PutBig32(&packet[4], timestamp);
        PutBig32(&packet[8], ssrc_);
        TonePayload(index, &packet[kHeaderBytes]);
        // The timestamp moves one unit per sample, so each packet advances it by 160.
        timestamp += kSamplesPerPacket;
        // A refused send (nobody listening yet) is not fatal: a phone keeps streaming.
        const bool sent =
            ::send(socket.Get(), packet.data(), packet.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(packet.size());

        std::unique_lock lock(mutex_);
        // Only full sends are counted. A failed send still uses up a sequence number and a
        // timestamp step.
        if (sent)
            ++sent_;
        changed_.notify_all();
        // Paced from a fixed start, so the stream keeps its rate however long a send took.
        next += options_.interval;
        // wait_until returns true only when stopping_ is set; on timeout it returns false and the
        // loop sends the next packet. If sending fell behind, next is already in the past, so
        // packets go out at once until the schedule catches up.
        if (changed_.wait_until(lock, next, [this] { return stopping_; }))
            break;
    }
    SimLog("rtp: stream to %s:%u stopped\n", destinationAddress_.c_str(), static_cast<unsigned>(destinationPort_));
}

}  // namespace dvsim
