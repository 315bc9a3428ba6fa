#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// One value of a phone-control frame in memory. On the wire a tag is its id (1 byte), its data
// length N (2 bytes, big-endian) and N data bytes.
// A tag is a plain value: it belongs to one thread at a time, like the frame that holds it.
class PCPTag {
public:
    explicit PCPTag(std::uint8_t id) : id_(id) {}
    virtual ~PCPTag() = default;
    PCPTag(const PCPTag&) = delete;
    PCPTag& operator=(const PCPTag&) = delete;

    virtual std::string AsString() const = 0;
    virtual std::uint32_t AsULong() const = 0;
    virtual std::vector<std::uint8_t> AsBytes() const = 0;
    virtual bool AsBool() const = 0;
    // Writes DataSize() bytes at destination.
    virtual void WriteData(std::uint8_t* destination) const = 0;
    // The data length N the tag announces on the wire.
    virtual std::uint32_t DataSize() const = 0;

    std::uint8_t Id() const { return id_; }

    // Reads one tag preamble at position within remaining bytes. Gives the position of the
    // data, with dataLength and the filtered tagId set, or null (logged) when the preamble or
    // its data do not fit. Never reads past remaining.
    static const std::uint8_t* GetDataPointerAndSize(const std::uint8_t* position, std::size_t remaining,
                                                     std::uint16_t& dataLength, std::uint8_t& tagId);
    // Writes the whole tag at destination; gives N + 3, or 0 (logged) when it does not fit in space.
    static std::size_t AddTagToBuffer(const PCPTag& tag, std::uint8_t* destination, std::size_t space);

private:
    std::uint8_t id_;
};

using TagPtr = std::unique_ptr<PCPTag>;
using TagPtrVec = std::vector<TagPtr>;

// Id, length field and data.
inline std::size_t pcpTagTotalSize(const PCPTag& tag) { return std::size_t{tag.DataSize()} + 3; }

// Thrown while a tag is built from bad data; the tag makers turn it into a null tag and a log line.
class PCPTagDataExc : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kPcpTagBadFormat = "buffer size or format unacceptable";
inline constexpr const char* kPcpTagUnknownError = "unknown extraction error";
inline constexpr const char* kPcpTagNullBuffer = "null tag buffer";

// "PCP tag data error: " and the message, or "unknown error" for an empty one.
std::string pcpTagDataErrorText(const PCPTagDataExc& error);

// A text. Only its first 240 characters are sent, and the length field counts only what is sent.
class PCPStringTag : public PCPTag {
public:
    static constexpr std::size_t kMaxWrittenChars = 240;

    // From received data: the text before the first NUL, which must lie within count bytes.
    PCPStringTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count);

    std::string AsString() const override { return text_; }
    std::uint32_t AsULong() const override;
    std::vector<std::uint8_t> AsBytes() const override;
    bool AsBool() const override { return !text_.empty(); }
    void WriteData(std::uint8_t* destination) const override;
    std::uint32_t DataSize() const override;

    std::size_t TextLength() const { return text_.size(); }

private:
    std::string text_;
};

// A 32-bit unsigned number, sent as 4 bytes; received as 1, 2 or 4 bytes.
class PCPULongTag : public PCPTag {
public:
    PCPULongTag(std::uint8_t id, std::uint32_t value) : PCPTag(id), value_(value) {}
    // From received data of 1, 2 or 4 bytes.
    PCPULongTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count);

    std::string AsString() const override;
    std::uint32_t AsULong() const override { return value_; }
    std::vector<std::uint8_t> AsBytes() const override;
    bool AsBool() const override { return value_ != 0; }
    void WriteData(std::uint8_t* destination) const override;
    std::uint32_t DataSize() const override { return 4; }

private:
    std::uint32_t value_;
};

// Raw bytes; also the boolean (one byte, 0x69 for true). Never empty: no bytes is held as one 0.
class PCPByteArrayTag : public PCPTag {
public:
    static constexpr std::uint8_t kTrueByte = 0x69;

    // From received data.
    PCPByteArrayTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count);
    // For the maker: a copy when bytes are given, count is above 0 and copy is set.
    PCPByteArrayTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count, bool copy);
    // The boolean.
    PCPByteArrayTag(std::uint8_t id, bool flag);

    std::string AsString() const override;
    std::uint32_t AsULong() const override;
    std::vector<std::uint8_t> AsBytes() const override { return bytes_; }
    bool AsBool() const override;
    void WriteData(std::uint8_t* destination) const override;
    std::uint32_t DataSize() const override { return static_cast<std::uint32_t>(bytes_.size()); }

private:
    std::vector<std::uint8_t> bytes_;
};
