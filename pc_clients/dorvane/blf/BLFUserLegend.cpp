/*
 * Fetches the presence legend over RPC and keeps it in one cache shared by every handle.
 * Initialize stores the server address and credentials and registers the method and its entry
 * layout with the RPC layer; GetFromServer copies those texts under the lock, calls without it,
 * converts the reply's entries into a BULLegend and publishes it under the lock. GetUserLegend
 * hands out a copy. The destructor undoes the registrations only if Initialize made them.
 */
#include "pc_clients/dorvane/blf/BLFUserLegend.h"

#include <cstddef>

#include "clientlib/web/webRpc.h"
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/BuiltInSettings.h"
#include "pc_clients/common/utilities/SharedInstance.h"
#include "pc_clients/dorvane/blf/BLFLogError.h"

namespace {

constexpr const char* kLegendPath = "/rpc/blf/userLegend.rpc";
constexpr const char* kMethod = "GetBLFUserLegend";
constexpr const char* kEntryDov = "BlfUserLegendEntryDov";
// The server knows several legends; this is the one of user presence.
constexpr std::int32_t kPresenceLegendType = 2;

// One "BlfUserLegendEntryDov" as the RPC layer fills it.
struct BlfUserLegendEntryDov {
    char* sysUserName;
    RpcArray presences;  // of char*
};

// Tells the RPC layer at which offset each named member of an entry lies, so it can fill a
// BlfUserLegendEntryDov from the reply.
const DovElem kEntryElems[] = {
    {"sysUserName", offsetof(BlfUserLegendEntryDov, sysUserName), DOV_STRING},
    {"presences", offsetof(BlfUserLegendEntryDov, presences), DOV_STRING_ARRAY},
};
const DovDescriptor kEntryDescriptor = {kEntryDov, sizeof(BlfUserLegendEntryDov), kEntryElems,
                                        static_cast<std::int32_t>(std::size(kEntryElems))};

// The one parameter is an int32, passed as the trailing argument of WEB_rpcCall; the results'
// order fixes the positions CallResults reads: users at 0, version at 1.
const RpcItem kParams[] = {{RPC_INT32, "legendType", nullptr}};
const RpcItem kResults[] = {{RPC_DOV_ARRAY, "userLegend", kEntryDov}, {RPC_UINT32, "version", nullptr}};
constexpr int kResultCount = static_cast<int>(std::size(kResults));

// A std::string may not be built from a null pointer, so null becomes empty.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

BULUser UserOf(const BlfUserLegendEntryDov& entry)
{
    BULUser user;
    user.systemUserName = TextOrEmpty(entry.sysUserName);
    const auto* texts = static_cast<char* const*>(entry.presences.items);
    // A null text becomes an empty one instead of being skipped, so presence indices keep their
    // places; a null array or a count of zero or less gives a user with no presences.
    for (std::int32_t k = 0; texts != nullptr && k < entry.presences.count; ++k)
        user.presences.push_back(TextOrEmpty(texts[k]));
    return user;
}

// The results of one call, freed on every way out.
class CallResults {
public:
    ~CallResults() { WEB_rpcFreeResults(kResults, kResultCount, results_); }
    void*** Out() { return &results_; }
    // Null until WEB_rpcCall fills results_.
    const RpcArray* Users() const { return results_ ? static_cast<const RpcArray*>(results_[0]) : nullptr; }
    const std::uint32_t* Version() const { return results_ ? static_cast<const std::uint32_t*>(results_[1]) : nullptr; }

private:
    void** results_ = nullptr;
};

class SecureContext {
public:
    explicit SecureContext(RpcContext* context) : context_(context) {}
    // Runs on every way out of GetFromServer once the context is asked for, including when Get()
    // is null.
    ~SecureContext() { WEB_rpcFreeSecureContext(context_); }
    SecureContext(const SecureContext&) = delete;
    SecureContext& operator=(const SecureContext&) = delete;
    RpcContext* Get() const { return context_; }

private:
    RpcContext* context_;
};

}  // namespace

