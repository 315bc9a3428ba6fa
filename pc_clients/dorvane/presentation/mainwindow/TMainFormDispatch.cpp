// The worker messages that reach the main window. Today the commander's reports that drive the
// toolbar and the dial-number field; the other reports join here.
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCBMgr.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"

platform::LRESULT TMainForm::DispatchWorkerMessage(std::uint32_t msg, platform::WPARAM, platform::LPARAM lParam)
{
    const auto id = static_cast<std::uint32_t>(lParam);
    switch (msg) {
    case kCmdrMsgUpdatedValidCmds:
        if (active_ && cmdrCallbacks_) {
            if (auto params = cmdrCallbacks_->TakeMsg<UpdatedValidCmdsParams>(id))
                UpdatedValidCmds(params->mask);
        }
        break;
    case kCmdrMsgDeletedXfrCmd:
        setHandCursor(false);
        break;
    case kCmdrMsgUpdatedDialNumber:
        if (active_ && cmdrCallbacks_) {
            if (auto params = cmdrCallbacks_->TakeMsg<UpdatedDialNumberParams>(id))
                showDialNumber(params->dialNumber);
        }
        break;
    case kCmdrMsgClearedDialNumber:
        showDialNumber({});
        break;
    default:
        break;
    }
    return 0;
}
