/*
 * Turns each report of the history store into a heap record holding a copy of its data and hands
 * it to the poster, which keeps it for TakeMsg under the posted message's id.
 */
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStoreCBMgr.h"

HistCallsStoreCBMgr::HistCallsStoreCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId)
    : poster_(window, "HistCall", "HistCallsStoreCBMgr", firstMessageId)
{
}

void HistCallsStoreCBMgr::AddHistCall(const HCStore::HCall& call)
{
    auto params = std::make_unique<AddHistCallParams>();
    // Copied, because the store's reference is valid only for the length of this call.
    params->record = call;
    poster_.Report(std::move(params));
}

void HistCallsStoreCBMgr::DeleteHistCall(std::int32_t id)
{
    auto params = std::make_unique<DeleteHistCallParams>();
    params->id = id;
    poster_.Report(std::move(params));
}

void HistCallsStoreCBMgr::HistCallsNotSaved(const std::string& reason)
{
    auto params = std::make_unique<HistCallsNotSavedParams>();
    params->reason = reason;
    poster_.Report(std::move(params));
}
