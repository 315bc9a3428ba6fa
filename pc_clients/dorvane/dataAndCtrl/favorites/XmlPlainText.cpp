/*
 * Decodes UTF-8 one code point at a time and tests each against the XML 1.0 rules for characters
 * and names. PlainXmlText copies allowed characters byte for byte, turns what cannot be held into
 * "?" and normalises CR to LF. IsXmlName applies the name-start rule to the first code point and
 * the name rule to the rest.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/XmlPlainText.h"

#include <cstring>

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point that starts at text[at] and its length in bytes; kInvalid (length 1) for a byte
// that does not begin a shortest-form UTF-8 sequence of a scalar value.
char32_t DecodeUtf8(const unsigned char* text, std::size_t size, std::size_t at, std::size_t& length)
{
    length = 1;
    const unsigned char lead = text[at];
    if (lead < 0x80)
        return lead;
    // Length, payload bits of the lead byte and the smallest value of each sequence length.
    struct Form {
        unsigned char mask;
        unsigned char pattern;
        std::size_t count;
        char32_t smallest;
    };
    // The masked patterns do not overlap, so at most one form matches: for example, lead 0xE2
    // matches only the 3-byte form, with payload bits 0x02. Continuation bytes 0x80 to 0xBF and
    // leads 0xF8 to 0xFF match no form.
    static constexpr Form kForms[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    const Form* form = nullptr;
    for (const Form& candidate : kForms) {
        if ((lead & candidate.mask) == candidate.pattern)
            form = &candidate;
    }
    if (form == nullptr)
        return kInvalid;
    const std::size_t count = form->count;
    const char32_t smallest = form->smallest;
    char32_t value = lead & static_cast<unsigned char>(~form->mask);
    // A sequence cut short by the end of the text is invalid.
    if (size - at < count)
        return kInvalid;
    for (std::size_t i = 1; i < count; ++i) {
        if ((text[at + i] & 0xC0) != 0x80)
            return kInvalid;
        value = (value << 6) | (text[at + i] & 0x3F);
    }
    // This rejects overlong forms (C0 80 decodes to 0, below 0x80), values above 0x10FFFF and
    // UTF-16 surrogates.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kInvalid;
    // length is set only on success, so an invalid byte advances by one and the following byte is
    // tried afresh.
    length = count;
    return value;
}

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStartChar(char32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

std::string PlainXmlText(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const char32_t c = DecodeUtf8(bytes, text.size(), at, length);
        // For CR LF the CR is dropped and the LF is copied on the next pass; a lone CR becomes LF.
        // Both "a\r\nb" and "a\rb" give "a\nb".
        if (c == '\r') {
            // What an XML reader makes of a line end, so that the text reads back as it is held.
            if (at + 1 >= text.size() || text[at + 1] != '\n')
                plain += '\n';
        } else if (c != kInvalid && IsXmlChar(c)) {
            plain.append(text, at, length);
        } else {
            plain += '?';
        }
        at += length;
    }
    return plain;
}

bool IsXmlName(const char* name)
{
    // The name must be NUL-terminated, and an empty name is not a name.
    const std::size_t size = std::strlen(name);
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    if (size == 0)
        return false;
    for (std::size_t at = 0; at < size;) {
        std::size_t length = 1;
        const char32_t c = DecodeUtf8(bytes, size, at, length);
        if (c == kInvalid || !(at == 0 ? IsNameStartChar(c) : IsNameChar(c)))
            return false;
        at += length;
    }
    return true;
}
