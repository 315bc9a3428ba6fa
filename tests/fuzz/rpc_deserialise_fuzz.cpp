// Any text as an RPC reply: read into results of every item type, including structures with
// every element type, then freed.
#include <cstddef>
#include <cstdint>

#include "clientlib/web/webRpc.h"
#include "tests/web/RpcSampleDov.h"

namespace {

const RpcItem kItems[] = {
    {RPC_DOV_ARRAY, "samples", "SampleDov"},
    {RPC_DOV_OBJECT, "sample", "SampleDov"},
    {RPC_DOV_ARRAY, "userLegend", "BlfUserLegendEntryDov"},
    {RPC_UINT32, "version", nullptr},
    {RPC_INT32, "signed", nullptr},
    {RPC_STRING, "text", nullptr},
    {RPC_BYTE_ARRAY, "raw", nullptr},
    {RPC_STRING_ALT, "other", nullptr},
};
constexpr int kItemCount = sizeof kItems / sizeof kItems[0];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WEB_rpcInit();
    WEB_rpcRegisterDov(&kSampleDov);
    WEB_rpcRegisterDov(&kLegendDov);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    void** results = nullptr;
    if (rpcDeserializeResults(reinterpret_cast<const char*>(data), static_cast<int>(size), kItems, kItemCount,
                              &results) == 0) {
        WEB_rpcFreeResults(kItems, kItemCount, results);
    }
    return 0;
}
