/*
 * Fetches ACD queue status over RPC into one process-wide store. Each ACDQueueStatus handle shares
 * a single ACDQueueStatus_impl through SharedInstance. Initialize keeps the server and credentials
 * and registers the method and its structure, so it comes before GetFromServer. GetFromServer
 * opens a fresh secure context per call through AcdStatusCall and converts every queue or none.
 * GetQueueStatus then hands out pointers into the stored records under the same lock.
 */
#include "pc_clients/dorvane/server/ACDQueueStatus.h"

#include <memory>

#include "clientlib/web/web.h"
#include "clientlib/web/webRpc.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/SharedInstance.h"
#include "pc_clients/dorvane/server/AcdStatusDov.h"

namespace {

constexpr const char* kLogSource = "AcdQStatus";

// The context and results of one call, released whatever happens.
class AcdStatusCall {
public:
    AcdStatusCall(const std::string& host, const std::string& user, const std::string& password)
        : context_(WEB_rpcGetSecureContext(host.c_str(), kAcdStatusPath, user.c_str(), password.c_str()))
    {
    }
    // Results are freed before the context they were fetched through; this runs on every path out
    // of Run.
    ~AcdStatusCall()
    {
        WEB_rpcFreeResults(kAcdStatusResults, 1, results_);
        WEB_rpcFreeSecureContext(context_);
    }
    AcdStatusCall(const AcdStatusCall&) = delete;
    AcdStatusCall& operator=(const AcdStatusCall&) = delete;

    // The queues of a successful call, or null.
    const RpcArray* Run()
    {
        // The result list declares one item, so results_[0] is the queue array; a null context or
        // a non-zero call status yields null.
        if (context_ == nullptr || WEB_rpcCall(context_, kAcdStatusMethod, &results_) != 0 || results_ == nullptr)
            return nullptr;
        return static_cast<const RpcArray*>(results_[0]);
    }

private:
    RpcContext* context_;
    void** results_ = nullptr;
};

}  // namespace

ACDQueueStatus::ACDQueueStatus()
    : impl_(SharedInstance<ACDQueueStatus_impl>::Acquire([] { return std::make_unique<ACDQueueStatus_impl>(); }))
{
}

ACDQueueStatus::~ACDQueueStatus()
{
    // Each handle's Acquire in the constructor is matched by one Release here.
    RunDestructorStep([] { SharedInstance<ACDQueueStatus_impl>::Release(); });
}

ACDQueueStatus_impl::~ACDQueueStatus_impl()
{
    // The records are cleared before the method and structure leave the registries.
    RunDestructorStep([this] { Clear(); });
    WEB_rpcUnregisterDov(&kAcdStatusDovDescriptor);
    WEB_rpcUnregisterMethod(kAcdStatusMethod);
}

bool ACDQueueStatus_impl::Initialize(const std::string& serverAddress, const std::string& userName,
                                     const std::string& password)
{
    AutoLock lock(*this);
    serverAddress_ = serverAddress;
    userName_ = userName;
    password_ = password;
    // A second login in the same run finds both registrations standing: that is no failure.
    if (!methodRegistered_)
        methodRegistered_ = WEB_rpcRegisterMethod(kAcdStatusMethod, nullptr, 0, kAcdStatusResults, 1) == 0;
    // The structure is tried only once the method is registered. A failed step leaves its flag
    // false, so the next Initialize retries it.
    if (methodRegistered_ && !dovRegistered_)
        dovRegistered_ = WEB_rpcRegisterDov(&kAcdStatusDovDescriptor) == 0;
    AppLogger log;
    if (!methodRegistered_) {
        log.Error(kLogSource,
                  "ACDQueueStatus_impl::Initialize(): Initialize() failed to register ACDGetACDStatus method\n");
    } else if (!dovRegistered_) {
        log.Error(kLogSource,
                  "ACDQueueStatus_impl::Initialize(): Initialize() failed to register ACDStatusDov descript\n");
    }
    return true;
}

bool ACDQueueStatus_impl::GetFromServer()
{
    AutoLock lock(*this);
    Clear();
    // Cleared first, so the check below sees only this call's transport outcome.
    WEB_clearTransportFailure();
    AcdStatusCall call(serverAddress_, userName_, password_);
    const RpcArray* wireQueues = call.Run();
    // A null result without a transport failure, or a refused queue, leaves this false.
    unreachable_ = wireQueues == nullptr && WEB_transportFailed() != 0;
    if (wireQueues == nullptr)
        return false;
    for (int i = 0; i < wireQueues->count; ++i) {
        const auto* wire = static_cast<const AcdStatusDov*>(static_cast<void* const*>(wireQueues->items)[i]);
        auto queue = std::make_unique<AqsQueueStatus>();
        std::string error;
        // One refused queue also discards the queues already converted, so callers see all queues
        // or none.
        if (!convertAcdStatus(*wire, *queue, error)) {
            AppLogger log;
            log.Error(kLogSource, "ACDQueueStatus_impl::GetFromServer(): queue %d refused: %s\n",
                      static_cast<int>(wire->id), error.c_str());
            Clear();
            return false;
        }
        queues_.push_back(std::move(queue));
    }
    valid_ = true;
    return true;
}

// out is emptied first: after a failed fetch it stays empty and the result is false. The pointers
// stay valid until the next Clear.
bool ACDQueueStatus_impl::GetQueueStatus(std::vector<const AqsQueueStatus*>& out)
{
    AutoLock lock(*this);
    out.clear();
    for (const auto& queue : queues_)
        out.push_back(queue.get());
    return valid_;
}

void ACDQueueStatus_impl::Clear()
{
    AutoLock lock(*this);
    queues_.clear();
    valid_ = false;
}
