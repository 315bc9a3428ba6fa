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

// The value's text (its bytes up to the first NUL, or all of them) is compared with the field in
// the same pass that finds its end: texts are short, and an unchanged one costs no copy.
inline bool StoreTlvText(ByteSpan value, std::string& field, bool& changed)
{
    const std::size_t heldLength = field.size();
    const char* held = field.data();
    bool same = true;
    std::size_t length = 0;
    for (; length < value.size() && value[length] != 0; ++length)
        same = same && length < heldLength && held[length] == static_cast<char>(value[length]);
    if (!same || length != heldLength) {
        field.assign(reinterpret_cast<const char*>(value.data()), length);
        changed = true;
    }
    return true;
}

}  // namespace blf
