/*
 * Splits call-history lines into fields and joins fields back into a line, using double-quote
 * quoting. csvSplitLine walks the line one field at a time and uses the quoted parser only when a
 * field starts with a quote. It stops when a parser reports the line's end rather than a comma.
 */
#include "pc_clients/common/utilities/CsvUtils.h"

namespace {

// Both parsers return the position of the "," that ended the field, or the line's length.
std::size_t parsePlainField(const std::string& line, std::size_t pos, std::string& field)
{
    const std::size_t comma = line.find(',', pos);
    const std::size_t end = (comma == std::string::npos) ? line.size() : comma;
    field.append(line, pos, end - pos);
    return end;
}

std::size_t parseQuotedField(const std::string& line, std::size_t pos, std::string& field)
{
    while (pos < line.size()) {
        const char c = line[pos];
        if (c != '"') {
            field.push_back(c);
            ++pos;
        } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
            field.push_back('"');
            pos += 2;
        } else {
            ++pos;  // the closing quote
            break;
        }
    }
    // Whatever follows the closing quote up to the next comma belongs to the field as it is.
    return parsePlainField(line, pos, field);
}

}  // namespace

void csvSplitLine(const std::string& line, std::vector<std::string>& out)
{
    out.clear();
    if (line.empty()) {
        return;
    }
    std::size_t pos = 0;
    for (;;) {
        std::string field;
        // Example: the line "a""b"x,c gives the fields a"bx and c. A quote that is not a field's
        // first character is kept as text.
        const std::size_t end = (pos < line.size() && line[pos] == '"') ? parseQuotedField(line, pos + 1, field)
                                                                        : parsePlainField(line, pos, field);
        out.push_back(std::move(field));
        // For the line "a," the first field ends at index 1, short of the length 2. The loop runs
        // once more and appends an empty field.
        if (end >= line.size()) {
            return;
        }
        pos = end + 1;
    }
}

void csvJoinLine(const std::vector<std::string>& fields, std::string& out)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& field = fields[i];
        // Example: a,b is written as "a,b" and say "hi" as "say ""hi""". Other fields go out
        // unchanged.
        if (field.find_first_of("\",") == std::string::npos) {
            out += field;
        } else {
            out.push_back('"');
            for (char c : field) {
                if (c == '"') {
                    out.push_back('"');
                }
                out.push_back(c);
            }
            out.push_back('"');
        }
        if (i + 1 < fields.size()) {
            out.push_back(',');
        }
    }
}
