#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pc_clients/dorvane/blf/BLFClock.h"

// One active call of the phone system as the last call record told it. Calls have no change
// detection: every decoded record is reported. A plain value: the client keeps one per call id
// under its lock and hands copies on.
class BLFCallInfo {
public:
    explicit BLFCallInfo(std::uint32_t callId);

    // Decodes one call record (8-byte head and TLVs). False, with an error logged, when the
    // record's TLV area does not fit the record.
    bool DecodePacket(const std::uint8_t* record, std::size_t recordLength, std::int64_t now = blf::BootSeconds());
    // Not ended and no record came for more than the given seconds.
    bool IsStale(std::int64_t seconds, std::int64_t now = blf::BootSeconds()) const;
    // Ended, with every value cleared; the last update stays.
    void ForceEnded();
    // Ended and no record came for more than the given seconds.
    bool IsEndedLongerThan(std::int64_t seconds, std::int64_t now = blf::BootSeconds()) const;

    bool IsDecoded() const { return decoded_; }
    std::uint32_t GetCallId() const { return callId_; }
    std::uint32_t GetState() const { return state_; }
    bool GetCallFlag() const { return callFlag_; }
    std::uint32_t GetTlvLength() const { return tlvLength_; }
    const std::string& GetOrigNumber() const { return text1_; }
    const std::string& GetOrigName() const { return text2_; }
    const std::string& GetDestNumber() const { return text3_; }
    const std::string& GetDestName() const { return text4_; }
    // The server's time (seconds) at which the call began, unsigned: it runs past 2038.
    std::uint32_t GetStartTime() const { return tag5_; }
    std::uint32_t GetDuration() const { return tag6_; }
    // When the last record came, in seconds on the boot clock.
    std::int64_t GetLastUpdate() const { return lastUpdate_; }

private:
    bool storeTlv(std::uint8_t tag, std::span<const std::uint8_t> value);

    bool decoded_ = false;
    std::uint32_t callId_;
    std::uint32_t state_ = 5;
    bool callFlag_ = false;
    std::uint32_t tlvLength_ = 0;
    std::string text1_;
    std::string text2_;
    std::string text3_;
    std::string text4_;
    std::uint32_t tag5_ = 0;
    std::uint32_t tag6_ = 0;
    std::int64_t lastUpdate_ = 0;
};
