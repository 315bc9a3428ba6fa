#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HCall.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

class StationCallApp;

// One finished call of the call history, made from a stored record. The user can dial its
// number again, on a chosen call appearance (dial-number command) or on the own phone's
// appearance (default action). It also gives the texts of its history row and the orderings by
// which the pane sorts its columns.
//
// GUI thread only. A dial blocks until the phone answers (up to the command wait).
class HistCall : public CommandParam {
public:
    explicit HistCall(const HCStore::HCall& record);
    ~HistCall() override;
    HistCall(const HistCall&) = delete;
    HistCall& operator=(const HistCall&) = delete;

    bool DialNumber(CommandParam& callAppearance) override;
    // The number, also when it is empty.
    bool GetDialNumber(std::string& number) const override;
    bool PerformDefaultAction() override;
    bool CanDialNumber() const override;
    bool CanPerformDefaultAction() const override;

    std::int32_t GetRecordId() const { return id_; }
    std::uint8_t GetOutbound() const { return outbound_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetNumber() const { return number_; }
    std::int64_t GetStart() const { return start_; }
    std::int64_t GetDuration() const { return duration_; }
    bool IsAnswered() const { return answered_; }

    // The name or number, or the unknown-caller text when it is empty.
    std::string GetNameText() const;
    std::string GetNumberText() const;
    // The start in local time as "mm-dd-yy hh:mmAM"; empty when it cannot be formatted.
    std::string GetTimeText() const;
    // The duration of an answered call, else the missed-call text (inbound) or the no-answer text
    // (outbound); empty for any other direction.
    std::string GetDurationText() const;
    // The time text followed by the duration text in parentheses.
    std::string GetSummaryText() const;
    std::string GetDirectionText() const;

    // Strict orderings of history calls, one pair per sortable column.
    static bool LessByDirection(const HistCall* a, const HistCall* b);
    static bool GreaterByDirection(const HistCall* a, const HistCall* b);
    // Names compared without regard to letter case.
    static bool LessByName(const HistCall* a, const HistCall* b);
    static bool GreaterByName(const HistCall* a, const HistCall* b);
    // The shorter number first; equal lengths compared without regard to letter case.
    static bool LessByNumber(const HistCall* a, const HistCall* b);
    static bool GreaterByNumber(const HistCall* a, const HistCall* b);
    static bool LessByStartTime(const HistCall* a, const HistCall* b);
    static bool GreaterByStartTime(const HistCall* a, const HistCall* b);

private:
    // Fails the operation: logs its text under "HistCall".
    static bool Failed(const std::string& text);

    PhoneControl phoneControl_;
    std::int32_t id_;
    std::string name_;
    std::string number_;
    std::int64_t start_;
    std::int64_t duration_;
    std::uint8_t outbound_;
    bool answered_;
    std::unique_ptr<StationCallApp> ownAppearance_;
};
