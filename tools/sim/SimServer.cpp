/*
 * Runs the simulator's two HTTP listeners on one loopback address and sends every request either
 * receives through Dispatch. Dispatch picks the configuration download or the RPC handler by
 * method and port, answers malformed or unserved requests itself, and adds each exchange to the
 * request log. Both handlers share the site store and the fault switches. Start leaves both ports
 * open or neither, and the destructor stops both.
 */
#include "tools/sim/SimServer.h"

#include "tools/sim/SimLog.h"

#include <arpa/inet.h>

#include <stdexcept>

namespace dvsim {

bool IsSimulatorAddress(const std::string& address)
{
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    const std::uint32_t host = ntohl(parsed.s_addr);
    return (host >> 24) == 127 && host != 0x7f000001u;
}

namespace {

// Runs inside the first member initializer, so a refused address throws before any site, handler
// or listener is built.
const SimServerOptions& Checked(const SimServerOptions& options)
{
    if (!IsSimulatorAddress(options.address)) {
        throw std::invalid_argument("simulator address '" + options.address +
                                    "' must be a loopback address other than 127.0.0.1");
    }
    return options;
}

// Normal gives an empty view, which Dispatch treats as no fault to note.
std::string_view DeliveryNote(Delivery delivery)
{
    switch (delivery) {
    case Delivery::NoContentLength:
        return "fault: no Content-Length";
    case Delivery::DropMidBody:
        return "fault: dropped mid-body";
    case Delivery::Stall:
        return "fault: stalled";
    case Delivery::Normal:
        break;
    }
    return {};
}

}  // namespace

// Members are built in declaration order, so the log and both handlers exist before either
// listener whose callback reaches them through this, and they are destroyed after the listeners.
SimServer::SimServer(Site site, SimServerOptions options)
    : options_(Checked(options)),
      site_(std::move(site)),
      config_(site_, faults_, options_.secrets, options_.address, options_.wrapWidth),
      rpcService_(site_, faults_, options_.secrets),
      http_(
          options_.address, options_.httpPort,
          [this](const IncomingRequest& incoming) { return Dispatch(incoming, false); }, options_.limits),
      rpc_(
          options_.address, options_.rpcPort,
          [this](const IncomingRequest& incoming) { return Dispatch(incoming, true); }, options_.limits)
{
}

SimServer::~SimServer() { Stop(); }

void SimServer::Start()
{
    http_.Start();
    // If the RPC port cannot be bound, the download listener that already started is stopped
    // before rethrowing, so a failed Start leaves no port open.
    try {
        rpc_.Start();
    } catch (...) {
        http_.Stop();
        throw;
    }
    SimLog("serving on %s, download port %u, RPC port %u\n", options_.address.c_str(),
           static_cast<unsigned>(http_.Port()), static_cast<unsigned>(rpc_.Port()));
}

void SimServer::Stop()
{
    http_.Stop();
    rpc_.Stop();
}

HttpResponse SimServer::Dispatch(const IncomingRequest& incoming, bool rpcPort)
{
    const HttpRequest& request = incoming.request;
    RecordedRequest record;
    record.localPort = incoming.localPort;
    record.method = request.method;
    record.target = request.target;
    record.headers = request.headers;
    record.body = request.body;

    HttpResponse response;
    // A request that failed to parse is answered 400 and never reaches a handler. GET is served on
    // both ports, with the download mode chosen by port; POST is served only on the RPC port; any
    // other method gets 405.
    if (!incoming.parseError.empty()) {
        record.note = incoming.parseError;
        response = TextResponse(400, "Bad Request\n");
    } else if (request.method == "GET") {
        response = config_.Handle(request, rpcPort ? DownloadMode::Remote : DownloadMode::Local, record);
    } else if (request.method == "POST" && rpcPort) {
        response = rpcService_.Handle(request, record);
    } else {
        record.note = "method not served on this port";
        response = TextResponse(405, "Method Not Allowed\n");
    }
    record.status = response.status;
    // A delivery fault chosen by a handler is joined to any note already present; for example, the
    // note "x" with a stall becomes "x; fault: stalled".
    if (const std::string_view fault = DeliveryNote(response.delivery); !fault.empty()) {
        record.note += record.note.empty() ? std::string(fault) : "; " + std::string(fault);
    }
    // The query stays out of the log: it carries the password digest.
    const std::string path(request.Path());
    SimLog("%s %s on port %u: %d %s\n", request.method.c_str(), path.c_str(), static_cast<unsigned>(incoming.localPort),
           response.status, record.note.c_str());
    log_.Add(std::move(record));
    return response;
}

}  // namespace dvsim
