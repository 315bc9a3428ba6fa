/*
 * Checks the 16-byte header and the authenticator of a received datagram and exposes its header
 * fields. Parse must succeed before the getters give anything. It points the payload into the
 * caller's buffer without copying it.
 */
#include "pc_clients/dorvane/blf/BLFPacket.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFAuthenticator.h"
#include "pc_clients/dorvane/blf/BLFBytes.h"
#include "pc_clients/dorvane/blf/BLFPacketFormat.h"

using namespace blf;

BLFPacket::BLFPacket(const std::uint8_t* data, std::int32_t length) : data_(data)
{
    if (data == nullptr || length <= 0)
        THROW_APP_ERROR("Invalid packet data/size");
    length_ = length;
}

bool BLFPacket::Parse(const SiteKey& key, bool secure, bool skipAuthenticator, bool& authenticatorOk)
{
    const auto length = static_cast<std::size_t>(length_);
    if (length < kHeaderLength || data_[0] != kMagic1 || data_[1] != kMagic2)
        return false;
    headerLength_ = data_[kOffHeaderLength];
    if (headerLength_ != kHeaderLength)
        return false;
    const std::uint8_t typeAndFlags = data_[kOffTypeAndFlags];
    if (!IsKnownPacketType(typeAndFlags & kTypeMask))
        return false;
    type_ = typeAndFlags & kTypeMask;
    payload_ = data_ + kHeaderLength;
    payloadLength_ = ReadBE16(data_ + kOffPayloadLength);
    // The payload length must account for the whole datagram. A 40-byte datagram needs a payload
    // length of 24, and trailing or missing bytes fail the check.
    if (kHeaderLength + payloadLength_ != length)
        return false;

    // A wrong or uncomputable authenticator only sets authenticatorOk to false; Parse still
    // succeeds, and the caller decides what to do.
    if (skipAuthenticator) {
        authenticatorOk = true;
    } else {
        std::array<std::uint8_t, kAuthenticatorLength> expected;
        authenticatorOk = ExpectedAuthenticator(std::span(data_, length), key, secure, expected.data()) &&
                          std::equal(expected.begin(), expected.end(), data_ + kOffAuthenticator);
    }

    relayRequest_ = (typeAndFlags & kFlagRelayRequest) != 0;
    flagBit6_ = (typeAndFlags & kFlagBit6) != 0;
    relayed_ = (typeAndFlags & kFlagRelayed) != 0;
    // Copied as raw bytes, so the address stays in network byte order.
    std::memcpy(&serverAddress_, data_ + kOffServerAddress, sizeof serverAddress_);
    // Set last, so any earlier return leaves the getters answering false.
    parsed_ = true;
    return true;
}

bool BLFPacket::GetServerAddress(std::uint32_t& address) const
{
    if (!parsed_)
        return false;
    address = serverAddress_;
    return true;
}

bool BLFPacket::GetType(std::uint8_t& type) const
{
    if (!parsed_)
        return false;
    type = type_;
    return true;
}

bool BLFPacket::GetPayload(const std::uint8_t*& payload, std::uint16_t& length) const
{
    if (!parsed_)
        return false;
    payload = payload_;
    length = payloadLength_;
    return true;
}

bool BLFPacket::ComputeAuthenticator(const std::uint8_t* packet, std::size_t length, const SiteKey& key,
                                     std::uint8_t* out)
{
    // Only null is checked here; every other check is left to ComputeSecureAuthenticator.
    if (packet == nullptr)
        return false;
    return ComputeSecureAuthenticator(std::span(packet, length), key, out);
}
