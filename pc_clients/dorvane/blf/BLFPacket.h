#pragma once
#include <cstddef>
#include <cstdint>

class SiteKey;

// A read-only view of one received busy-lamp-field datagram: the header check, the
// authenticator check and the header fields. It neither copies nor owns the datagram, which
// must outlive it. One thread at a time (the one that received the datagram).
class BLFPacket {
public:
    // Throws AppError "Invalid packet data/size" for null data or a length of 0 or less.
    BLFPacket(const std::uint8_t* data, std::int32_t length);

    // True when the datagram is a well-formed packet. The authenticator's result goes to
    // authenticatorOk only (true when skipped); a wrong one does not fail the check.
    bool Parse(const SiteKey& key, bool secure, bool skipAuthenticator, bool& authenticatorOk);

    // Each answers false, leaving its outputs alone, until Parse has succeeded.
    bool GetServerAddress(std::uint32_t& address) const;  // network byte order
    bool GetType(std::uint8_t& type) const;
    bool GetPayload(const std::uint8_t*& payload, std::uint16_t& length) const;

    // The flags of byte 3, read by a successful Parse.
    bool IsRelayRequest() const { return relayRequest_; }
    bool HasFlagBit6() const { return flagBit6_; }
    bool IsRelayed() const { return relayed_; }

    // The secure authenticator of a packet of the given length; false, writing nothing, for a
    // null packet or output, an invalid key or a payload length beyond the packet.
    static bool ComputeAuthenticator(const std::uint8_t* packet, std::size_t length, const SiteKey& key,
                                     std::uint8_t* out);

private:
    const std::uint8_t* data_;
    std::int32_t length_ = -1;
    std::uint8_t headerLength_ = 0;
    bool relayRequest_ = false;
    bool flagBit6_ = false;
    bool relayed_ = false;
    std::uint8_t type_ = 1;
    std::uint32_t serverAddress_ = 0;
    const std::uint8_t* payload_ = nullptr;
    std::uint16_t payloadLength_ = 0;
    bool parsed_ = false;
};
