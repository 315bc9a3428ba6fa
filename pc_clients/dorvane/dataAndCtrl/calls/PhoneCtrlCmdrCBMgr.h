#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/common/utilities/WindowMsgPoster.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrIF.h"

// The window messages by which the commander's reports reach the main window.
enum CmdrCBMessage : std::uint32_t {
    kCmdrMsgRmCmdParam = 0x8000,
    kCmdrMsgAddCmdParam = 0x8001,
    kCmdrMsgUpdatedValidCmds = 0x8002,
    kCmdrMsgDeletedXfrCmd = 0x8003,  // no record
    kCmdrMsgUpdatedDialNumber = 0x8004,
    kCmdrMsgClearedDialNumber = 0x8005,  // no record
};

// Base of the records a report leaves in the store, each naming its message. Made on the GUI
// thread; the window owns a record once it has taken it.
struct CmdrCBParams {
    virtual ~CmdrCBParams() = default;
    virtual std::uint32_t Message() const = 0;
};

template <std::uint32_t M>
struct CmdrCBParamsOf : CmdrCBParams {
    static constexpr std::uint32_t kMessage = M;
    std::uint32_t Message() const override { return M; }
};

// The owner kind and id of the object that left the commander's stack (0x8000) or that the
// commander took by itself (0x8001).
template <std::uint32_t M>
struct CmdrCmdParamParams : CmdrCBParamsOf<M> {
    std::int8_t ownerKind = 0;
    std::uint32_t id = 0;
};
using CmdrRmCmdParamParams = CmdrCmdParamParams<kCmdrMsgRmCmdParam>;
using CmdrAddCmdParamParams = CmdrCmdParamParams<kCmdrMsgAddCmdParam>;

struct UpdatedValidCmdsParams : CmdrCBParamsOf<kCmdrMsgUpdatedValidCmds> {
    std::uint32_t mask = 0;
};

struct UpdatedDialNumberParams : CmdrCBParamsOf<kCmdrMsgUpdatedDialNumber> {
    std::string dialNumber;
};

// The main window's commander callback: each report becomes a posted window message (first
// parameter 0, second the id of the stored record, or 0 when the report has none) that the
// window's handler turns back into the record with TakeMsg.
//
// Threads: the reports come on the GUI thread and TakeMsg runs there. Deleting the manager makes
// the commander forget it, and frees every record still stored.
class PhoneCtrlCmdrCBMgr : public PhoneCtrlCmdrCallback {
public:
    // Throws AppError "Invalid handle to GUI" for a null handle. firstMessageId lets tests start
    // the id counter near the end of its range.
    explicit PhoneCtrlCmdrCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId = 1);
    PhoneCtrlCmdrCBMgr(const PhoneCtrlCmdrCBMgr&) = delete;
    PhoneCtrlCmdrCBMgr& operator=(const PhoneCtrlCmdrCBMgr&) = delete;

    // The record stored under the id, taken out of the store; null when there is none.
    std::unique_ptr<CmdrCBParams> TakeMsg(std::uint32_t id) { return poster_.Take(id); }
    // The same, but only when the stored record is a P: a record of another kind stays stored.
    template <typename P>
    std::unique_ptr<P> TakeMsg(std::uint32_t id)
    {
        return poster_.template Take<P>(id);
    }
    std::size_t StoredCount() const { return poster_.StoredCount(); }

    void CmdrRmCmdParam(std::int8_t ownerKind, std::uint32_t id) override;
    void CmdrAddCmdParam(std::int8_t ownerKind, std::uint32_t id) override;
    void UpdatedValidCmds(std::uint32_t mask) override;
    void CmdrDeletedXfrCmd() override;
    void UpdatedDialNumber(const std::string& dialNumber) override;
    void ClearedDialNumber() override;

private:
    WindowMsgPoster<CmdrCBParams> poster_;
};
