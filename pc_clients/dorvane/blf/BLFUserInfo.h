#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// User presence as the server sent it: a legend version and one 4-bit presence index per user
// of the legend. Made on the listener's thread and handed whole to the presence decoder.
class BLFEncUserInfo {
public:
    // Decodes a presence record. Throws AppError "Failed to decode BLF packet" for null data or
    // a record shorter than its 8-byte head plus the N index bytes it announces.
    BLFEncUserInfo(const std::uint8_t* data, std::size_t length);

    std::uint32_t GetLegendVersion() const { return legendVersion_; }
    // The N index bytes (the pointer is null when N is 0).
    void GetData(const std::uint8_t*& bytes, std::uint32_t& count) const;
    // The presence index of the legend user at the position: the high nibble of byte
    // position / 2 for even positions, the low nibble for odd ones. False when that byte lies
    // beyond the N index bytes.
    bool GetPresenceIndex(std::size_t userPosition, std::uint8_t& index) const;

    bool IsDecoded() const { return decoded_; }

private:
    bool decoded_ = false;
    std::uint32_t legendVersion_ = 0;
    std::vector<std::uint8_t> indexBytes_;
};

// The presence of one user as text, as the windows show it.
class BLFDecUserInfo {
public:
    BLFDecUserInfo(std::string systemUserName, std::string presenceText)
        : systemUserName_(std::move(systemUserName)), presenceText_(std::move(presenceText))
    {
    }

    const std::string& GetSystemUserName() const { return systemUserName_; }
    const std::string& GetPresenceText() const { return presenceText_; }

private:
    std::string systemUserName_;
    std::string presenceText_;
};
