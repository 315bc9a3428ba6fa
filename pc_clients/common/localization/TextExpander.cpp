/*
 * Expands a raw text in one left-to-right pass. Plain bytes are copied, a reference name is
 * collected apart and emitted only through the map, and a backslash escape is resolved from the
 * next byte.
 */
#include "pc_clients/common/localization/TextExpander.h"

std::string ExpandText(const std::string& raw, const SubstitutionMap& substitutions)
{
    enum class State { Plain, OnePercent, Reference, ClosingPercent, Escape };
    State state = State::Plain;
    std::string out;
    std::string reference;
    for (const char c : raw) {
        switch (state) {
        case State::Plain:
            if (c == '%') {
                state = State::OnePercent;
            } else if (c == '\\') {
                state = State::Escape;
            } else {
                out.push_back(c);
            }
            break;
        case State::OnePercent:
            // Example: "a%b" stays "a%b"; "%%X%%" with X mapped to "y" gives "y".
            if (c == '%') {
                reference.clear();
                state = State::Reference;
            } else if (c == '\\') {
                out.push_back('%');
                state = State::Escape;
            } else {
                out.push_back('%');
                out.push_back(c);
                state = State::Plain;
            }
            break;
        case State::Reference:
            if (c == '%') {
                state = State::ClosingPercent;
            } else {
                reference.push_back(c);
            }
            break;
        case State::ClosingPercent:
            if (c == '%') {
                // The value is copied as it is; any "%%" or "\" in it is not expanded again here.
                const auto found = substitutions.find(reference);
                if (found != substitutions.end()) {
                    out += found->second;
                }
                state = State::Plain;
            } else {
                // A lone "%" inside a name is part of it: "%%A%B%%" looks up "A%B".
                reference.push_back('%');
                reference.push_back(c);
                state = State::Reference;
            }
            break;
        case State::Escape:
            if (c == 't') {
                out.push_back('\t');
            } else if (c == 'n') {
                out.push_back('\n');
            } else if (c == '\\') {
                out.push_back('\\');
            }
            state = State::Plain;
            break;
        }
    }
    // An unfinished reference is dropped; a trailing "%" or "\" stays.
    if (state == State::OnePercent) {
        out.push_back('%');
    } else if (state == State::Escape) {
        out.push_back('\\');
    }
    return out;
}
