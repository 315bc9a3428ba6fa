/*
 * Keeps the server's clock as an anchor: a server time paired with the boot-clock mark of that
 * moment. Every other time is read off it by boot-clock difference. A process-wide shared anchor
 * seeds each new instance, and time reports write back to it unless the instance was moved onto
 * test clocks. The one instance lives in a function-local unique pointer, made by Initialize and
 * dropped by Uninitialize.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "pc_clients/common/utilities/AppError.h"

namespace {

std::unique_ptr<ServerTimeDiff>& TheInstance()
{
    static std::unique_ptr<ServerTimeDiff> instance;
    return instance;
}

}  // namespace

std::optional<ServerTimeDiff::Anchor>& ServerTimeDiff::SharedAnchor()
{
    static std::optional<Anchor> anchor;
    return anchor;
}

ServerTimeDiff::ServerTimeDiff() : clocks_(PcClocks::System())
{
    std::optional<Anchor>& shared = SharedAnchor();
    if (!shared) {
        // Until the phone reports its time, the PC's calendar at start stands for the server's.
        shared = Anchor{clocks_.calendar(), clocks_.boot(), false};
    }
    // The instance works on its own copy; only SetServerTime writes the shared one back.
    anchor_ = *shared;
}

void ServerTimeDiff::Initialize()
{
    if (!TheInstance()) {
        TheInstance().reset(new ServerTimeDiff);
    }
}

void ServerTimeDiff::Uninitialize() { TheInstance().reset(); }

ServerTimeDiff& ServerTimeDiff::Instance()
{
    if (!TheInstance()) {
        THROW_APP_ERROR("ServerTimeDiff is not initialized");
    }
    return *TheInstance();
}

void ServerTimeDiff::SetServerTime(std::int64_t serverTime)
{
    if (serverTime == 0) {
        return;
    }
    anchor_ = {serverTime, clocks_.boot(), true};
    if (sharesAnchor_) {
        SharedAnchor() = anchor_;
    }
}

// Example: an anchor of server 1000 at boot mark 50, with the boot clock now at 80, gives 1030.
std::int64_t ServerTimeDiff::Now() const { return anchor_.serverTime + (clocks_.boot() - anchor_.bootMark); }

std::int64_t ServerTimeDiff::SecondsSince(std::int64_t serverTime) const
{
    return std::max<std::int64_t>(0, SecondsSinceUnclipped(serverTime));
}

std::int64_t ServerTimeDiff::SecondsSinceUnclipped(std::int64_t serverTime) const { return Now() - serverTime; }

std::int64_t ServerTimeDiff::Mark() const { return clocks_.boot(); }

std::int64_t ServerTimeDiff::SecondsSinceMark(std::int64_t mark) const
{
    return std::max<std::int64_t>(0, clocks_.boot() - mark);
}

std::int64_t ServerTimeDiff::MarkOf(std::int64_t serverTime) const
{
    // This subtracts the anchor's server-minus-boot offset; with the anchor above, server time
    // 1010 maps to mark 60.
    return serverTime - (anchor_.serverTime - anchor_.bootMark);
}

void ServerTimeDiff::SetClocks(PcClocks clocks)
{
    clocks_ = std::move(clocks);
    anchor_ = {clocks_.calendar(), clocks_.boot(), false};
    sharesAnchor_ = false;
}
