#pragma once
#include <cstdint>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/BLFKindRecords.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/Fav.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/QueueWait.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"

// One call queue of the server configuration: how many calls wait in it and since when (from the
// busy-lamp field), its distribution algorithm and its id in the ACD queue status. The user takes
// the longest-waiting call (answer), calls the queue or transfers a call to it. A favourite kind.
//
// GUI thread only. Dialling blocks up to the phone's command wait. The busy-lamp update and the
// longest-wait text read ServerTimeDiff, which must exist.
class CallQ : public CommandParam, public Fav {
public:
    // The ACD queue id and distribution type of a queue that no ACD status names.
    static constexpr std::int32_t kUnknownAcdQueueId = -1;
    static constexpr std::uint8_t kUnknownDistribution = 0xFF;
    // The configuration position of a queue made outside a configured list.
    static constexpr std::int32_t kUnknownConfigPosition = -1;
    // Distribution types of the ACD status.
    static constexpr std::uint8_t kRingAll = 0;
    static constexpr std::uint8_t kLinearPriority = 1;
    static constexpr std::uint8_t kRoundRobin = 2;
    static constexpr std::uint8_t kLongestIdleFairness = 3;

    // Needs the display texts; the own appearance is the station's as it is now.
    CallQ(std::string name, std::string answerDialString, std::string number);
    CallQ(const CallQ&) = delete;
    CallQ& operator=(const CallQ&) = delete;
    ~CallQ() override = default;

    // Takes the longest-waiting call by dialling the answer string.
    bool Answer() override;
    std::string GetBlindXfrDialString() const override { return number_; }
    bool DialNumber(CommandParam& callAppearance) override;
    bool GetDialNumber(std::string& number) const override;
    // Answers while calls wait, else calls the queue.
    bool PerformDefaultAction() override;
    bool CanAnswer() const override { return waitingCount_ != 0; }
    bool SupportsBlindXfr() const override { return true; }
    bool CanDialNumber() const override { return true; }
    bool CanPerformDefaultAction() const override { return CanAnswer() || CanDialNumber(); }

    std::string GetFavInfo() const override { return favInfo_; }
    std::string GetFavName() const override { return name_; }
    bool IsCmdParamID(std::uint32_t id) const override { return GetID() == id; }
    std::uint32_t GetCmdParamID() const override { return GetID(); }

    // True when anything the queue's row shows changed.
    bool UpdateBLF(CallQBLF record);
    // The same for a queue made after its node's last report: the longest wait counts from when
    // the calls were first seen waiting, as the wait that followed every report tells.
    bool TakeKnownBLF(const CallQBLF& record, const QueueWait& wait);
    // The time the longest-waiting call has waited since this client first saw calls waiting;
    // empty while none waits.
    std::string GetLongestWaitText() const;

    void SetACDQueueID(std::int32_t id) { acdQueueId_ = id; }
    void SetDistributionType(std::uint8_t type) { distributionType_ = type; }
    std::int32_t GetACDQueueID() const { return acdQueueId_; }
    // Where the queue stands in the configured queue list: the server's per-queue settings, such
    // as the supervisor flags, go by this position, not by the ACD queue id.
    void SetConfigPosition(std::int32_t position) { configPosition_ = position; }
    std::int32_t GetConfigPosition() const { return configPosition_; }
    std::uint8_t GetDistributionType() const { return distributionType_; }
    std::string GetDistributionTypeText() const;
    // True only for a queue the ACD status says rings all its agents at once.
    bool IsRingAll() const { return distributionType_ == kRingAll; }

    const std::string& GetName() const { return name_; }
    const std::string& GetAnswerDialString() const { return answerDialString_; }
    const std::string& GetNumber() const { return number_; }
    std::int32_t GetWaitingCount() const { return waitingCount_; }
    std::int64_t GetWaitStamp() const { return wait_.Stamp(); }
    // "extension[<number>]", how log lines name the queue.
    std::string GetDescription() const { return "extension[" + number_ + "]"; }

    static bool LessByName(const CallQ* a, const CallQ* b);
    static bool GreaterByName(const CallQ* a, const CallQ* b);
    static bool LessByDistribution(const CallQ* a, const CallQ* b);
    static bool GreaterByDistribution(const CallQ* a, const CallQ* b);
    // Queues with calls waiting come first in both orders.
    static bool LessByWait(const CallQ* a, const CallQ* b);
    static bool GreaterByWait(const CallQ* a, const CallQ* b);
    static bool LessByWaitingCount(const CallQ* a, const CallQ* b);
    static bool GreaterByWaitingCount(const CallQ* a, const CallQ* b);

private:
    PhoneControl phoneControl_;
    std::string name_;
    std::string answerDialString_;
    std::string number_;
    QueueWait wait_;
    std::int32_t waitingCount_ = 0;
    std::int32_t acdQueueId_ = kUnknownAcdQueueId;
    std::int32_t configPosition_ = kUnknownConfigPosition;
    std::uint8_t distributionType_ = kUnknownDistribution;
    StationCallApp ownAppearance_;
    std::string favInfo_;
};
