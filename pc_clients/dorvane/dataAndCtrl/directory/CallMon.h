#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/Fav.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

// A call monitor: a number of the phone system at which calls wait until somebody picks them up.
// The busy-lamp field tells how many wait there; the user picks one up (through the call-pickup
// prefix), dials the monitor or blind-transfers a call to it. It is also a favourite kind.
//
// GUI thread; the station configuration (own appearance), the server configuration (pickup
// prefix) and the display texts are read at construction.
class CallMon : public CommandParam, public Fav {
public:
    CallMon(std::string name, std::string number);
    // The copy answers to the same command-parameter id, with an own appearance of its own.
    CallMon(const CallMon& other);
    CallMon& operator=(const CallMon&) = delete;
    ~CallMon() override;

    // Picks up a waiting call on the own phone's appearance.
    bool Answer() override;
    std::string GetBlindXfrDialString() const override { return number_; }
    bool DialNumber(CommandParam& callAppearance) override;
    bool GetDialNumber(std::string& number) const override;
    // Picks up while calls wait, else dials the monitor.
    bool PerformDefaultAction() override;
    bool CanAnswer() const override { return waiting_ != 0; }
    bool SupportsBlindXfr() const override { return true; }
    bool CanDialNumber() const override { return true; }
    bool CanPerformDefaultAction() const override { return CanAnswer() || CanDialNumber(); }

    std::string GetFavInfo() const override { return favInfo_; }
    std::string GetFavName() const override { return name_; }
    bool IsCmdParamID(std::uint32_t id) const override { return id == GetID(); }
    std::uint32_t GetCmdParamID() const override { return GetID(); }

    // The waiting count: the record's count in state 1, else 0. True when it changed.
    bool UpdateBLF(CallMonBLF record);

    const std::string& GetNumber() const { return number_; }
    const std::string& GetName() const { return name_; }
    std::int32_t GetWaitingCount() const { return waiting_; }
    const std::string& GetPickupDialString() const { return pickupDialString_; }
    // "extension[<number>]", the element in log lines.
    std::string GetDescription() const;

    // Names ignoring case; waiting counts as signed numbers.
    static bool LessByName(const CallMon* a, const CallMon* b);
    static bool GreaterByName(const CallMon* a, const CallMon* b);
    static bool LessByWaiting(const CallMon* a, const CallMon* b) { return a->waiting_ < b->waiting_; }
    static bool GreaterByWaiting(const CallMon* a, const CallMon* b) { return a->waiting_ > b->waiting_; }

private:
    PhoneControl phoneControl_;
    std::string number_;
    std::string name_;
    std::int32_t waiting_ = 0;
    std::string pickupDialString_;
    std::unique_ptr<StationCallApp> ownAppearance_;
    std::string favInfo_;
};
