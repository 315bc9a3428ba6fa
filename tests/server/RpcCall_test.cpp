// RPC calls over HTTP against the simulator: the legend with the default credentials, methods
// with and without results, refusals, and calls from two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "clientlib/web/webRpc.h"
#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/server/AcdStatusDov.h"
#include "tests/server/ServerSimTest.h"
#include "tests/web/RpcSampleDov.h"

namespace {

constexpr const char* kLegendPath = "/rpc/blf/userLegend.rpc";

class RpcCall : public ServerSimTest {
protected:
    // Each test gets two methods and the structures their results use. The legend method has one
    // parameter and two results; the ACD method has none and one.
    RpcCall()
    {
        WEB_rpcRegisterDov(&kLegendDov);
        WEB_rpcRegisterMethod("GetBLFUserLegend", kLegendParams, 1, kLegendResults, 2);
        WEB_rpcRegisterDov(&kAcdStatusDovDescriptor);
        WEB_rpcRegisterMethod(kAcdStatusMethod, nullptr, 0, kAcdStatusResults, 1);
    }

    // One legend call with the default credentials; the user names it returned, or nothing.
    std::optional<std::vector<std::string>> FetchLegend()
    {
        // A null user and password make the context use the default credentials from the settings.
        RpcContext* context = WEB_rpcGetSecureContext(sim_.Address().c_str(), kLegendPath, nullptr, nullptr);
        if (context == nullptr)
            return std::nullopt;
        void** results = nullptr;
        std::optional<std::vector<std::string>> names;
        if (WEB_rpcCall(context, "GetBLFUserLegend", &results, 2) == 0) {
            names.emplace();
            // The first result is an array of pointers to legend entries.
            const auto* legend = static_cast<const RpcArray*>(results[0]);
            for (int i = 0; i < legend->count; ++i)
                names->push_back(static_cast<const LegendEntry*>(static_cast<void**>(legend->items)[i])->sysUserName);
        }
        WEB_rpcFreeResults(kLegendResults, 2, results);
        WEB_rpcFreeSecureContext(context);
        return names;
    }

    // One ACD call with user1's credentials; the number of queues, or -1.
    int FetchAcdQueueCount()
    {
        RpcContext* context = WEB_rpcGetSecureContext(sim_.Address().c_str(), kAcdStatusPath, "user1", "pass1");
        if (context == nullptr)
            return -1;
        void** results = nullptr;
        int count = -1;
        // The ACD call takes no parameters. results[0] is an array whose count is the number of
        // queues.
        if (WEB_rpcCall(context, kAcdStatusMethod, &results) == 0)
            count = static_cast<const RpcArray*>(results[0])->count;
        WEB_rpcFreeResults(kAcdStatusResults, 1, results);
        WEB_rpcFreeSecureContext(context);
        return count;
    }

