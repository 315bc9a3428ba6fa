#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrIF.h"

// Test doubles of the commander tests. One journal takes both the objects' operations and the
// commander's reports, so a test sees their order. Test thread only.
using Journal = std::vector<std::string>;

// The journal texts of the reports.
std::string RmText(std::int8_t ownerKind, std::uint32_t id);
std::string AddText(std::int8_t ownerKind, std::uint32_t id);
std::string MaskText(std::uint32_t mask);
inline const std::string kClearDialText = "clearDial";
inline const std::string kXfrDeletedText = "xfrDeleted";
inline std::string DialText(const std::string& number) { return "dial " + number; }

// A selectable object whose predicates follow a mask of command bits (2048 also makes it answer
// GetDialNumber with its number) and whose operations write "<Operation> <name>", or
// "<Operation> <name> <argument's name>", to the journal and return the result set.
class FakeParam : public CommandParam {
public:
    FakeParam(std::string name, Journal& journal, std::uint32_t allowed = 0, std::string dialNumber = {});
    FakeParam(const FakeParam& other) = default;

    void Allow(std::uint32_t allowed) { allowed_ = allowed; }
    void SetResult(bool result) { result_ = result; }
    // Tells the viewer, as a state change does.
    void Changed() { NotifyViewer(); }
    const std::string& Name() const { return name_; }

    bool Answer() override { return Ran("Answer"); }
    bool End() override { return Ran("End"); }
    bool Ignore() override { return Ran("Ignore"); }
    bool Hold() override { return Ran("Hold"); }
    bool Resume() override { return Ran("Resume"); }
    bool HoldOrResume() override { return Ran("HoldOrResume"); }
    bool Transfer(CommandParam& destination) override { return Ran("Transfer", destination); }
    bool TransferToVoicemail(CommandParam& destination) override { return Ran("TransferToVoicemail", destination); }
    bool Intercom() override { return Ran("Intercom"); }
    bool Park() override { return Ran("Park"); }
    bool DialNumber(CommandParam& callAppearance) override { return Ran("DialNumber", callAppearance); }
    bool GetDialNumber(std::string& number) const override;
    bool CreateCall() override { return Ran("CreateCall"); }
    bool SpeedDial(CommandParam& digits) override { return Ran("SpeedDial", digits); }
    bool PerformDefaultAction() override { return Ran("PerformDefaultAction"); }
    bool Seize() override { return Ran("Seize"); }
    bool RecordOn() override { return Ran("RecordOn"); }
    bool RecordOff() override { return Ran("RecordOff"); }
    bool RecordOnOff() override { return Ran("RecordOnOff"); }

    bool CanAnswer() const override { return Allows(0x1); }
    bool CanEnd() const override { return Allows(0x2); }
    bool CanHold() const override { return Allows(0x4); }
    bool CanResume() const override { return Allows(0x8); }
    bool CanHoldOrResume() const override { return Allows(0x10); }
    bool CanPark() const override { return Allows(0x20); }
    bool CanTransfer() const override { return Allows(0x40); }
    bool CanTransferToVoicemail() const override { return Allows(0x80); }
    bool CanIntercom() const override { return Allows(0x200); }
    // Bit 1024 stands for the default action, which the mask never shows.
    bool CanPerformDefaultAction() const override { return Allows(0x400); }
    bool CanDialNumber() const override { return Allows(0x800); }
    bool CanSpeedDial() const override { return Allows(0x1000); }
    bool CanSeize() const override { return Allows(0x2000); }
    bool CanCreateCall() const override { return Allows(0x4000); }
    bool CanRecordOn() const override { return Allows(0x8000); }
    bool CanRecordOff() const override { return Allows(0x10000); }
    bool CanRecordOnOff() const override { return Allows(0x20000); }

private:
    bool Allows(std::uint32_t bit) const { return (allowed_ & bit) != 0; }
    bool Ran(const std::string& operation);
    bool Ran(const std::string& operation, CommandParam& argument);

    std::string name_;
    Journal& journal_;
    std::uint32_t allowed_;
    std::string dialNumber_;
    bool result_ = true;
};

// Writes each report of the commander to the journal.
class JournalCallback : public PhoneCtrlCmdrCallback {
public:
    explicit JournalCallback(Journal& journal) : journal_(journal) {}

    void CmdrRmCmdParam(std::int8_t ownerKind, std::uint32_t id) override;
    void CmdrAddCmdParam(std::int8_t ownerKind, std::uint32_t id) override;
    void UpdatedValidCmds(std::uint32_t mask) override;
    void CmdrDeletedXfrCmd() override;
    void UpdatedDialNumber(const std::string& dialNumber) override;
    void ClearedDialNumber() override;

private:
    Journal& journal_;
};
