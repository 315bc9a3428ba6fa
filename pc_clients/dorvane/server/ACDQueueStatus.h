#pragma once
// The state of the server's ACD call queues and their agents, fetched with the RPC method
// "GetAcdStatus" and the logged-in user's own credentials.
//
// Threads: the main window's GUI thread. GetFromServer holds the object's lock for the whole
// RPC; the records handed out stay valid until the next fetch or until the last handle is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/CriticalSection.h"

// One agent of one queue. Status: 1 busy, 2 idle, 3 not logged in, 4 wrap-up.
struct AqsAgent {
    std::string agent;
    std::string displayName;
    std::string extension;
    std::string blfPort;  // the decimal busy-lamp node id of the agent's ACD node; may be empty
    std::uint8_t status = 0;
    std::uint32_t lastStatusChangeTime = 0;  // server time, seconds since 1970
    std::int32_t servicingQueue = -1;        // id of the queue being serviced, -1 for none
};

// One ACD queue with its agents in the server's order.
struct AqsQueueStatus {
    std::int32_t id = 0;
    std::string description;
    std::string algorithmDescription;
    std::int32_t algorithmId = 0;
    std::uint32_t blfId = 0;  // the queue's busy-lamp node id
    std::vector<AqsAgent> agents;
};

class ACDQueueStatus_impl : public CriticalSection {
public:
    ACDQueueStatus_impl() = default;
    // Clears, then removes the method and its structure from the RPC registries.
    ~ACDQueueStatus_impl() override;
    ACDQueueStatus_impl(const ACDQueueStatus_impl&) = delete;
    ACDQueueStatus_impl& operator=(const ACDQueueStatus_impl&) = delete;

    // Keeps the server and credentials and registers the method, once: a later login finds it
    // standing. True in every case (a refused registration is logged).
    bool Initialize(const std::string& serverAddress, const std::string& userName, const std::string& password);
    // Fetches the status; false (and an empty list) when no usable status came.
    bool GetFromServer();
    // After a failed fetch: true when the server was not reached (no connection, or the exchange
    // broke off), false when it answered but gave no usable status.
    bool LastFetchUnreachable() const { return unreachable_; }
    // The records of the last fetch; false while it did not succeed.
    bool GetQueueStatus(std::vector<const AqsQueueStatus*>& out);
    void Clear();

private:
    bool valid_ = false;
    bool methodRegistered_ = false;
    bool dovRegistered_ = false;
    bool unreachable_ = false;
    std::string serverAddress_;
    std::string userName_;
    std::string password_;
    std::vector<std::unique_ptr<AqsQueueStatus>> queues_;
};

// Handle to the one process-wide ACD status; any thread may make and drop handles.
class ACDQueueStatus {
public:
    ACDQueueStatus();
    ~ACDQueueStatus();
    ACDQueueStatus(const ACDQueueStatus&) = delete;
    ACDQueueStatus& operator=(const ACDQueueStatus&) = delete;

    ACDQueueStatus_impl* operator->() const { return impl_; }

private:
    ACDQueueStatus_impl* impl_;
};
