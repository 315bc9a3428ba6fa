#pragma once
#include <cstdint>

#include "pc_clients/dorvane/phonectl/PhoneControlIF.h"

// The call ids this client gives the calls it originates, so that they never meet the phone's
// own ids. Mode 0 draws from 0x10000001 to 0x1fffffff, mode 1 from 0x20000001 to 0x2ffffffd;
// after the last id the range starts again. The ids the phone reports move the next id past
// them, so an id is not handed out again while the phone still has its call (a call this client
// made before a restart, say). Plain value: its owner guards it.
class OwnCallIds {
public:
    static constexpr std::uint32_t kMode0First = 0x10000001;
    static constexpr std::uint32_t kMode0Last = 0x1fffffff;
    static constexpr std::uint32_t kMode1First = 0x20000001;
    static constexpr std::uint32_t kMode1Last = 0x2ffffffd;

    // Mode 1 selects the second range; any other mode the first. next lets tests start anywhere.
    explicit OwnCallIds(std::int32_t mode = 0, std::uint32_t next = 0)
        : secondRange_(mode == 1), next_(next != 0 ? next : First())
    {
    }

    std::uint32_t Next()
    {
        const std::uint32_t id = next_;
        next_ = id == Last() ? First() : id + 1;
        return id;
    }

    // An id of this range that lies ahead of the next id by less than half the range moves the
    // next id past it. One further from it lies behind: handed out before, or before the range
    // started again; ids outside the range are never handed out. Neither moves anything.
    void MovePast(std::uint32_t seen)
    {
        if (seen < First() || seen > Last()) {
            return;
        }
        const std::uint32_t size = Last() - First() + 1;
        const std::uint32_t ahead = seen >= next_ ? seen - next_ : seen + size - next_;
        if (ahead < size / 2) {
            next_ = seen == Last() ? First() : seen + 1;
        }
    }

    std::int32_t Mode() const { return secondRange_ ? 1 : 0; }

    // Looks at the range's two bits only, so ids outside the range, such as 0x10000000 in
    // mode 0, count as own too. 0, "no call" and 0x7fffffff never do.
    static bool IsOwn(std::int32_t mode, std::uint32_t callId)
    {
        if (callId == 0 || callId == kPcpNoCallId || callId == kPcpInvalidCallId) {
            return false;
        }
        return (callId & 0x30000000) == (mode == 1 ? 0x20000000u : 0x10000000u);
    }

private:
    std::uint32_t First() const { return secondRange_ ? kMode1First : kMode0First; }
    std::uint32_t Last() const { return secondRange_ ? kMode1Last : kMode0Last; }

    bool secondRange_;
    std::uint32_t next_;
};
