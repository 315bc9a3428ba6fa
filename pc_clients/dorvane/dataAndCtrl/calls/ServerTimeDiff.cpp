#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "pc_clients/common/utilities/AppError.h"

namespace {

std::unique_ptr<ServerTimeDiff>& TheInstance()
{
    static std::unique_ptr<ServerTimeDiff> instance;
    return instance;
}

// Outlives the instance: a new instance keeps what the phone last reported.
std::int64_t offsetSeconds = 0;

}  // namespace

ServerTimeDiff::ServerTimeDiff() : clock_([] { return static_cast<std::int64_t>(std::time(nullptr)); }) {}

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
    if (serverTime != 0) {
        offsetSeconds = clock_() - serverTime;
    }
}

std::int64_t ServerTimeDiff::Offset() const { return offsetSeconds; }

std::int64_t ServerTimeDiff::SecondsSince(std::int64_t serverTime) const
{
    return std::max<std::int64_t>(0, SecondsSinceUnclipped(serverTime));
}

std::int64_t ServerTimeDiff::SecondsSinceUnclipped(std::int64_t serverTime) const
{
    return clock_() - offsetSeconds - serverTime;
}
