/*
 * Holds the current fault settings behind a mutex, applies the transport faults to successful HTTP
 * responses, and reads fault names from text. FaultSwitches::Set and Get copy the whole Faults
 * value. TakeNotFound and TakeUnauthorized each use up one count of a counted fault per call. A
 * table of names ties each fault to a setter and a help line, and both ApplyFaultName and
 * FaultNamesHelp walk that table.
 */
#include "tools/sim/Faults.h"

#include <array>
#include <charconv>

namespace dvsim {

void FaultSwitches::Set(const Faults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

Faults FaultSwitches::Get() const
{
    std::lock_guard lock(mutex_);
    return faults_;
}

HttpResponse WithTransportFaults(HttpResponse response, const TransportFaults& faults)
{
    // Only a 200 response is altered; any other status goes out unchanged.
    if (response.status != 200)
        return response;
    // The delivery faults exclude each other: stall beats dropping mid-body, which beats omitting
    // Content-Length, so when several are set only the first one applies.
    if (faults.stall) {
        response.delivery = Delivery::Stall;
    } else if (faults.dropMidBody) {
        response.delivery = Delivery::DropMidBody;
    } else if (faults.noContentLength) {
        response.delivery = Delivery::NoContentLength;
    }
    return response;
}

namespace {

// A positive count is decremented and reports true; zero or a negative count reports false and
// stays as it is, so a count of 3 fails exactly the next three calls.
bool TakeOne(int& count)
{
    if (count <= 0)
        return false;
    --count;
    return true;
}

}  // namespace

bool FaultSwitches::TakeNotFound(Channel channel)
{
    std::lock_guard lock(mutex_);
    // The check and the decrement happen under one lock, so two concurrent callers cannot both
    // take the last count.
    return TakeOne(channel == Channel::Download ? faults_.download.notFoundCount : faults_.rpc.notFoundCount);
}

bool FaultSwitches::TakeUnauthorized()
{
    std::lock_guard lock(mutex_);
    return TakeOne(faults_.rpcReply.unauthorizedCount);
}

namespace {

struct FaultName {
    std::string_view name;
    bool takesNumber;
    std::string_view help;
    void (*apply)(Faults&, int);
};

// Each apply is a captureless lambda, which converts to the plain function pointer the entry
// holds.
constexpr std::array<FaultName, 21> kFaultNames = {{
    {"status", true, "ConfigResultStatus N instead of 0", [](Faults& f, int n) { f.config.resultStatus = n; }},
    {"no-status", false, "configuration without ConfigResultStatus",
     [](Faults& f, int) { f.config.omitResultStatus = true; }},
    {"zero-version", false, "ConfigFileVersion 0", [](Faults& f, int) { f.config.zeroVersion = true; }},
    {"zero-port", false, "BusyLampFieldPort 0", [](Faults& f, int) { f.config.zeroBlfPort = true; }},
    {"bad-key-lengths", false, "AdminKeySecret and BusyLampFieldSecret one digit short",
     [](Faults& f, int) { f.config.badKeyLengths = true; }},
    {"bad-blf-secret", false, "BusyLampFieldSecret alone one digit short",
     [](Faults& f, int) { f.config.badBlfSecret = true; }},
    {"download-404", true, "the next N downloads answered 404", [](Faults& f, int n) { f.download.notFoundCount = n; }},
    {"rpc-404", true, "the next N RPC posts answered 404", [](Faults& f, int n) { f.rpc.notFoundCount = n; }},
    {"download-drop", false, "download connection closed halfway through the body",
     [](Faults& f, int) { f.download.dropMidBody = true; }},
    {"rpc-drop", false, "RPC connection closed halfway through the body",
     [](Faults& f, int) { f.rpc.dropMidBody = true; }},
    {"download-no-length", false, "download answered without Content-Length",
     [](Faults& f, int) { f.download.noContentLength = true; }},
    {"rpc-no-length", false, "RPC answered without Content-Length",
     [](Faults& f, int) { f.rpc.noContentLength = true; }},
    {"download-stall", false, "download never answered", [](Faults& f, int) { f.download.stall = true; }},
    {"rpc-stall", false, "RPC never answered", [](Faults& f, int) { f.rpc.stall = true; }},
    {"rpc-401", true, "the next N RPC calls answered 401 whatever they carry",
     [](Faults& f, int n) { f.rpcReply.unauthorizedCount = n; }},
    {"malformed-rpc", false, "RPC reply text without its closing line",
     [](Faults& f, int) { f.rpcReply.malformedText = true; }},
    {"short-agent-arrays", false, "ACD agent arrays one item shorter than the agent names",
     [](Faults& f, int) { f.rpcReply.shortAgentArrays = true; }},
    {"phone-silent", false, "desk phones take the connection and never answer, not even the login",
     [](Faults& f, int) { f.phone.silent = true; }},
    {"phone-silent-after-login", false, "desk phones welcome the PC, then answer nothing (pings included)",
     [](Faults& f, int) { f.phone.silentAfterLogin = true; }},
    {"phone-refuse-auth", false, "desk phones end every login with reason 1 (not authenticated)",
     [](Faults& f, int) { f.phone.refuseAuthentication = true; }},
    {"phone-drop-connect", false, "desk phones drop every connection attempt unanswered, without a reset",
     [](Faults& f, int) { f.phone.dropConnects = true; }},
}};

}  // namespace

std::optional<std::string> ApplyFaultName(Faults& faults, std::string_view spec)
{
    // The name is everything before the first '=', or the whole spec when there is none;
    // "rpc-404=2" splits into "rpc-404" and "2".
    const std::size_t equals = spec.find('=');
    const std::string_view name = spec.substr(0, equals);
    // Names are compared exactly, case included, and the first matching entry decides.
    for (const FaultName& fault : kFaultNames) {
        if (fault.name != name)
            continue;
        const std::string quoted = "fault '" + std::string(name) + "'";
        // A switch that takes no number refuses any '=', even with nothing after it; the 0 passed
        // to apply is ignored.
        if (!fault.takesNumber) {
            if (equals != std::string_view::npos)
                return quoted + " takes no number";
            fault.apply(faults, 0);
            return std::nullopt;
        }
        if (equals == std::string_view::npos)
            return quoted + " needs =N";
        const std::string_view digits = spec.substr(equals + 1);
        int number = 0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // from_chars accepts a leading minus, so a negative number passes, and for a counted fault
        // it acts like zero in TakeOne; a plus sign, trailing text or an out-of-range value is
        // refused.
        if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) {
            return quoted + " needs a whole number, not '" + std::string(digits) + "'";
        }
        fault.apply(faults, number);
        return std::nullopt;
    }
    return "unknown fault '" + std::string(name) + "'";
}

std::string FaultNamesHelp()
{
    std::string help;
    for (const FaultName& fault : kFaultNames) {
        std::string name(fault.name);
        if (fault.takesNumber)
            name += "=N";
        // Each name is padded to at least 22 characters and is followed by at least two spaces, so
        // the help texts line up in one column; a name longer than 20 characters, such as
        // phone-silent-after-login, pushes its text further right.
        name.resize(std::max<std::size_t>(name.size() + 2, 22), ' ');
        help += "  " + name + std::string(fault.help) + "\n";
    }
    return help;
}

}  // namespace dvsim
