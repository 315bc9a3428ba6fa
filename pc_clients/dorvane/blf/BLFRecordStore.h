#pragma once
// Stores decoded TLV values into record fields and notes whether a field changed.
#include <string>

#include "pc_clients/dorvane/blf/BLFTlv.h"

namespace blf {

template <class Field, class Value>
void StoreChanged(Field& field, const Value& value, bool& changed)
{
    if (field != value) {
        field = value;
        changed = true;
    }
}

// Reads the value as a Raw number (its size on the wire) into a field that may be wider.
// False when the value is too short for Raw.
template <class Raw, class Field>
bool StoreTlvNumber(ByteSpan value, Field& field, bool& changed)
{
    Raw raw{};
    if (!ReadTlvNumber(value, raw))
        return false;
    StoreChanged(field, static_cast<Field>(raw), changed);
    return true;
}

// The value's text replaces the field's when it differs; an unchanged one costs no copy.
inline bool StoreTlvText(ByteSpan value, std::string& field, bool& changed)
{
    const std::string_view text = TlvText(value);
    if (field != text) {
        field.assign(text);
        changed = true;
    }
    return true;
}

}  // namespace blf
