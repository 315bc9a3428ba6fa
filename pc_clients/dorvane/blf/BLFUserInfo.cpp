/*
 * Parses a presence record into its legend version and packed index bytes, then answers per-user
 * lookups from that copy. The first four bytes hold the version big-endian and the eighth the
 * count of index bytes; only that many bytes after the head are kept.
 */
#include "pc_clients/dorvane/blf/BLFUserInfo.h"

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFBytes.h"

namespace {

constexpr std::size_t kPresenceHeadLength = 8;
constexpr std::size_t kOffIndexCount = 7;

}  // namespace

BLFEncUserInfo::BLFEncUserInfo(const std::uint8_t* data, std::size_t length)
{
    // Short-circuit order keeps data[7] unread and the subtraction from wrapping when length is
    // below 8; length 10 with count 3 leaves 2 < 3 and throws.
    if (data == nullptr || length < kPresenceHeadLength || length - kPresenceHeadLength < data[kOffIndexCount])
        THROW_APP_ERROR("Failed to decode BLF packet");
    decoded_ = true;
    legendVersion_ = blf::ReadBE32(data);
    const std::uint8_t* first = data + kPresenceHeadLength;
    indexBytes_.assign(first, first + data[kOffIndexCount]);
}

void BLFEncUserInfo::GetData(const std::uint8_t*& bytes, std::uint32_t& count) const
{
    bytes = indexBytes_.empty() ? nullptr : indexBytes_.data();
    count = static_cast<std::uint32_t>(indexBytes_.size());
}

bool BLFEncUserInfo::GetPresenceIndex(std::size_t userPosition, std::uint8_t& index) const
{
    const std::size_t byteIndex = userPosition / 2;
    if (byteIndex >= indexBytes_.size())
        return false;
    const std::uint8_t packed = indexBytes_[byteIndex];
    // Two users share a byte: position 5 reads byte 2's low nibble, so 0xA3 gives 3.
    index = (userPosition % 2 == 0) ? static_cast<std::uint8_t>(packed >> 4) : static_cast<std::uint8_t>(packed & 0x0F);
    return true;
}
