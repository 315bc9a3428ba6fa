/*
 * Builds the busy-lamp client's environment: a wrapper that forwards the clock, the draw and timer
 * creation to the default environment and replaces only the own-address lookup. That lookup finds
 * the local address toward the server. When no interface's netmask can be found for it, the lookup
 * keeps the netmask 0 and warns instead of failing.
 */
#include "pc_clients/dorvane/blf/BLFClientEnvironment.h"

#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/NetUtils.h"
#include "pc_clients/dorvane/blf/BLFAddressText.h"

namespace {

// The real environment, but with the lookup that tolerates an address no interface holds.
class ClientEnvironment : public BLFQueryEnvironment {
public:
    std::int64_t BootSeconds() override { return real_->BootSeconds(); }
    std::int64_t BootMs() override { return real_->BootMs(); }
    int DrawZeroToNine() override { return real_->DrawZeroToNine(); }
    bool FindOwnAddress(std::uint32_t serverAddress, std::uint32_t& ownAddress, std::uint32_t& netmask) override
    {
        return FindOwnAddressAndNetmask(serverAddress, ownAddress, netmask);
    }
    std::unique_ptr<BLFOneShotTimer> MakeTimer(TimerAction* action, const char* threadName) override
    {
        return real_->MakeTimer(action, threadName);
    }

private:
    // Made with each wrapper; every call except FindOwnAddress goes to it.
    std::unique_ptr<BLFQueryEnvironment> real_ = BLFQueryEnvironment::MakeDefault();
};

}  // namespace

bool FindOwnAddressAndNetmask(std::uint32_t serverAddress, std::uint32_t& ownAddress, std::uint32_t& netmask)
{
    if (!getLocalAddrFor(serverAddress, ownAddress))
        return false;
    // Set to 0 before the netmask lookup, so the caller's earlier value does not survive into the
    // result.
    netmask = 0;
    if (!getInterfaceNetmask(ownAddress, netmask)) {
        const std::string text = blf::DottedText(ownAddress);
        LogSafely([&](AppLogger& log) {
            log.Warn(
                "Blf",
                "FindOwnAddressAndNetmask(): no interface holds %s - netmask 0, server taken as on the own subnet\n",
                text.c_str());
        });
    }
    return true;
}

std::unique_ptr<BLFQueryEnvironment> MakeBLFClientEnvironment() { return std::make_unique<ClientEnvironment>(); }
