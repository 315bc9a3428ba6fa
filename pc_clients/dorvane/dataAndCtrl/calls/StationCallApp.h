#pragma once
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

// One call appearance of the user's own phone, as a command parameter: the second parameter of
// every dial command (a directory element, history call or favourite dials on it), and the object
// of create call, which goes off hook on it. Every other operation and predicate keeps the
// CommandParam default, so alone on the commander's stack it offers create call only.
//
// GUI thread (CreateCall blocks it up to the phone's command wait).
class StationCallApp : public CommandParam {
public:
    // The name is for display; empty when the object only stands for the own phone's appearance.
    StationCallApp(std::string appearance, std::string name);

    // Goes off hook on the appearance with a new own call id; the phone's events show the call.
    bool CreateCall() override;
    bool CanCreateCall() const override { return true; }

    const std::string& GetAppearance() const { return appearance_; }
    const std::string& GetName() const { return name_; }

    // By name, byte by byte; a name that begins another comes first.
    static bool LessByName(const StationCallApp& a, const StationCallApp& b) { return a.name_ < b.name_; }

private:
    PhoneControl phoneControl_;
    std::string appearance_;
    std::string name_;
};
