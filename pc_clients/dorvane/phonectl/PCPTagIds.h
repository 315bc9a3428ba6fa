#pragma once
#include <cstdint>

// Tag ids of phone-control frames and the kind in which a received tag of each id is read.
// Free functions only; any thread may call them.

// The ids this system sends or reads.
enum class PCPTagId : std::uint8_t {
    AppearanceName = 0,
    CallId = 1,
    Number = 2,  // the other party's number, a transfer destination, speed-dial digits
    CallerIdName = 3,
    PhysicalPFK = 4,
    Intercom = 5,
    DialledNumber = 6,
    CallState = 7,
    CallAge = 8,  // seconds
    TransferDestinationCallId = 17,
    ConferenceCallId = 18,
    PingEcho = 19,
    RecorderAddress = 20,     // "%s:%d", sent as a string
    AuthenticationData = 32,  // challenge nonce from the phone, response digest to it
    ProtocolVersion = 33,
    SoftwareVersion = 34,
    MacAddress = 35,
    Reason = 37,  // end or error reason, a command-result code
    TotalVoiceMessages = 39,
    NewVoiceMessages = 40,
    PhoneTime = 41,  // seconds
    StationConfiguration = 0x80,
};

// How the data of a received tag is read. None: a valid id that stops tag extraction.
enum class PCPTagKind : std::uint8_t { None, String, ULong, ByteArray };

// The id unchanged when it is a valid tag id, else kPcpInvalidCode (0xEE).
std::uint8_t pcpTagIdValidate(std::uint8_t id);
// The kind of a valid id; None for ids without a kind and for ids that fail validation.
PCPTagKind pcpTagKind(std::uint8_t id);

constexpr std::uint8_t pcpTag(PCPTagId id) { return static_cast<std::uint8_t>(id); }
