#pragma once
// The simulated phone-system server, started in-process by a test or by dorvane-sim: the
// configuration download on the plain port (local mode) and on the RPC port (remote mode), and
// RPC on the RPC port. It serves one site, obeys its fault switches and records every request.
//
// Threads: construct, Start, Stop and destroy on one thread. The site, fault and record
// accessors may be used from any thread while it runs.
#include "tools/sim/ConfigService.h"
#include "tools/sim/Faults.h"
#include "tools/sim/HttpServer.h"
#include "tools/sim/RequestLog.h"
#include "tools/sim/RpcService.h"
#include "tools/sim/SimSecrets.h"
#include "tools/sim/SiteStore.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dvsim {

struct SimServerOptions {
    std::string address = "127.0.0.2";  // a loopback address other than 127.0.0.1
    std::uint16_t httpPort = 80;        // local-mode download; 0 lets the system choose
    std::uint16_t rpcPort = 8081;       // remote-mode download and RPC; 0 lets the system choose
    ServerSecrets secrets;
    std::size_t wrapWidth = 0;  // configuration lists wrap beyond this width; 0 never
    HttpServerLimits limits;
};

class SimServer {
public:
    // Throws std::invalid_argument for a refused site or an address that is not a loopback
    // address other than 127.0.0.1.
    SimServer(Site site, SimServerOptions options);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Binds both ports; throws std::system_error when one cannot be bound. Starts once.
    void Start();
    void Stop();

    const std::string& Address() const { return options_.address; }
    std::uint16_t HttpPort() const { return http_.Port(); }
    std::uint16_t RpcPort() const { return rpc_.Port(); }
    const ServerSecrets& Secrets() const { return options_.secrets; }

    std::shared_ptr<const Site> CurrentSite() const { return site_.Get(); }
    void EditSite(const std::function<void(Site&)>& edit) { site_.Edit(edit); }
    // The live site itself, for the parts of the system that edit it too (a desk phone's
    // transfers into the call queues).
    SiteStore& Store() { return site_; }

    void SetFaults(const Faults& faults) { faults_.Set(faults); }
    Faults CurrentFaults() const { return faults_.Get(); }

    std::vector<RecordedRequest> Requests() const { return log_.All(); }
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
    {
        return log_.WaitForCount(count, timeout);
    }
    void ClearRequests() { log_.Clear(); }

private:
    HttpResponse Dispatch(const IncomingRequest& incoming, bool rpcPort);

    const SimServerOptions options_;
    SiteStore site_;
    FaultSwitches faults_;
    RequestLog log_;
    ConfigService config_;
    RpcService rpcService_;
    HttpServer http_;
    HttpServer rpc_;
};

// True for a dotted IPv4 address in 127.0.0.0/8 other than 127.0.0.1.
bool IsSimulatorAddress(const std::string& address);

}  // namespace dvsim
