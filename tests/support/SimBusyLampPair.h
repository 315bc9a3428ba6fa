#pragma once
// The simulator's busy-lamp server and the client's busy-lamp listener, paired over loopback at
// one address with one site key, for tests that hand the client's node reports to the models on
// the test thread as the main window does.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCallback.h"
#include "tests/blf/BlfClientWorld.h"
#include "tests/blf/BlfFakeLegend.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/SiteActivity.h"

// Hands each batch of changed nodes the busy-lamp client reports to the test thread.
class NodeBatches : public BLFNCListenerCallback {
public:
    void UpdateBLFNodes(std::vector<BLFNodeInfo> nodes) override
    {
        {
            std::lock_guard lock(mutex_);
            batches_.push_back(std::move(nodes));
        }
        arrived_.notify_all();
    }
    void UpdateBLFCalls(std::vector<BLFCallInfo>) override {}
    void UpdateBLFUserInfos(std::vector<BLFDecUserInfo>) override {}

    // The next batch; empty, and a test failure, when none comes within 10 s.
    std::vector<BLFNodeInfo> Next()
    {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return !batches_.empty(); })) {
            ADD_FAILURE() << "no busy-lamp report";
            return {};
        }
        std::vector<BLFNodeInfo> batch = std::move(batches_.front());
        batches_.erase(batches_.begin());
        return batch;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::vector<BLFNodeInfo>> batches_;
};

class SimBusyLampPair {
public:
    // The server sending the site's node states, and the client registered for the nodes.
    void Start(const char* address, const dvsim::Key8& key, const dvsim::Site& site,
               const std::vector<dvsim::NodeId>& nodes)
    {
        SiteKey siteKey;
        siteKey.SetKey(key.data(), key.size());
        client_ = std::make_unique<BLFNCListener>(address, 0, true, siteKey, &batches_, false,
                                                  blftest::OptionsFor(world_, legend_));
        dvsim::BlfServerOptions options;
        options.address = address;
        options.clientAddress = address;
        options.clientPort = client_->GetPort();
        options.siteKey = key;
        server_ = std::make_unique<dvsim::BlfServer>(dvsim::CurrentNodeStates(site), options);
        server_->Start();
        for (const dvsim::NodeId node : nodes)
            client_->AddNode(node);
    }

    void Stop()
    {
        server_.reset();
        client_.reset();
    }

    // The server sends the node's state as the site now has it; false when it could not.
    [[nodiscard]] bool SendNode(const dvsim::Site& site, dvsim::NodeId node)
    {
        server_->SetNodeStates(dvsim::CurrentNodeStates(site));
        return server_->SendNodes(std::vector<dvsim::NodeId>{node});
    }

    // The next batch of nodes the client reports.
    std::vector<BLFNodeInfo> NextBatch() { return batches_.Next(); }

private:
    blftest::ClientWorld world_;
    std::shared_ptr<blftest::FakeLegend> legend_ = std::make_shared<blftest::FakeLegend>();
    NodeBatches batches_;
    std::unique_ptr<BLFNCListener> client_;
    std::unique_ptr<dvsim::BlfServer> server_;
};
