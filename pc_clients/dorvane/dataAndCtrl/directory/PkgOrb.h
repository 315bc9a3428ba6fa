#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/RunningSince.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

// A parking orbit: a numbered place where a call can be parked. The busy-lamp field says whether
// a call waits there, whose it is, who parked it and since when; dialling the orbit's number picks
// the call up. Not a favourite kind.
//
// GUI thread; the station configuration (own appearance) is read at construction, the display
// texts and ServerTimeDiff when a record is taken and when the texts are asked for or sorted by.
class PkgOrb : public CommandParam {
public:
    explicit PkgOrb(std::string number);
    ~PkgOrb() override;
    PkgOrb(const PkgOrb&) = delete;
    PkgOrb& operator=(const PkgOrb&) = delete;

    // Dials the orbit on the call appearance: refused while no call is parked there.
    bool DialNumber(CommandParam& callAppearance) override;
    // The number, also while the orbit is empty.
    bool GetDialNumber(std::string& number) const override;
    // Dials the orbit on the own phone's appearance.
    bool PerformDefaultAction() override;
    bool CanDialNumber() const override { return occupied_; }
    bool CanPerformDefaultAction() const override { return CanDialNumber(); }

    // Takes the record's caller texts, parker and park time, and occupied from its state (3).
    // True when any of the five changed.
    bool UpdateBLF(const PkgOrbBLF& record);

    const std::string& GetNumber() const { return number_; }
    const std::string& GetCallerNumber() const { return callerNumber_; }
    const std::string& GetCallerName() const { return callerName_; }
    std::int32_t GetParkerExt() const { return parkerExt_; }
    std::int64_t GetParkTime() const { return parkTime_; }
    bool IsOccupied() const { return occupied_; }
    // What the parked time counts from: the park time, a server time, or, when the record of an
    // occupied orbit carried none (0), a mark of when this client saw the orbit become occupied.
    const RunningSince& GetParkedSince() const { return parkedSince_; }
    // "name (number)", whichever is there, or the unknown-caller text.
    std::string GetCallerIDText() const;
    // How long the call has been parked, as a call duration; 0:00 for a time ahead.
    std::string GetParkedTimeText() const;
    // "extension[<number>]", the element in log lines.
    std::string GetDescription() const;

    // Texts byte by byte, case-sensitively; park times by how long parked (the call parked first
    // first).
    static bool LessByNumber(const PkgOrb* a, const PkgOrb* b);
    static bool GreaterByNumber(const PkgOrb* a, const PkgOrb* b);
    static bool LessByCaller(const PkgOrb* a, const PkgOrb* b);
    static bool GreaterByCaller(const PkgOrb* a, const PkgOrb* b);
    static bool LessByParkTime(const PkgOrb* a, const PkgOrb* b)
    {
        return RunningSince::Older(a->parkedSince_, b->parkedSince_);
    }
    static bool GreaterByParkTime(const PkgOrb* a, const PkgOrb* b)
    {
        return RunningSince::Older(b->parkedSince_, a->parkedSince_);
    }

private:
    // Caller name, then caller number.
    static int CompareCallers(const PkgOrb* a, const PkgOrb* b);

    std::string number_;
    std::string callerNumber_;
    std::string callerName_;
    std::int32_t parkerExt_ = 0;
    std::int64_t parkTime_ = 0;
    bool occupied_ = false;
    RunningSince parkedSince_ = RunningSince::ServerTime(0);
    PhoneControl phoneControl_;
    std::unique_ptr<StationCallApp> ownAppearance_;
};
