#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/common/utilities/WindowMsgPoster.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HCall.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"

// The window messages of the history store's reports.
enum class HistCallsCBMessage : std::uint32_t {
    AddHistCall = 0x80C1,
    DeleteHistCall = 0x80C2,
    HistCallsNotSaved = 0x80C3,
};

// Base of the records the main window takes for those messages; each names its message.
struct HistCallsCBParams {
    virtual ~HistCallsCBParams() = default;
    virtual std::uint32_t Message() const = 0;
};

template <HistCallsCBMessage M>
struct HistCallsCBParamsOf : HistCallsCBParams {
    static constexpr std::uint32_t kMessage = static_cast<std::uint32_t>(M);
    std::uint32_t Message() const override { return kMessage; }
};

// A record the store appended: a copy of every field.
struct AddHistCallParams : HistCallsCBParamsOf<HistCallsCBMessage::AddHistCall> {
    HCStore::HCall record;
};

// A record a cut of the store removed.
struct DeleteHistCallParams : HistCallsCBParamsOf<HistCallsCBMessage::DeleteHistCall> {
    std::int32_t id = 0;
};

// The file stopped taking records, for this reason.
struct HistCallsNotSavedParams : HistCallsCBParamsOf<HistCallsCBMessage::HistCallsNotSaved> {
    std::string reason;
};

// The main window's receiver of the history store's reports: each becomes a stored record and a
// posted message 0x80C1 (added), 0x80C2 (removed) or 0x80C3 (not saved), taken back with TakeMsg.
//
// Threads: the reports come on the GUI thread while the store holds its lock (the store's lock
// comes before this manager's); TakeMsg runs on the GUI thread. Records never taken are freed
// with the manager.
class HistCallsStoreCBMgr : public HistCallsStoreCallback {
public:
    // Throws AppError "Invalid handle to GUI" for a null handle. firstMessageId lets tests start
    // the id counter near the end of its range.
    explicit HistCallsStoreCBMgr(platform::WindowHandle window, std::uint32_t firstMessageId = 1);
    HistCallsStoreCBMgr(const HistCallsStoreCBMgr&) = delete;
    HistCallsStoreCBMgr& operator=(const HistCallsStoreCBMgr&) = delete;

    void AddHistCall(const HCStore::HCall& call) override;
    void DeleteHistCall(std::int32_t id) override;
    void HistCallsNotSaved(const std::string& reason) override;

    // The record stored under the id, taken out; null when there is none. The caller knows its
    // kind from the message number, or asks for one kind with TakeMsg<P>.
    std::unique_ptr<HistCallsCBParams> TakeMsg(std::uint32_t id) { return poster_.Take(id); }
    template <typename P>
    std::unique_ptr<P> TakeMsg(std::uint32_t id)
    {
        return poster_.template Take<P>(id);
    }
    // How many records wait to be taken.
    std::size_t StoredCount() const { return poster_.StoredCount(); }

private:
    WindowMsgPoster<HistCallsCBParams> poster_;
};
