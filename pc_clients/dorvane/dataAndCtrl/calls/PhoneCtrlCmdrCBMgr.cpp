#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCBMgr.h"

#include <utility>

#include "pc_clients/common/utilities/LogSafely.h"

namespace {

constexpr const char* kLogSource = "Cmdr";
constexpr const char* kOwner = "PhoneCtrlCmdrCBMgr";

template <typename P>
std::unique_ptr<P> CmdParamRecord(std::int8_t ownerKind, std::uint32_t id)
{
    auto params = std::make_unique<P>();
    params->ownerKind = ownerKind;
    params->id = id;
    return params;
}

}  // namespace

PhoneCtrlCmdrCBMgr::PhoneCtrlCmdrCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId)
    : poster_(window, kLogSource, kOwner, firstMessageId)
{
}

void PhoneCtrlCmdrCBMgr::CmdrRmCmdParam(std::int8_t ownerKind, std::uint32_t id)
{
    poster_.Report(CmdParamRecord<CmdrRmCmdParamParams>(ownerKind, id));
}

void PhoneCtrlCmdrCBMgr::CmdrAddCmdParam(std::int8_t ownerKind, std::uint32_t id)
{
    poster_.Report(CmdParamRecord<CmdrAddCmdParamParams>(ownerKind, id));
}

void PhoneCtrlCmdrCBMgr::UpdatedValidCmds(std::uint32_t mask)
{
    auto params = std::make_unique<UpdatedValidCmdsParams>();
    params->mask = mask;
    poster_.Report(std::move(params));
}

void PhoneCtrlCmdrCBMgr::CmdrDeletedXfrCmd() { PostBare(kCmdrMsgDeletedXfrCmd); }

void PhoneCtrlCmdrCBMgr::UpdatedDialNumber(const std::string& dialNumber)
{
    auto params = std::make_unique<UpdatedDialNumberParams>();
    params->dialNumber = dialNumber;
    poster_.Report(std::move(params));
}

void PhoneCtrlCmdrCBMgr::ClearedDialNumber() { PostBare(kCmdrMsgClearedDialNumber); }

void PhoneCtrlCmdrCBMgr::PostBare(std::uint32_t message)
{
    // A post fails only for a window that is gone, which no retry mends.
    if (!platform::PostMessage(poster_.Window(), message, 0, 0)) {
        LogSafely([&](AppLogger& log) {
            log.Error(kLogSource, "%s: window 0x%x is gone -- message 0x%x dropped\n", kOwner, poster_.Window(), message);
        });
    }
}
