/*
 * Builds PCP tags for outgoing frames and reads tags out of received data, turning any
 * PCPTagDataExc into a null tag and an error log line. The four makers pass their construction to
 * makeLogged, which runs it and catches. MakeTag catches on its own, because it must also tell the
 * caller how many bytes to move on by. For a received tag, the kind that pcpTagKind gives for the
 * id picks both the tag class and the consumed count.
 */
#include "pc_clients/dorvane/phonectl/TagGenerator.h"

#include <cstring>
#include <string>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"

namespace {

// Catches only PCPTagDataExc; any other exception leaves the maker. kindWord names the tag kind in
// the log line.
template <typename Build>
TagPtr makeLogged(const char* kindWord, Build build)
{
    try {
        return build();
    } catch (const PCPTagDataExc& error) {
        AppLogger log;
        log.Error("PCP", "Could not generate %s tag: %s\n", kindWord, pcpTagDataErrorText(error).c_str());
        return nullptr;
    }
}

}  // namespace

TagPtr TagGenerator::MakeStringTag(std::uint8_t id, const char* text) const
{
    const char* value = text != nullptr ? text : "";
    return makeLogged("string", [&] {
        // The length counts the terminating NUL, so an empty text still carries one data byte.
        return std::make_unique<PCPStringTag>(id, reinterpret_cast<const std::uint8_t*>(value), std::strlen(value) + 1);
    });
}

TagPtr TagGenerator::MakeByteArrayTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count) const
{
    return makeLogged("byte array", [&] { return std::make_unique<PCPByteArrayTag>(id, bytes, count, true); });
}

TagPtr TagGenerator::MakeBooleanTag(std::uint8_t id, bool flag) const
{
    return makeLogged("boolean", [&] { return std::make_unique<PCPByteArrayTag>(id, flag); });
}

TagPtr TagGenerator::MakeULongTag(std::uint8_t id, std::uint32_t value) const
{
    return makeLogged("byte", [&] { return std::make_unique<PCPULongTag>(id, value); });
}

TagPtr TagGenerator::MakeTag(std::uint8_t id, const std::uint8_t* data, std::uint16_t dataLength, std::size_t& consumed,
                             bool& skip) const
{
    consumed = 0;
    skip = false;
    // Missing data gives the same result as bad data: null, consumed 0 and skip false.
    if (data == nullptr || dataLength == 0) {
        return nullptr;
    }
    // The whole tag is the data plus three bytes; for example, a dataLength of 10 gives 13.
    const std::size_t wholeTag = std::size_t{dataLength} + 3;
    // The invalid code still advances by the whole tag, so extraction can go on past it.
    if (id == kPcpInvalidCode) {
        AppLogger log;
        log.Info("PCP", "Skipping invalid (possibly a new PCP) tag\n");
        skip = true;
        consumed = wholeTag;
        return nullptr;
    }
    try {
        switch (pcpTagKind(id)) {
        case PCPTagKind::String: {
            // For example, a text of 2 characters gives consumed 6, even when dataLength was 10.
            auto tag = std::make_unique<PCPStringTag>(id, data, dataLength);
            // The next tag starts right after the text's NUL, even when the data went on.
            consumed = tag->TextLength() + 4;
            return tag;
        }
        case PCPTagKind::ByteArray: {
            auto tag = std::make_unique<PCPByteArrayTag>(id, data, dataLength);
            consumed = pcpTagTotalSize(*tag);
            return tag;
        }
        case PCPTagKind::ULong:
            consumed = wholeTag;
            return std::make_unique<PCPULongTag>(id, data, dataLength);
        case PCPTagKind::None:
            break;
        }
        // An id without a kind also advances by the whole tag, but skip stays false, unlike the
        // invalid code.
        consumed = wholeTag;
        AppLogger log;
        log.Error("PCP", "Could not generate unrecognized tag %0x\n", id);
        return nullptr;
    } catch (const PCPTagDataExc& error) {
        // Consumed is reset to 0, whichever case threw, which the caller reads as bad data.
        consumed = 0;
        AppLogger log;
        log.Error("PCP", "Could not generate tag error[%s]\n", pcpTagDataErrorText(error).c_str());
        return nullptr;
    }
}
