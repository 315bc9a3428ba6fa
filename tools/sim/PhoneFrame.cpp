/*
 * Encodes and decodes frames in the layout the header gives, checking each length before it is
 * written or trusted. Encoding sums L before writing anything, so an over-long frame throws
 * instead of wrapping in the 16-bit field. Decoding checks the start cookie, L, the total size and
 * the end cookie, then walks the tags, failing with a reason instead of reading past the frame.
 */
#include "tools/sim/PhoneFrame.h"

#include <algorithm>
#include <stdexcept>

namespace dvsim {
namespace {

constexpr std::uint8_t kStart[2] = {0x55, 0xAA};
constexpr std::uint8_t kEnd[kPhoneTrailerSize] = {0xFF, 0x5A, 0xA5, 0xFF};
constexpr std::size_t kTagHead = 3;

// Writes only the low 16 bits, big-endian, so callers must check that the value fits first.
void PutU16(std::vector<std::uint8_t>& out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

std::uint16_t GetU16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]); }

}  // namespace

const PhoneTag* PhoneFrame::Find(std::uint8_t id) const
{
    // Keeps scanning after a match, so the last tag with the id wins.
    const PhoneTag* found = nullptr;
    for (const PhoneTag& tag : tags) {
        if (tag.id == id)
            found = &tag;
    }
    return found;
}

std::optional<std::uint32_t> PhoneFrame::Number(std::uint8_t id) const
{
    const PhoneTag* tag = Find(id);
    if (tag == nullptr)
        return std::nullopt;
    const std::size_t size = tag->data.size();
    if (size != 1 && size != 2 && size != 4)
        return std::nullopt;
    std::uint32_t value = 0;
    // Big-endian fold: data {0x01, 0x02} gives 0x0102, which is 258.
    for (std::uint8_t byte : tag->data)
        value = (value << 8) | byte;
    return value;
}

std::optional<std::string> PhoneFrame::Text(std::uint8_t id) const
{
    const PhoneTag* tag = Find(id);
    if (tag == nullptr)
        return std::nullopt;
    // A text without a terminating NUL is rejected instead of taken whole, and anything after the
    // first NUL is dropped.
    const auto nul = std::find(tag->data.begin(), tag->data.end(), std::uint8_t{0});
    if (nul == tag->data.end())
        return std::nullopt;
    return std::string(tag->data.begin(), nul);
}

PhoneTag NumberTag(std::uint8_t id, std::uint32_t value)
{
    return {id,
            {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
             static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}};
}

PhoneTag TextTag(std::uint8_t id, std::string_view text)
{
    PhoneTag tag{id, std::vector<std::uint8_t>(text.begin(), text.end())};
    tag.data.push_back(0);
    return tag;
}

PhoneTag FlagTag(std::uint8_t id, bool flag) { return {id, {static_cast<std::uint8_t>(flag ? 0x69 : 0)}}; }

PhoneTag BytesTag(std::uint8_t id, std::vector<std::uint8_t> bytes) { return {id, std::move(bytes)}; }

std::vector<std::uint8_t> EncodePhoneFrame(const PhoneFrame& frame)
{
    // Starts at 1 for the code byte, and each tag adds its 3-byte head and its data. A frame with
    // one number tag has L = 1 + 3 + 4 = 8 and encodes to 16 bytes.
    std::size_t length = 1;
    for (const PhoneTag& tag : frame.tags) {
        // Checked per tag before summing, because each tag's data length goes in its own 16-bit
        // field.
        if (tag.data.size() > kPhoneMaxLength)
            throw std::length_error("phone tag data longer than 65535 bytes");
        length += kTagHead + tag.data.size();
    }
    if (length > kPhoneMaxLength)
        throw std::length_error("phone frame longer than its 16-bit length allows");
    std::vector<std::uint8_t> out(std::begin(kStart), std::end(kStart));
    out.reserve(length + kPhoneHeaderSize + kPhoneTrailerSize);
    PutU16(out, length);
    out.push_back(frame.code);
    for (const PhoneTag& tag : frame.tags) {
        out.push_back(tag.id);
        PutU16(out, tag.data.size());
        out.insert(out.end(), tag.data.begin(), tag.data.end());
    }
    out.insert(out.end(), std::begin(kEnd), std::end(kEnd));
    return out;
}

std::optional<std::uint16_t> DecodePhoneHeader(std::span<const std::uint8_t> header)
{
    // Only the header size and the start cookie are checked here; the length comes back
    // unvalidated.
    if (header.size() < kPhoneHeaderSize || header[0] != kStart[0] || header[1] != kStart[1])
        return std::nullopt;
    return GetU16(header.data() + 2);
}

PhoneDecodeResult DecodePhoneFrame(std::span<const std::uint8_t> bytes)
{
    const std::optional<std::uint16_t> length = DecodePhoneHeader(bytes);
    if (!length)
        return {std::nullopt, "bad start cookie or short header"};
    // L counts the code byte, so a length of 0 cannot hold a frame.
    if (*length == 0)
        return {std::nullopt, "length 0 leaves no room for the code"};
    // The span must be exactly one frame: bytes of a following frame are refused, not ignored.
    if (bytes.size() != kPhoneHeaderSize + *length + kPhoneTrailerSize)
        return {std::nullopt, "size differs from length"};
    const std::span<const std::uint8_t> trailer = bytes.last(kPhoneTrailerSize);
    if (!std::equal(trailer.begin(), trailer.end(), std::begin(kEnd)))
        return {std::nullopt, "bad end cookie"};

    PhoneFrame frame;
    frame.code = bytes[kPhoneHeaderSize];
    std::span<const std::uint8_t> rest = bytes.subspan(kPhoneHeaderSize + 1, *length - 1u);
    while (!rest.empty()) {
        // Fewer than 3 bytes cannot hold an id and a data length.
        if (rest.size() < kTagHead)
            return {std::nullopt, "tag head cut short"};
        const std::size_t dataLength = GetU16(rest.data() + 1);
        // Cannot underflow, since at least 3 bytes remain here. Tags with a repeated id are all
        // kept, in order.
        if (rest.size() - kTagHead < dataLength)
            return {std::nullopt, "tag data runs past the frame"};
        frame.tags.push_back(
            {rest[0], std::vector<std::uint8_t>(rest.begin() + kTagHead,
                                                rest.begin() + static_cast<std::ptrdiff_t>(kTagHead + dataLength))});
        rest = rest.subspan(kTagHead + dataLength);
    }
    return {std::move(frame), {}};
}

}  // namespace dvsim
