#pragma once
// The simulated desk phone's own encoder and decoder of phone-control frames. Shares nothing with
// the client's code, so that a fault in one cannot hide in the other.
//
//   0x55 0xAA | length L (2, big-endian) | code | tags | 0xFF 0x5A 0xA5 0xFF
// L counts the code and the tags; each tag is an id, a 2-byte big-endian data length and the data.
//
// Threads: values and pure functions only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dvsim {

inline constexpr std::size_t kPhoneHeaderSize = 4;
inline constexpr std::size_t kPhoneTrailerSize = 4;
inline constexpr std::size_t kPhoneMaxLength = 0xFFFF;

// Codes of the frames the PC sends (commands) and the phone sends (events).
namespace phonecmd {
inline constexpr std::uint8_t kAuthResponse = 0;
inline constexpr std::uint8_t kAnswerLine = 1;
inline constexpr std::uint8_t kSeizeLine = 2;
inline constexpr std::uint8_t kDialCall = 3;
inline constexpr std::uint8_t kIgnoreCall = 4;
inline constexpr std::uint8_t kSpeedDial = 5;
inline constexpr std::uint8_t kEndCall = 6;
inline constexpr std::uint8_t kOffHold = 7;
inline constexpr std::uint8_t kAnswerCall = 8;
inline constexpr std::uint8_t kTransferCall = 9;
inline constexpr std::uint8_t kHoldCall = 10;
inline constexpr std::uint8_t kConferenceCall = 11;
inline constexpr std::uint8_t kParkCall = 12;
inline constexpr std::uint8_t kQueueLogin = 13;
inline constexpr std::uint8_t kQueueLogout = 14;
inline constexpr std::uint8_t kStartRecord = 15;
inline constexpr std::uint8_t kStopRecord = 16;
inline constexpr std::uint8_t kPing = 62;
inline constexpr std::uint8_t kNoOperation = 63;
}  // namespace phonecmd

namespace phoneevent {
inline constexpr std::uint8_t kChallenge = 0x40;
inline constexpr std::uint8_t kWelcome = 0x41;
inline constexpr std::uint8_t kNewIncomingCall = 0x42;
inline constexpr std::uint8_t kNewOutgoingCall = 0x43;
inline constexpr std::uint8_t kCallEnded = 0x44;
inline constexpr std::uint8_t kCallerIdUpdate = 0x45;
inline constexpr std::uint8_t kCallState = 0x46;
inline constexpr std::uint8_t kCallSync = 0x47;
inline constexpr std::uint8_t kCallError = 0x48;
inline constexpr std::uint8_t kErrorTermination = 0x49;
inline constexpr std::uint8_t kMessages = 0x4A;
inline constexpr std::uint8_t kTime = 0x4B;
inline constexpr std::uint8_t kPingResponse = 0x7E;
inline constexpr std::uint8_t kNoOperation = 0x7F;
}  // namespace phoneevent

namespace phonetag {
inline constexpr std::uint8_t kAppearance = 0;
inline constexpr std::uint8_t kCallId = 1;
inline constexpr std::uint8_t kNumber = 2;
inline constexpr std::uint8_t kCallerIdName = 3;
inline constexpr std::uint8_t kPhysicalPfk = 4;
inline constexpr std::uint8_t kIntercom = 5;
inline constexpr std::uint8_t kDialledNumber = 6;
inline constexpr std::uint8_t kCallState = 7;
inline constexpr std::uint8_t kCallAge = 8;
inline constexpr std::uint8_t kTransferCallId = 17;
inline constexpr std::uint8_t kConferenceCallId = 18;
inline constexpr std::uint8_t kPingData = 19;
inline constexpr std::uint8_t kRecorderAddress = 20;
inline constexpr std::uint8_t kAuthData = 32;
inline constexpr std::uint8_t kProtocolVersion = 33;
inline constexpr std::uint8_t kSoftwareVersion = 34;
inline constexpr std::uint8_t kMac = 35;
inline constexpr std::uint8_t kReason = 37;
inline constexpr std::uint8_t kTotalMessages = 39;
inline constexpr std::uint8_t kNewMessages = 40;
inline constexpr std::uint8_t kPhoneTime = 41;
inline constexpr std::uint8_t kStationConfig = 0x80;
}  // namespace phonetag

struct PhoneTag {
    std::uint8_t id = 0;
    std::vector<std::uint8_t> data;
};

struct PhoneFrame {
    std::uint8_t code = 0;
    std::vector<PhoneTag> tags;

    // The last tag with the id (the PC reads a repeated id the same way); null when there is none.
    const PhoneTag* Find(std::uint8_t id) const;
    // A number of 1, 2 or 4 big-endian bytes; nothing for an absent tag or another size.
    std::optional<std::uint32_t> Number(std::uint8_t id) const;
    // The bytes before the first NUL; nothing for an absent tag or one without a NUL.
    std::optional<std::string> Text(std::uint8_t id) const;
};

PhoneTag NumberTag(std::uint8_t id, std::uint32_t value);  // 4 bytes, big-endian
PhoneTag TextTag(std::uint8_t id, std::string_view text);  // the text and a NUL
PhoneTag FlagTag(std::uint8_t id, bool flag);              // one byte: 0x69 or 0
PhoneTag BytesTag(std::uint8_t id, std::vector<std::uint8_t> bytes);

// The whole frame; throws std::length_error when L would not fit in 16 bits.
std::vector<std::uint8_t> EncodePhoneFrame(const PhoneFrame& frame);

// The length L of a header that starts with the start cookie; nothing otherwise.
std::optional<std::uint16_t> DecodePhoneHeader(std::span<const std::uint8_t> header);

struct PhoneDecodeResult {
    std::optional<PhoneFrame> frame;
    std::string error;  // why there is no frame
};
// A whole frame: header, L bytes and the end cookie, nothing more and nothing less.
PhoneDecodeResult DecodePhoneFrame(std::span<const std::uint8_t> bytes);

}  // namespace dvsim
