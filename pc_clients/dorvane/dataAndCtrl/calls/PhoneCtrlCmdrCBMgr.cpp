/*
 * Turns each commander report into a posted window message for the main window. Reports that carry
 * data fill a record of the matching kind and hand it to the poster, which stores it and posts its
 * message. The two reports with nothing to carry post their message bare.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCBMgr.h"

#include <utility>

namespace {

constexpr const char* kLogSource = "Cmdr";
constexpr const char* kOwner = "PhoneCtrlCmdrCBMgr";

// Both stack records share this filler, since they differ only in the message number their type
// names.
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

void PhoneCtrlCmdrCBMgr::CmdrDeletedXfrCmd() { poster_.PostBare(kCmdrMsgDeletedXfrCmd); }

void PhoneCtrlCmdrCBMgr::UpdatedDialNumber(const std::string& dialNumber)
{
    auto params = std::make_unique<UpdatedDialNumberParams>();
    // The dial number is copied into the record, so the caller's string need not outlive the
    // posted message.
    params->dialNumber = dialNumber;
    poster_.Report(std::move(params));
}

void PhoneCtrlCmdrCBMgr::ClearedDialNumber() { poster_.PostBare(kCmdrMsgClearedDialNumber); }
