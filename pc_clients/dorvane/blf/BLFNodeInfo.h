#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc_clients/dorvane/blf/BLFClock.h"
#include "pc_clients/dorvane/blf/BLFNodeTexts.h"

// The last known state of one busy-lamp-field node (an extension's handset, an outside line, a
// parking orbit, a call queue, a call monitor or an ACD agent), updated from node records.
// What the tagged values mean depends on the node's kind, which the server configuration tells.
// A plain value: the client keeps one per registered node under its lock and hands copies on.
// Each value is held at its size on the wire and the texts lie inside the node while short, so
// a node fills exactly two cache lines and a copy of it is a fixed-size copy.
class alignas(64) BLFNodeInfo {
public:
    static constexpr std::uint32_t kHighestValidState = 5;

    explicit BLFNodeInfo(std::uint32_t nodeId);

    // Decodes one node record (4-byte head and TLVs). False, with an error logged, when the
    // record's TLV area does not fit the record. changed tells whether anything held changed.
    bool DecodePacket(const std::uint8_t* record, std::size_t recordLength, bool& changed,
                      std::int64_t now = blf::BootSeconds());
    // The state is neither 0 nor 4 and no record came for more than the given seconds.
    bool IsStale(std::int64_t seconds, std::int64_t now = blf::BootSeconds()) const;
    // Back to idle with every value as after a stale reset; the last update stays.
    void ResetToIdle();

    bool IsDecoded() const { return decoded_; }
    std::uint32_t GetNodeId() const { return nodeId_; }
    std::uint32_t GetState() const { return state_; }
    bool GetFlag7() const { return (flags_ & kFlag7) != 0; }
    bool GetFlag6() const { return (flags_ & kFlag6) != 0; }
    bool GetFlag5() const { return (flags_ & kFlag5) != 0; }
    bool GetFlag4() const { return (flags_ & kFlag4) != 0; }
    std::int32_t GetTag18() const { return tag18_; }
    std::uint32_t GetTlvLength() const { return tlvLength_; }
    std::string_view GetText1() const { return texts_.Get(BLFNodeTexts::kText1); }
    std::string_view GetText2() const { return texts_.Get(BLFNodeTexts::kText2); }
    std::string_view GetText3() const { return texts_.Get(BLFNodeTexts::kText3); }
    std::uint32_t GetTag5Value() const { return tag5Value_; }
    std::uint32_t GetTag5A() const { return tag5A_; }
    std::uint32_t GetTag6() const { return tag6_; }
    std::uint32_t GetTag5B() const { return tag5B_; }
    std::uint8_t GetTag5C() const { return tag5C_; }
    std::uint32_t GetTag7() const { return tag7_; }
    std::uint32_t GetTag4() const { return tag4_; }
    std::uint32_t GetTag8() const { return tag8_; }
    std::uint16_t GetTag11() const { return tag11_; }
    std::string_view GetText12() const { return texts_.Get(BLFNodeTexts::kText12); }
    std::uint8_t GetTag13() const { return tag13_; }
    std::uint16_t GetTag17() const { return tag17_; }
    // When the last record came, in seconds on the boot clock.
    std::int64_t GetLastUpdate() const { return lastUpdate_; }

private:
    static constexpr std::uint8_t kTag13AfterStateChange = 3;
    // The flags are the high half of the state byte.
    static constexpr std::uint8_t kFlag7 = 0x80;
    static constexpr std::uint8_t kFlag6 = 0x40;
    static constexpr std::uint8_t kFlag5 = 0x20;
    static constexpr std::uint8_t kFlag4 = 0x10;
    static constexpr std::uint8_t kFlagMask = 0xF0;

    // What a record's walk over its TLVs found: a change, and which texts it named (a bit each).
    struct TlvWalk {
        bool changed;
        std::uint8_t namedTexts;
    };

    void clearOnStateChange();
    bool storeTlv(std::uint8_t tag, std::span<const std::uint8_t> value, TlvWalk& walk);
    bool storeText(BLFNodeTexts::Which which, std::span<const std::uint8_t> value, TlvWalk& walk);

    std::int64_t lastUpdate_ = 0;
    std::uint32_t nodeId_;
    std::uint32_t tag5Value_ = 0;
    std::uint32_t tag8_ = 0;
    std::uint16_t tag4_ = 0;
    std::uint16_t tag7_ = 0;
    std::uint16_t tag11_ = 0;
    std::uint16_t tag17_ = 0;
    std::int16_t tag18_ = -1;
    std::uint8_t state_ = 4;
    std::uint8_t flags_ = 0;
    std::uint8_t tlvLength_ = 0;
    std::uint8_t tag5A_ = 0;
    std::uint8_t tag5B_ = 0;
    std::uint8_t tag5C_ = 0;
    std::uint8_t tag6_ = 0;
    std::uint8_t tag13_ = kTag13AfterStateChange;
    bool decoded_ = false;
    BLFNodeTexts texts_;
};
