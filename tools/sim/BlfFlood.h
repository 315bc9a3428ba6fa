#pragma once
// A busy-lamp flood from the simulated server: the site's handset lamps in use and idle by turns,
// so that every datagram is a change, signed as the server signs them and sent from its socket
// at a steady rate on a thread of its own until stopped. The datagrams are made beforehand, so
// that the sender keeps the pace.
//
// Threads: construct, Stop and destroy on one thread; Sent on any.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "tools/sim/BlfWire.h"
#include "tools/sim/SiteModel.h"

namespace dvsim {

class BlfServer;

class BlfFlood {
public:
    // Starts at once. The server must outlive the flood.
    BlfFlood(BlfServer& server, const Site& site, int perSecond);
    ~BlfFlood() { Stop(); }
    BlfFlood(const BlfFlood&) = delete;
    BlfFlood& operator=(const BlfFlood&) = delete;

    void Stop();
    // The datagrams sent so far.
    std::int64_t Sent() const { return sent_; }

private:
    void Run(BlfServer& server, int perSecond);

    std::vector<Bytes> datagrams_;
    std::atomic<bool> flooding_{true};
    std::atomic<std::int64_t> sent_{0};
    std::thread thread_;
};

}  // namespace dvsim
