#pragma once
// Fault switches: ways in which the simulated server misbehaves on purpose, each one a test
// can turn on to see how the client copes.
//
// Threads: Faults is a value; FaultSwitches locks itself and is shared by every connection.
#include "tools/sim/HttpMessage.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace dvsim {

// What the configuration text says.
struct ConfigFaults {
    std::optional<std::int32_t> resultStatus;  // in place of 0 (success)
    bool omitResultStatus = false;
    bool zeroVersion = false;    // ConfigFileVersion 0
    bool zeroBlfPort = false;    // BusyLampFieldPort 0
    bool badKeyLengths = false;  // AdminKeySecret and BusyLampFieldSecret one digit short
    bool badBlfSecret = false;   // BusyLampFieldSecret alone one digit short
};

// How an HTTP answer travels, for one channel.
struct TransportFaults {
    int notFoundCount = 0;  // the next n requests get 404 (with a body), later ones normal service
    bool dropMidBody = false;
    bool noContentLength = false;
    bool stall = false;
};

struct RpcFaults {
    int unauthorizedCount = 0;      // the next n calls get 401 whatever they carry
    bool malformedText = false;     // the reply text lacks its closing line
    bool shortAgentArrays = false;  // each queue's per-agent arrays lack their last item
};

// How the desk phones misbehave.
struct DeskPhoneFaults {
    bool silent = false;                // accepts the connection and answers nothing, not even the login
    bool silentAfterLogin = false;      // welcomes the PC, then answers nothing more (pings included)
    bool refuseAuthentication = false;  // ends every login with reason 1 (not authenticated)
    bool dropConnects = false;          // drops every connection attempt unanswered, without a reset
};

struct Faults {
    ConfigFaults config;
    TransportFaults download;  // configuration download, both modes
    TransportFaults rpc;
    RpcFaults rpcReply;
    DeskPhoneFaults phone;
};

enum class Channel { Download, Rpc };

class FaultSwitches {
public:
    void Set(const Faults& faults);
    Faults Get() const;
    // Consume one use of a counted fault; true when it applies to this request.
    bool TakeNotFound(Channel channel);
    bool TakeUnauthorized();

private:
    mutable std::mutex mutex_;
    Faults faults_;
};

// The answer as the transport faults deliver it: they damage 200 answers only, so a client
// still gets its challenges and refusals whole.
HttpResponse WithTransportFaults(HttpResponse response, const TransportFaults& faults);

// Turns one fault by name on: "status=N", "no-status", "zero-version", "zero-port",
// "bad-key-lengths", "download-404=N", "rpc-404=N", "download-drop", "rpc-drop",
// "download-no-length", "rpc-no-length", "download-stall", "rpc-stall", "rpc-401=N",
// "malformed-rpc", "short-agent-arrays", "phone-silent", "phone-silent-after-login",
// "phone-refuse-auth", "phone-drop-connect". Returns why a name was refused.
std::optional<std::string> ApplyFaultName(Faults& faults, std::string_view spec);

// One line per fault name with what it does, for --help.
std::string FaultNamesHelp();

}  // namespace dvsim
