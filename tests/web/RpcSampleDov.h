#pragma once
// Test structures of the RPC layer: one with an element of every type, and the presence
// legend's entry with its method's items.
#include <cstddef>
#include <cstdint>

#include "clientlib/web/webRpc.h"

// `guard` sits right after the byte element, to show that a byte takes one byte.
struct Sample {
    std::int32_t number;
    RpcArray numbers;
    char* text;
    RpcArray texts;
    char* altText;
    RpcArray altTexts;
    std::int32_t flag;
    RpcArray flags;
    std::uint32_t unsignedNumber;
    RpcArray unsignedNumbers;
    std::uint8_t byte;
    std::uint8_t guard;
    RpcArray bytes;
};

inline const DovElem kSampleElems[] = {
    {"number", offsetof(Sample, number), DOV_INT32},
    {"numbers", offsetof(Sample, numbers), DOV_INT32_ARRAY},
    {"text", offsetof(Sample, text), DOV_STRING},
    {"texts", offsetof(Sample, texts), DOV_STRING_ARRAY},
    {"altText", offsetof(Sample, altText), DOV_STRING_ALT},
    {"altTexts", offsetof(Sample, altTexts), DOV_STRING_ARRAY_ALT},
    {"flag", offsetof(Sample, flag), DOV_BOOL},
    {"flags", offsetof(Sample, flags), DOV_BOOL_ARRAY},
    {"unsignedNumber", offsetof(Sample, unsignedNumber), DOV_UINT32},
    {"unsignedNumbers", offsetof(Sample, unsignedNumbers), DOV_UINT32_ARRAY},
    {"byte", offsetof(Sample, byte), DOV_BYTE},
    {"bytes", offsetof(Sample, bytes), DOV_BYTE_ARRAY},
};
inline const DovDescriptor kSampleDov = {"SampleDov", sizeof(Sample), kSampleElems, 12};

struct LegendEntry {
    char* sysUserName;
    RpcArray presences;
};
inline const DovElem kLegendElems[] = {
    {"sysUserName", offsetof(LegendEntry, sysUserName), DOV_STRING},
    {"presences", offsetof(LegendEntry, presences), DOV_STRING_ARRAY},
};
inline const DovDescriptor kLegendDov = {"BlfUserLegendEntryDov", sizeof(LegendEntry), kLegendElems, 2};
inline const RpcItem kLegendParams[] = {{RPC_INT32, "legendType", nullptr}};
inline const RpcItem kLegendResults[] = {{RPC_DOV_ARRAY, "userLegend", "BlfUserLegendEntryDov"},
                                         {RPC_UINT32, "version", nullptr}};
