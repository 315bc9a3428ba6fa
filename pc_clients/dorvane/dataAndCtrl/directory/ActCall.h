#pragma once
#include <cstdint>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/FirstSight.h"

// One call in progress anywhere on the phone system, as the busy-lamp field's call records report
// it: the two parties, the server time the call started and how long it has run.
// For display only: no command parameter, no favourite.
//
// GUI thread only. Construction, updates and the texts read ServerTimeDiff, which must exist.
class ActCall {
public:
    explicit ActCall(const ActCallBLF& record);
    virtual ~ActCall() = default;
    ActCall(const ActCall&) = delete;
    ActCall& operator=(const ActCall&) = delete;

    // Takes the record's state, flag, texts and start time; true when any of them differed. A new
    // start time moves the duration as far.
    bool Update(const ActCallBLF& record);

    std::uint32_t GetCallId() const { return callId_; }
    std::int32_t GetState() const { return state_; }
    bool GetFlag() const { return flag_; }
    std::int64_t GetStartTime() const { return start_.ServerStart(); }
    // "name (number)" of the originating and of the destination party, or the unknown-caller text.
    std::string GetParty1Text() const;
    std::string GetParty2Text() const;
    // The start in local time: the time of day on the server's current day of the year, else with
    // the date. Empty when it cannot be formatted.
    std::string GetStartTimeText() const;
    // How long the call has run: from its start on the server's clock when it had run past its first
    // seconds before this client saw it, else from when this client first saw it (FirstSight).
    std::string GetDurationText() const;

    static bool LessByStart(const ActCall* a, const ActCall* b) { return a->GetStartTime() < b->GetStartTime(); }
    static bool GreaterByStart(const ActCall* a, const ActCall* b) { return a->GetStartTime() > b->GetStartTime(); }
    static bool LessByOrigCID(const ActCall* a, const ActCall* b) { return a->GetParty1Text() < b->GetParty1Text(); }
    static bool GreaterByOrigCID(const ActCall* a, const ActCall* b) { return a->GetParty1Text() > b->GetParty1Text(); }
    static bool LessByDestCID(const ActCall* a, const ActCall* b) { return a->GetParty2Text() < b->GetParty2Text(); }
    static bool GreaterByDestCID(const ActCall* a, const ActCall* b) { return a->GetParty2Text() > b->GetParty2Text(); }

private:
    std::uint32_t callId_;
    std::int32_t state_;
    bool flag_;
    std::string origNumber_;
    std::string origName_;
    std::string destNumber_;
    std::string destName_;
    FirstSight start_;
};
