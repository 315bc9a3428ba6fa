#pragma once
#include <memory>
#include <string>

#include "pc_clients/common/utilities/CriticalSection.h"
#include "pc_clients/dorvane/blf/BULLegend.h"

// The process's one presence-legend cache: the server address, the RPC credentials and the last
// legend fetched with "GetBLFUserLegend". Any thread: the lock guards the cache and the stored
// texts and is held only while they are read or written, never during the RPC.
class BLFUserLegend_impl : public BLFUserLegendSource {
public:
    BLFUserLegend_impl() = default;
    ~BLFUserLegend_impl() override;
    BLFUserLegend_impl(const BLFUserLegend_impl&) = delete;
    BLFUserLegend_impl& operator=(const BLFUserLegend_impl&) = delete;

    // Stores the three texts and registers the method and its data object with the RPC layer
    // (once per cache; a failure is logged). Returns true.
    bool Initialize(const std::string& serverAddress, const std::string& userName, const std::string& password);
    bool GetFromServer() override;
    bool GetUserLegend(BULLegend& out) override;

private:
    CriticalSection lock_;
    bool loaded_ = false;
    bool registered_ = false;
    std::string serverAddress_;
    std::string userName_;
    std::string password_;
    BULLegend legend_;
};

// Handle to the legend cache: the first handle makes it, the last one deletes it and takes its
// method and data object out of the RPC layer. Made and dropped on any thread.
class BLFUserLegend : public BLFUserLegendSource {
public:
    BLFUserLegend();
    ~BLFUserLegend() override;
    BLFUserLegend(const BLFUserLegend&) = delete;
    BLFUserLegend& operator=(const BLFUserLegend&) = delete;

    BLFUserLegend_impl* operator->() const { return impl_; }
    bool GetFromServer() override { return impl_->GetFromServer(); }
    bool GetUserLegend(BULLegend& out) override { return impl_->GetUserLegend(out); }

private:
    BLFUserLegend_impl* impl_;
};

// A handle to the legend cache set up for the server (dotted address) with the RPC credentials
// of the settings (built-in defaults).
std::shared_ptr<BLFUserLegendSource> MakeBLFUserLegendSource(const std::string& serverAddress);
