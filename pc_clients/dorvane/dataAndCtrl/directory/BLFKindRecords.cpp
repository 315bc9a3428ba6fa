#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"

#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFUserInfo.h"

namespace {

// Ids and states are carried as 32-bit ints; the wire's unsigned values keep their bits.
int AsInt(std::uint32_t value) { return static_cast<int>(value); }

// The wire's server times are unsigned: past 2038 they are still ahead of 1970.
std::int64_t AsServerTime(std::uint32_t value) { return std::int64_t{value}; }

}  // namespace

HandsetBLF MakeHandsetBLF(const BLFNodeInfo& node)
{
    return {AsInt(node.GetNodeId()), node.GetTag18(), AsInt(node.GetState()), node.GetFlag7()};
}

OutsideLineBLF MakeOutsideLineBLF(const BLFNodeInfo& node)
{
    return {AsInt(node.GetNodeId()), AsInt(node.GetState()), std::string(node.GetText1()), std::string(node.GetText2()),
            std::string(node.GetText3())};
}

PkgOrbBLF MakePkgOrbBLF(const BLFNodeInfo& node)
{
    return {AsInt(node.GetNodeId()),      AsInt(node.GetState()), std::string(node.GetText1()),
            std::string(node.GetText2()), AsInt(node.GetTag7()),  AsServerTime(node.GetTag8())};
}

CallQBLF MakeCallQBLF(const BLFNodeInfo& node)
{
    // Tag 5 is a server time followed by the count of waiting calls.
    return {AsInt(node.GetNodeId()), AsInt(node.GetState()), AsServerTime(node.GetTag5Value()), AsInt(node.GetTag5A())};
}

CallMonBLF MakeCallMonBLF(const BLFNodeInfo& node)
{
    return {AsInt(node.GetNodeId()), AsInt(node.GetState()), AsInt(node.GetTag6())};
}

ACDBLF MakeACDBLF(const BLFNodeInfo& node)
{
    // The masks are unsigned 16-bit on the wire: 0xFFFF is every queue, never -1.
    return {AsInt(node.GetNodeId()), std::string(node.GetText12()), node.GetTag13(), std::uint32_t{node.GetTag11()},
            std::uint32_t{node.GetTag17()}};
}

ActCallBLF MakeActCallBLF(const BLFCallInfo& call)
{
    return {AsInt(call.GetCallId()),  AsInt(call.GetState()), call.GetCallFlag(), call.GetOrigNumber(),
            call.GetOrigName(),       call.GetDestNumber(),   call.GetDestName(), AsServerTime(call.GetStartTime()),
            AsInt(call.GetDuration())};
}

UserInfoBLF MakeUserInfoBLF(const BLFDecUserInfo& user) { return {user.GetSystemUserName(), user.GetPresenceText()}; }
