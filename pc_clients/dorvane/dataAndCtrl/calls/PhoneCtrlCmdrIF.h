#pragma once
#include <cstdint>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"

class PhoneCtrlCmdr_impl;

// The phone commander's reports, made on the GUI thread (most while the commander holds its
// lock). The main window's implementation is PhoneCtrlCmdrCBMgr.
class PhoneCtrlCmdrCallback {
public:
    // A commander that still reports here forgets this target first, whoever deletes it.
    virtual ~PhoneCtrlCmdrCallback();

    // An object left the commander's stack.
    virtual void CmdrRmCmdParam(std::int8_t ownerKind, std::uint32_t id) = 0;
    // The commander took an offered object.
    virtual void CmdrAddCmdParam(std::int8_t ownerKind, std::uint32_t id) = 0;
    // The available-command mask changed.
    virtual void UpdatedValidCmds(std::uint32_t mask) = 0;
    // A pending transfer or transfer-to-voice-mail command was deleted.
    virtual void CmdrDeletedXfrCmd() = 0;
    // The number of a newly selected object.
    virtual void UpdatedDialNumber(const std::string& dialNumber) = 0;
    // An object left the stack; the dial number is to be cleared.
    virtual void ClearedDialNumber() = 0;

private:
    friend class PhoneCtrlCmdr_impl;
    // The commander that reports here, or null; kept by the commander.
    PhoneCtrlCmdr_impl* reporter_ = nullptr;
};

// The phone commander: panes and menus put selected objects on its stack, the toolbar, menus and
// dial pad give it commands, and it runs them as soon as the stack holds what they need.
// GUI thread only.
class PhoneCtrlCmdrIF {
public:
    // Not owned; null is ignored. The current mask is reported to it at once.
    virtual void SetCallback(PhoneCtrlCmdrCallback* callback) = 0;
    virtual void ClearCallback() = 0;
    virtual void AddCommand(std::uint32_t command) = 0;
    // The caller passes the object's own id and the owner kind of the pane that selected it.
    // The object stays alive while it is on the stack; deleting it removes it from the stack.
    virtual void AddCmdParam(CommandParam* param, std::int8_t ownerKind, std::uint32_t id) = 0;
    // Takes the object only when the user has not just selected something else.
    virtual void OfferCmdParam(CommandParam* param, std::int8_t ownerKind, std::uint32_t id) = 0;
    // The user deselected the object named by owner kind and id.
    virtual void RemoveCmdParam(CommandParam* param, std::int8_t ownerKind, std::uint32_t id) = 0;
    virtual std::uint32_t GetAvailableCommands() = 0;
    // True while the object named by owner kind and id is on the stack.
    virtual bool HoldsCmdParam(std::int8_t ownerKind, std::uint32_t id) = 0;
    // True while this very object is on the stack under owner kind and id: a pane that rebuilds
    // its rows outlines again only the row of the element the commander holds, never another row
    // that happens to show an element with the same id.
    virtual bool HoldsCmdParam(const CommandParam& param, std::int8_t ownerKind, std::uint32_t id) = 0;
    virtual ~PhoneCtrlCmdrIF() = default;
};