// A failed Initialize leaves registered_ false, so nothing is taken out that was never registered.
BLFUserLegend_impl::~BLFUserLegend_impl()
{
    if (!registered_)
        return;
    WEB_rpcUnregisterDov(&kEntryDescriptor);
    WEB_rpcUnregisterMethod(kMethod);
}

bool BLFUserLegend_impl::Initialize(const std::string& serverAddress, const std::string& userName,
                                    const std::string& password)
{
    AutoLock lock(lock_);
    serverAddress_ = serverAddress;
    userName_ = userName;
    password_ = password;
    // The registrations live as long as the cache; a later client only changes the texts.
    if (registered_)
        return true;
    // Failures still return true; registered_ stays false, so the next Initialize tries again.
    if (WEB_rpcRegisterMethod(kMethod, kParams, static_cast<int>(std::size(kParams)), kResults, kResultCount) != 0) {
        LogBLFError("BLFUserLegend_impl::Initialize(): Initialize() failed to register BLFGetBlfUserLegend method\n");
        return true;
    }
    if (WEB_rpcRegisterDov(&kEntryDescriptor) != 0) {
        LogBLFError("BLFUserLegend_impl::Initialize(): Initialize() failed to register BLFGetBlfUserLegend descript\n");
        // Undoing the method leaves neither registered, so a retry starts from scratch.
        WEB_rpcUnregisterMethod(kMethod);
        return true;
    }
    registered_ = true;
    return true;
}

bool BLFUserLegend_impl::GetFromServer()
{
    std::string serverAddress;
    std::string userName;
    std::string password;
    {
        AutoLock lock(lock_);
        // Clearing first means any failure below leaves GetUserLegend returning false with version
        // 0 and no users.
        legend_ = BULLegend{};
        loaded_ = false;
        serverAddress = serverAddress_;
        userName = userName_;
        password = password_;
    }

    const SecureContext context(
        WEB_rpcGetSecureContext(serverAddress.c_str(), kLegendPath, userName.c_str(), password.c_str()));
    if (context.Get() == nullptr)
        return false;
    CallResults results;
    if (WEB_rpcCall(context.Get(), kMethod, results.Out(), kPresenceLegendType) != 0 || results.Users() == nullptr ||
        results.Version() == nullptr)
        return false;

    BULLegend fetched;
    fetched.version = *results.Version();
    const auto* entries = static_cast<BlfUserLegendEntryDov* const*>(results.Users()->items);
    // Null entry pointers are skipped, so a later user's position in fetched.users moves up by one
    // for each skipped entry.
    for (std::int32_t k = 0; entries != nullptr && k < results.Users()->count; ++k) {
        if (entries[k] != nullptr)
            fetched.users.push_back(UserOf(*entries[k]));
    }
    // loaded_ becomes true only here, after a complete reply.
    AutoLock lock(lock_);
    legend_ = std::move(fetched);
    loaded_ = true;
    return true;
}

bool BLFUserLegend_impl::GetUserLegend(BULLegend& out)
{
    AutoLock lock(lock_);
    out.version = legend_.version;
    // Appends rather than replaces, so callers clear out first; the copy is taken under the lock
    // and never mixes two fetches.
    out.users.insert(out.users.end(), legend_.users.begin(), legend_.users.end());
    return loaded_;
}

// Each handle's Acquire is matched by the Release in its destructor.
BLFUserLegend::BLFUserLegend()
    : impl_(SharedInstance<BLFUserLegend_impl>::Acquire([] { return std::make_unique<BLFUserLegend_impl>(); }))
{
}

BLFUserLegend::~BLFUserLegend() { SharedInstance<BLFUserLegend_impl>::Release(); }

std::shared_ptr<BLFUserLegendSource> MakeBLFUserLegendSource(const std::string& serverAddress)
{
    // Initialize always returns true, so its result is not checked; since the cache is shared, a
    // source made for another server overwrites the address and credentials every handle uses.
    auto legend = std::make_shared<BLFUserLegend>();
    (*legend)->Initialize(serverAddress, GetBuiltInText(builtin::kRpcUserSetting, builtin::kRpcDefaultUser),
                          GetBuiltInText(builtin::kRpcPasswordSetting, builtin::kRpcDefaultPassword));
    return legend;
}
