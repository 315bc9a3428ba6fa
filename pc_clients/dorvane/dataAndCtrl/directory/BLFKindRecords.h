#pragma once
#include <cstdint>
#include <string>
#include <vector>

class BLFNodeInfo;
class BLFCallInfo;
class BLFDecUserInfo;

// The busy-lamp field's reports, cut into one small record per kind of node (and one for system
// calls and one for presence), as the directory models read them. Plain values: the records live
// while one report is handled and the models copy what they keep. The wire's server times are
// unsigned 32-bit seconds since 1970, kept here 64-bit so that they run to 2106. Each builder copies the values
// its record names and converts, looks up and logs nothing. Any thread.

// A handset node (kind 4).
struct HandsetBLF {
    int nodeId = 0;
    // The extension logged on at the handset; -1 until the node carried one and after a stale reset.
    int extNumber = -1;
    int state = 0;
    bool flag = false;  // do not disturb

    bool operator==(const HandsetBLF&) const = default;
};

// An outside-line node (kind 3).
struct OutsideLineBLF {
    int nodeId = 0;
    int state = 0;
    std::string text1;  // the caller number
    std::string text2;  // the caller name
    std::string text3;  // the parking extension

    bool operator==(const OutsideLineBLF&) const = default;
};

// A parking-orbit node (kind 0); state 3 holds a parked call.
struct PkgOrbBLF {
    int nodeId = 0;
    int state = 0;
    std::string text1;  // the parked caller's number
    std::string text2;  // the parked caller's name
    int parkerExt = 0;
    std::int64_t parkedTime = 0;  // server time

    bool operator==(const PkgOrbBLF&) const = default;
};

// A call-queue node (kind 2).
struct CallQBLF {
    int nodeId = 0;
    int state = 0;
    std::int64_t waitStart = 0;  // server time
    int waitCount = 0;

    bool operator==(const CallQBLF&) const = default;
};

// A call-monitor node (kind 1).
struct CallMonBLF {
    int nodeId = 0;
    int state = 0;
    int callCount = 0;

    bool operator==(const CallMonBLF&) const = default;
};

// An ACD agent node (kind 5); it carries no node state.
struct ACDBLF {
    int nodeId = 0;
    std::string agentExt;
    std::uint8_t agentState = 0;  // 3 after every change of the node's state
    std::uint32_t loggedInMask = 0;
    std::uint32_t activeMask = 0;

    bool operator==(const ACDBLF&) const = default;
};

// One call of the phone system; state 0 means it has ended.
struct ActCallBLF {
    int callId = 0;
    int state = 0;
    bool flag = false;
    std::string number1;
    std::string name1;
    std::string number2;
    std::string name2;
    std::int64_t startTime = 0;  // server time
    int duration = 0;

    bool operator==(const ActCallBLF&) const = default;
};

// One user's presence.
struct UserInfoBLF {
    std::string userName;
    std::string presence;

    bool operator==(const UserInfoBLF&) const = default;
};

using HandsetBLFVec = std::vector<HandsetBLF>;
using OutsideLineBLFVec = std::vector<OutsideLineBLF>;
using PkgOrbBLFVec = std::vector<PkgOrbBLF>;
using CallQBLFVec = std::vector<CallQBLF>;
using CallMonBLFVec = std::vector<CallMonBLF>;
using ACDBLFVec = std::vector<ACDBLF>;
using ActCallBLFVec = std::vector<ActCallBLF>;
using UserInfoBLFVec = std::vector<UserInfoBLF>;

HandsetBLF MakeHandsetBLF(const BLFNodeInfo& node);
OutsideLineBLF MakeOutsideLineBLF(const BLFNodeInfo& node);
PkgOrbBLF MakePkgOrbBLF(const BLFNodeInfo& node);
CallQBLF MakeCallQBLF(const BLFNodeInfo& node);
CallMonBLF MakeCallMonBLF(const BLFNodeInfo& node);
ACDBLF MakeACDBLF(const BLFNodeInfo& node);
ActCallBLF MakeActCallBLF(const BLFCallInfo& call);
UserInfoBLF MakeUserInfoBLF(const BLFDecUserInfo& user);
