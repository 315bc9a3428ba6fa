#pragma once
#include <cstdint>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/VoicemailDestination.h"

// One entry of the switchboard's extensions: a handset of the phone system, a user's extension or
// a speed dial. An own call can be transferred to its voice mail, which is reached by the server
// configuration's voice-mail prefix followed by the extension; the dial strings are made once, by
// the constructors that receive an extension.
//
// GUI thread; the server configuration is read at construction.
class PhoneExt : public CommandParam, public VoicemailDestination {
public:
    // A handset, with or without an extension logged on at it.
    PhoneExt(std::uint32_t handsetId, std::string name, std::string userName, bool hasExtension,
             std::string extension, bool hotDesk);
    // An extension or a speed dial (with an empty user name).
    PhoneExt(std::string name, std::string userName, std::string number);

    // The voice-mail dial string when the element has an extension, else an empty text.
    std::string GetVoicemailDialString() const override;

    const std::string& GetName() const { return name_; }
    const std::string& GetUserName() const { return userName_; }
    bool IsHotDesk() const { return hotDesk_; }
    bool IsHandset() const { return handset_; }
    std::uint32_t GetNodeId() const { return nodeId_; }
    bool HasExtension() const { return hasExtension_; }
    const std::string& GetExtension() const { return extension_; }

private:
    void MakeDialStrings();

    std::string name_;
    std::string userName_;
    std::string voicemailDialString_;
    bool handset_ = false;
    std::uint32_t nodeId_ = 0;
    bool hotDesk_ = false;
    bool hasExtension_ = false;
    std::string extension_;
};
