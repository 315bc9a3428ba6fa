#pragma once
#include <cstdint>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

// An outside line the user's own phone has a key for: a line appearance of the station that the
// server's configuration also lists as an outside line. Its state comes from two sources, the
// phone's own call events on the appearance and the busy-lamp field's reports of the line, each
// overwriting the other's; the user answers the line while it rings and seizes it while it is
// idle. Not a favourite kind, and it dials nothing.
//
// GUI thread (the actions block it until the phone answers).
class OutsideLine : public CommandParam {
public:
    // The line states, by where they come from.
    enum LineState : std::uint8_t {
        kIdle = 0,              // busy-lamp state 0
        kInUseHere = 1,         // a call on the user's phone
        kInUseElsewhere = 2,    // busy-lamp state 2 or 5
        kRingingHere = 3,       // the user's phone rings (or ignores) on the line
        kRingingElsewhere = 4,  // busy-lamp state 1 on a line whose appearance does not ring itself
        kParked = 5,            // busy-lamp state 3
        kOnHoldHere = 6,        // the user's phone holds the line's call
    };

    // The flag is the appearance's third field ("true" on the phone's line appearances that
    // ring by themselves).
    OutsideLine(std::string appearanceName, std::string lineName, bool appearanceFlag);
    ~OutsideLine() override;
    OutsideLine(const OutsideLine&) = delete;
    OutsideLine& operator=(const OutsideLine&) = delete;

    // Answers the line's call by its id, or the ringing line itself while the phone reported no
    // call on it.
    bool Answer() override;
    // Answers while the line rings, seizes while it is idle.
    bool PerformDefaultAction() override;
    // Takes the idle line off hook.
    bool Seize() override;
    bool CanAnswer() const override { return state_ == kRingingHere || state_ == kRingingElsewhere; }
    bool CanPerformDefaultAction() const override { return CanAnswer() || CanSeize(); }
    bool CanSeize() const override { return state_ == kIdle; }

    // A new call on the line's appearance: its id, then its state.
    bool SetCall(std::uint32_t callId, std::uint8_t phoneCallState);
    // The call ended; the state waits for the next busy-lamp record.
    void ClearCall() { callId_ = kPcpNoCallId; }
    // The line state from a phone call state; true when it changed.
    bool UpdateCallState(std::uint8_t phoneCallState);
    // The line state and the three texts from a busy-lamp record; true when any changed.
    bool UpdateBLF(const OutsideLineBLF& record);

    // 0 idle, 1 in use, 2 ringing.
    int GetDisplayState() const;
    std::uint8_t GetLineState() const { return state_; }
    // "name (number)" of the caller, whichever is there.
    std::string GetCallerText() const;
    const std::string& GetAppearanceName() const { return appearanceName_; }
    const std::string& GetLineName() const { return lineName_; }
    std::uint32_t GetCallId() const { return callId_; }
    const std::string& GetThirdText() const { return thirdText_; }

private:
    bool TakeState(std::uint8_t state);

    PhoneControl phoneControl_;
    std::string appearanceName_;
    std::uint32_t callId_ = kPcpNoCallId;
    std::string lineName_;
    bool appearanceFlag_ = false;
    std::uint8_t state_ = kIdle;
    std::string callerNumber_;
    std::string callerName_;
    std::string thirdText_;
};
