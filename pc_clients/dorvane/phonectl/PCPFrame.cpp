/*
 * Checks and builds phone-control frames. The header and trailer checks report size and cookie
 * separately, the length reader trusts only a header that passes, and the allocator fills a whole
 * frame before placing cookies, length and code.
 */
#include "pc_clients/dorvane/phonectl/PCPFrame.h"

#include <algorithm>
#include <cstring>

bool pcpCheckHeader(const std::uint8_t* bytes, std::size_t size, bool& sizeOk, bool& cookieOk)
{
    sizeOk = size >= kPcpHeaderSize;
    cookieOk = bytes != nullptr && size >= sizeof kPcpStartCookie &&
               std::memcmp(bytes, kPcpStartCookie, sizeof kPcpStartCookie) == 0;
    return sizeOk && cookieOk;
}

bool pcpCheckTrailer(const std::uint8_t* bytes, std::size_t size, bool& sizeOk, bool& cookieOk)
{
    sizeOk = size >= kPcpCodeOffset + 1;
    cookieOk = bytes != nullptr && size >= sizeof kPcpEndCookie &&
               std::memcmp(bytes + size - sizeof kPcpEndCookie, kPcpEndCookie, sizeof kPcpEndCookie) == 0;
    return sizeOk && cookieOk;
}

std::uint16_t pcpHeaderLength(const std::uint8_t* bytes, std::size_t size)
{
    bool sizeOk = false;
    bool cookieOk = false;
    if (!pcpCheckHeader(bytes, size, sizeOk, cookieOk)) {
        return 0;
    }
    // The length follows the two start-cookie bytes, big-endian: bytes 55 AA 00 03 give 3.
    return pcpReadBE16(bytes + 2);
}

std::vector<std::uint8_t> pcpAllocFrame(std::uint16_t length, std::uint8_t code)
{
    // Length 0 becomes 1 so the code byte always has room; L = 3 gives 3 + 9 - 1 = 11 bytes, which
    // is L + 8.
    const std::uint16_t effective = std::max<std::uint16_t>(length, 1);
    std::vector<std::uint8_t> frame(std::size_t{effective} + kPcpMinFrameSize - 1, kPcpFillByte);
    std::copy(std::begin(kPcpStartCookie), std::end(kPcpStartCookie), frame.begin());
    pcpWriteBE16(frame.data() + 2, effective);
    frame[kPcpCodeOffset] = code;
    std::copy(std::begin(kPcpEndCookie), std::end(kPcpEndCookie), frame.end() - kPcpTrailerSize);
    return frame;
}
