#pragma once
// What the main window does with the phone control's call reports: hands each to the my-calls
// model. Reports of other kinds are taken and dropped.
#include <cstdint>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"
#include "pc_clients/dorvane/phonectl/PCCBMgrParams.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"

inline void DispatchToMyCalls(PhoneControlCBMgr& manager, MyCallsMaster& myCalls, std::uint32_t msg, std::uint32_t id)
{
    switch (static_cast<PCCBMessage>(msg)) {
    case PCCBMessage::NewCall:
        if (auto p = manager.TakeMsg<PCPNewCallParams>(id)) {
            MyCall::PhoneCallReport report;
            report.callId = p->callId;
            report.state = p->callState;
            report.appearanceId = p->appearance;
            report.dialed = p->dialledNumber;
            report.direction = p->direction;
            report.mark = p->startMark;
            myCalls.NewCall(report);
        }
        break;
    case PCCBMessage::CallEnded:
        if (auto p = manager.TakeMsg<PCPCallEndedParams>(id))
            myCalls.CallEnded(p->callId);
        break;
    case PCCBMessage::CallStateUpdate:
        if (auto p = manager.TakeMsg<PCPCallStateUpdateParams>(id))
            myCalls.UpdateCallState(p->callId, p->appearance, p->callState, p->eventMark);
        break;
    default:
        manager.TakeMsg(id);
        break;
    }
}
