#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/Fav.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

// An auto attendant: a number of the phone system that answers calls with a menu. The user dials
// it or blind-transfers a call to it; it has no busy-lamp state and never changes once built. It
// is also a favourite kind.
//
// GUI thread; the station configuration (own appearance) and the display texts are read at
// construction.
class AutoAtt : public CommandParam, public Fav {
public:
    AutoAtt(std::string name, std::string number);
    // The copy answers to the same command-parameter id, with an own appearance of its own.
    AutoAtt(const AutoAtt& other);
    AutoAtt& operator=(const AutoAtt&) = delete;
    ~AutoAtt() override;

    std::string GetBlindXfrDialString() const override { return number_; }
    bool DialNumber(CommandParam& callAppearance) override;
    bool GetDialNumber(std::string& number) const override;
    // Dials the number on the own phone's appearance.
    bool PerformDefaultAction() override;
    bool SupportsBlindXfr() const override { return true; }
    bool CanDialNumber() const override { return true; }
    bool CanPerformDefaultAction() const override { return CanDialNumber(); }

    std::string GetFavInfo() const override { return favInfo_; }
    std::string GetFavName() const override { return name_; }
    bool IsCmdParamID(std::uint32_t id) const override { return id == GetID(); }
    std::uint32_t GetCmdParamID() const override { return GetID(); }

    const std::string& GetNumber() const { return number_; }
    const std::string& GetName() const { return name_; }
    // "extension[<number>]", the element in log lines.
    std::string GetDescription() const;

    // Numbers byte by byte, case-sensitively (so 100 before 20); names ignoring case.
    static bool LessByNumber(const AutoAtt* a, const AutoAtt* b);
    static bool GreaterByNumber(const AutoAtt* a, const AutoAtt* b);
    static bool LessByName(const AutoAtt* a, const AutoAtt* b);
    static bool GreaterByName(const AutoAtt* a, const AutoAtt* b);

private:
    std::string number_;
    std::string name_;
    PhoneControl phoneControl_;
    std::unique_ptr<StationCallApp> ownAppearance_;
    std::string favInfo_;
};
