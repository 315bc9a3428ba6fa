#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/VoicemailDestination.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/Fav.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/HandsetTemplates.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

// One entry of the switchboard's extensions and of the favourites: a handset of the phone system
// (a busy-lamp node), a user's extension or a speed dial. The user picks up a call ringing at it,
// calls it, calls it by intercom or transfers a call to it; an own call can also be transferred
// to its voice mail.
//
// The pickup and voice-mail dial strings are made from the element's extension when asked, so
// after hot desking nothing ever dials the extension it had before. A copy answers to the same
// command-parameter id but has its own phone-control handle and own appearance; a model never
// lists it beside its original, since the phone commander takes two entries of one pane with one
// id for the same. The own appearance is made on first use: of the thousands of elements of a
// large site, few are ever dialled from.
//
// GUI thread only; the dialling operations block it until the phone answers the command.
class PhoneExt : public CommandParam, public VoicemailDestination, public Fav {
public:
    // Display states.
    static constexpr int kIdle = 0;
    static constexpr int kInUse = 1;
    static constexpr int kRinging = 2;
    static constexpr int kDoNotDisturb = 3;

    // A handset, with or without an extension logged on at it (an empty extension is none).
    PhoneExt(std::uint32_t handsetId, std::string name, std::string userName, bool hasExtension,
             const std::string& extension, bool hotDesk);
    // An extension, or a speed dial (with an empty user name and its number as extension).
    PhoneExt(std::string name, std::string userName, const std::string& number);
    // The handset showing its own extension (or none), with an id of its own.
    explicit PhoneExt(const HandsetTemplate& handset);
    PhoneExt(const PhoneExt& other);
    PhoneExt& operator=(const PhoneExt&) = delete;
    ~PhoneExt() override;

    bool Answer() override;
    std::string GetBlindXfrDialString() const override { return GetDialText(); }
    bool Intercom() override;
    bool DialNumber(CommandParam& callAppearance) override;
    bool GetDialNumber(std::string& number) const override;
    bool PerformDefaultAction() override;

    bool CanAnswer() const override;
    bool SupportsBlindXfr() const override { return true; }
    bool CanIntercom() const override { return handset_; }
    bool CanDialNumber() const override { return true; }
    bool CanPerformDefaultAction() const override { return CanAnswer() || CanDialNumber(); }

    std::string GetFavInfo() const override { return GetExtensionText(); }
    std::string GetFavName() const override { return name_; }
    bool IsCmdParamID(std::uint32_t id) const override { return GetID() == id; }
    std::uint32_t GetCmdParamID() const override { return GetID(); }

    // The voice-mail dial string when the element has an extension, else an empty text.
    std::string GetVoicemailDialString() const override;

    // Hot desking, run by the models.
    // The element now stands for the handset: state idle, DND clear; the extension stays.
    void BindToHandset(std::uint32_t nodeId, bool hotDesk);
    // A plain extension again: no handset, state idle, DND and hot-desk flags clear.
    void UnbindHandset();
    // A busy-lamp report of the handset. True when the state or DND flag changed, or when the
    // extension the handset reports is not the one the element shows.
    bool UpdateBLF(std::uint32_t nodeId, int extNumber, int state, bool flag);
    // Replaces extension (empty for none), name, user name and hot-desk flag.
    void SetExtension(const std::string& extension, const std::string& name, const std::string& userName, bool hotDesk);
    // Takes the extension only when the element has none; true when it did.
    bool SetExtensionIfNone(const std::string& extension);
    void SetPresence(const std::string& presence) { presence_ = presence; }
    void SetName(const std::string& name) { name_ = name; }

    std::string GetExtensionText() const { return hasExtension_ ? extension_ : std::string(); }
    std::string GetHandsetIdText() const;
    // The extension, else the handset id.
    std::string GetDialText() const;
    int GetDisplayState() const;
    // "extension[201]" or "handset[1234]", for the log.
    std::string GetDescription() const;
    // True when the element has an extension and it is exactly this one.
    bool HasExtension(const std::string& extension) const { return hasExtension_ && extension_ == extension; }

    const std::string& GetName() const { return name_; }
    const std::string& GetUserName() const { return userName_; }
    const std::string& GetPresence() const { return presence_; }
    // The pickup dial string when the element has an extension, else an empty text.
    std::string GetPickupDialString() const;
    bool IsHandset() const { return handset_; }
    bool IsHotDesk() const { return hotDesk_; }
    bool IsExtensionDiffers() const { return extensionDiffers_; }
    bool HasExtension() const { return hasExtension_; }
    bool IsDND() const { return dnd_; }
    int GetState() const { return state_; }
    std::uint32_t GetNodeId() const { return nodeId_; }
    const StationCallApp& GetOwnAppearance() const { return OwnAppearance(); }

    static bool LessByExtension(const PhoneExt* a, const PhoneExt* b);
    static bool GreaterByExtension(const PhoneExt* a, const PhoneExt* b);
    static bool LessByName(const PhoneExt* a, const PhoneExt* b);
    static bool GreaterByName(const PhoneExt* a, const PhoneExt* b);

private:
    void StoreExtension(const std::string& extension);
    StationCallApp& OwnAppearance() const;
    // Dials on the appearance; on a refusal logs the operation's failure with the result text.
    bool Dial(const std::string& operation, const StationCallApp& appearance, const std::string& number, bool intercom);
    bool Fail(const std::string& operation, const std::string& reason) const;

    PhoneControl phoneControl_;
    std::string name_;
    std::string userName_;
    std::string presence_;
    std::string extension_;
    mutable std::unique_ptr<StationCallApp> ownAppearance_;
    std::uint32_t nodeId_ = 0;
    int state_ = 0;
    bool handset_ = false;
    bool dnd_ = false;
    bool hotDesk_ = false;
    bool hasExtension_ = false;
    bool extensionDiffers_ = false;
};