    std::vector<std::string> SiteLegendUsers() const
    {
        std::vector<std::string> names;
        for (const dvsim::LegendUser& user : sim_->CurrentSite()->legend.users)
            names.push_back(user.sysUserName);
        return names;
    }
};

TEST_F(RpcCall, LegendTravelsWithTheDefaultCredentialsAndItsParameter)
{
    const auto names = FetchLegend();
    ASSERT_TRUE(names.has_value()) << LogText();
    EXPECT_EQ(*names, SiteLegendUsers());
    const auto requests = sim_->Requests();
    // The seed request with method=none comes first, then the call itself. The call's body carries
    // the method's one parameter.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/rpc/blf/userLegend.rpc?method=none");
    EXPECT_EQ(requests[1].target, "/rpc/blf/userLegend.rpc?method=GetBLFUserLegend");
    EXPECT_EQ(requests[1].clearBody, "{\nlegendType:\"2\"\n}\n");
}

TEST_F(RpcCall, DefaultCredentialsAreASetting)
{
    {
        AppKeyValStore settings;
        settings.SetString(builtin::kRpcUserSetting, "SomeoneTheServerKnowsNot");
    }
    // After the setting changes, the RPC layer is initialized again before the fetch. The server
    // then refuses the unknown user, so no names come back.
    InitRpcLayer();
    EXPECT_FALSE(FetchLegend().has_value());
}

TEST_F(RpcCall, AMethodWithoutResultsNeedsNoReplyBodyAndOneWithResultsDoes)
{
    // Under this fault a method with results fails, because it has no reply body to read from.
    sim_.SetFault("rpc-no-length");
    EXPECT_EQ(FetchAcdQueueCount(), -1);
    EXPECT_TRUE(LogHolds("WEB RPC: No reply body to read results from.")) << LogText();

    WEB_rpcUnregisterMethod(kAcdStatusMethod);
    // Re-registered with no results, the same method now succeeds under the same fault.
    ASSERT_EQ(WEB_rpcRegisterMethod(kAcdStatusMethod, nullptr, 0, nullptr, 0), 0);
    RpcContext* context = WEB_rpcGetSecureContext(sim_.Address().c_str(), kAcdStatusPath, "user1", "pass1");
    ASSERT_NE(context, nullptr);
    // Seeded with a non-null value, so the check below shows that the call sets results to null.
    void** results = reinterpret_cast<void**>(&context);
    EXPECT_EQ(WEB_rpcCall(context, kAcdStatusMethod, &results), 0);
    EXPECT_EQ(results, nullptr);
    WEB_rpcFreeSecureContext(context);
}

TEST_F(RpcCall, CallsThatCannotGoOutFail)
{
    RpcContext* context = WEB_rpcGetSecureContext(sim_.Address().c_str(), kAcdStatusPath, "user1", "pass1");
    ASSERT_NE(context, nullptr);
    void** results = reinterpret_cast<void**>(&context);
    // Names are matched exactly, so the lowercase name is unknown. Only the two null-argument
    // calls below log the invalid-parameters line, which is why the count is 2.
    EXPECT_EQ(WEB_rpcCall(context, "getacdstatus", &results), -1) << "method names are exact";
    EXPECT_EQ(results, nullptr);
    EXPECT_EQ(WEB_rpcCall(nullptr, kAcdStatusMethod, &results), -1);
    EXPECT_EQ(WEB_rpcCall(context, nullptr, &results), -1);
    EXPECT_EQ(CountLogged("Rpc", "Error", "WEB RPC: Invalid parameters."), 2);
    WEB_rpcFreeSecureContext(context);

    sim_.SetFault("rpc-404=1");
    // A 404 on the seed request makes context creation fail, and the log names the seed target.
    EXPECT_EQ(WEB_rpcGetSecureContext(sim_.Address().c_str(), kAcdStatusPath, "user1", "pass1"), nullptr);
    EXPECT_EQ(CountLogged("Rpc", "Error",
                          "WEB RPC: Unable to obtain secure context for " + sim_.Address() +
                              " at /rpc/acd/acdStatus.rpc?method=none."),
              1);
}

TEST_F(RpcCall, TwoThreadsCallAtTheSameTime)
{
    constexpr int kCalls = 15;
    const std::vector<std::string> legendUsers = SiteLegendUsers();
    const int queues = static_cast<int>(sim_->CurrentSite()->acdQueues.size());
    // Atomic because both threads count into it.
    std::atomic<int> failures{0};
    std::thread legend([&] {
        for (int i = 0; i < kCalls; ++i) {
            // A failed fetch gives nothing, which also differs from the expected names, so it
            // counts as a failure.
            if (FetchLegend() != legendUsers)
                ++failures;
        }
    });
    std::thread acd([&] {
        for (int i = 0; i < kCalls; ++i) {
            if (FetchAcdQueueCount() != queues)
                ++failures;
        }
    });
    // Registrations of other methods go on meanwhile.
    for (int i = 0; i < kCalls; ++i) {
        WEB_rpcRegisterMethod("Other", kLegendParams, 1, nullptr, 0);
        WEB_rpcUnregisterMethod("Other");
    }
    legend.join();
    acd.join();
    EXPECT_EQ(failures.load(), 0) << LogText();
}

}  // namespace
