#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/Fav.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

// A favourite outside the phone system: a number and a description the user typed. The user dials
// it or blind-transfers a call to it, always through the configuration's line-access plan, which
// goes in front of the number as entered. The favourites manager owns it and changes its number
// and description when the user edits the entry; its command-parameter id never changes.
//
// GUI thread; the station configuration (own appearance), the display texts and the line-access
// plan are read at construction.
class ExternalNum : public CommandParam, public Fav {
public:
    ExternalNum(std::string description, std::string number);
    ExternalNum(const ExternalNum&) = delete;
    ExternalNum& operator=(const ExternalNum&) = delete;
    ~ExternalNum() override;

    std::string GetBlindXfrDialString() const override;
    bool DialNumber(CommandParam& callAppearance) override;
    bool GetDialNumber(std::string& number) const override;
    // Dials on the own phone's appearance.
    bool PerformDefaultAction() override;
    bool SupportsBlindXfr() const override { return true; }
    bool CanDialNumber() const override { return true; }
    bool CanPerformDefaultAction() const override { return CanDialNumber(); }

    std::string GetFavInfo() const override { return favInfo_; }
    std::string GetFavName() const override { return description_; }
    bool IsCmdParamID(std::uint32_t id) const override { return id == GetID(); }
    std::uint32_t GetCmdParamID() const override { return GetID(); }

    // The number as entered, without the line-access plan.
    const std::string& GetNumber() const { return number_; }
    // "number[<number>]", the element in log lines.
    std::string GetDescription() const;

    // The user's edit of the entry.
    void SetNumber(const std::string& number) { number_ = number; }
    void SetFavName(const std::string& description) { description_ = description; }

private:
    // The line-access plan and the number, made anew so that an edit counts at once.
    std::string DialString() const;

    std::string number_;
    std::string description_;
    PhoneControl phoneControl_;
    std::unique_ptr<StationCallApp> ownAppearance_;
    std::string favInfo_;
    std::string lineAccessPlan_;
};
