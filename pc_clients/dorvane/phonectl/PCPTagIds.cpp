#include "pc_clients/dorvane/phonectl/PCPTagIds.h"

#include "pc_clients/dorvane/phonectl/PCPCodes.h"

namespace {

struct TagKindRange {
    std::uint8_t first;
    std::uint8_t last;
    PCPTagKind kind;
};

// Every valid tag id appears here exactly once; the ids in no row are invalid. Ids marked None
// are valid, but the phone never sends them, so a frame carrying one is not read further.
constexpr TagKindRange kTagKinds[] = {
    {0, 0, PCPTagKind::String},      {1, 1, PCPTagKind::ULong},       {2, 3, PCPTagKind::String},
    {4, 5, PCPTagKind::ByteArray},   {6, 6, PCPTagKind::String},      {7, 8, PCPTagKind::ULong},
    {9, 9, PCPTagKind::None},        {17, 19, PCPTagKind::ULong},     {20, 21, PCPTagKind::None},
    {32, 33, PCPTagKind::ByteArray}, {34, 34, PCPTagKind::String},    {35, 36, PCPTagKind::ByteArray},
    {37, 37, PCPTagKind::ULong},     {39, 42, PCPTagKind::ULong},     {43, 46, PCPTagKind::String},
    {47, 47, PCPTagKind::ULong},     {48, 48, PCPTagKind::String},    {49, 49, PCPTagKind::ULong},
    {50, 50, PCPTagKind::ByteArray}, {51, 52, PCPTagKind::ULong},     {53, 53, PCPTagKind::ByteArray},
    {54, 54, PCPTagKind::ULong},     {55, 56, PCPTagKind::ByteArray}, {128, 128, PCPTagKind::ByteArray},
};

const TagKindRange* findRow(std::uint8_t id)
{
    for (const TagKindRange& row : kTagKinds) {
        if (id >= row.first && id <= row.last) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

std::uint8_t pcpTagIdValidate(std::uint8_t id) { return findRow(id) != nullptr ? id : kPcpInvalidCode; }

PCPTagKind pcpTagKind(std::uint8_t id)
{
    const TagKindRange* row = findRow(id);
    return row != nullptr ? row->kind : PCPTagKind::None;
}
