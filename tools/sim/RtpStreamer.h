#pragma once
// The simulated desk phone's call audio: RTP with PCMU (payload type 0), 160 bytes of a tone
// every 20 ms, sent from the phone's address to the recorder address and port of a
// start-recording command until the recording stops. (A command that names 0.0.0.0 means the
// PC the phone is linked to; the desk phone resolves that before it starts a streamer.)
//
// Threads: construct, Start, Stop and destroy on one thread; the packets go out on the
// streamer's own thread. PacketsSent and WaitForPackets may be called from any thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "tools/sim/UniqueFd.h"

namespace dvsim {

struct RtpStreamOptions {
    std::string sourceAddress;  // the phone's address to send from; empty lets the system choose
    std::uint32_t ssrc = 0;     // 0: a random one
    std::chrono::milliseconds interval{20};
};

class RtpStreamer {
public:
    static constexpr std::uint8_t kPayloadType = 0;
    static constexpr std::size_t kSamplesPerPacket = 160;
    static constexpr std::size_t kHeaderBytes = 12;

    RtpStreamer(std::string destinationAddress, std::uint16_t destinationPort, RtpStreamOptions options = {});
    ~RtpStreamer();
    RtpStreamer(const RtpStreamer&) = delete;
    RtpStreamer& operator=(const RtpStreamer&) = delete;

    // Opens the socket and starts sending. False (nothing started) for an address that is not
    // dotted IPv4 or a socket that cannot be made or bound. A second Start restarts the stream.
    bool Start();
    // Waits for the thread: no packet goes out after Stop returns.
    void Stop();

    std::uint32_t Ssrc() const { return ssrc_; }
    std::uint64_t PacketsSent() const;
    bool WaitForPackets(std::uint64_t count, std::chrono::milliseconds timeout) const;

    // The payload of the packet with that index in the stream: a 400 Hz tone, µ-law coded.
    static void TonePayload(std::uint64_t packetIndex, std::uint8_t* out);

private:
    void Run(UniqueFd socket);

    std::string destinationAddress_;
    std::uint16_t destinationPort_;
    RtpStreamOptions options_;
    std::uint32_t ssrc_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::uint64_t sent_ = 0;
    std::thread thread_;
};

}  // namespace dvsim
