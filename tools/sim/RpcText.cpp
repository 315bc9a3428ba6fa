/*
 * The writer appends one pair per line to a text opened with "{\n" and closed by Finish. The
 * parser walks the text with a Reader that keeps only the first error it meets. An array is cut
 * out whole up to the first "]\n", unescaped once, and read again with an inner Reader. As a
 * result, element values come back exactly as they were before the writer escaped them. For
 * example, the element text "a","b" is written as \"a\",\"b\" and read back as "a","b", ready for
 * ParseRpcStringList.
 */
#include "tools/sim/RpcText.h"

#include "tools/sim/TextUtil.h"

namespace dvsim {

// Only LF and '"' are escaped: say "hi" becomes say \"hi\".
std::string RpcEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"') {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    return out;
}

std::string RpcUnescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only \n and \" are turned back. Any other backslash, including a trailing one, is copied
        // as it stands.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '"')) {
            out += text[i + 1] == 'n' ? '\n' : '"';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string RpcIntList(const std::vector<std::int32_t>& values)
{
    // For example, {1, -2} gives "1,-2".
    return Join(values, ",", [](std::int32_t v) { return std::to_string(v); });
}

std::string RpcUIntList(const std::vector<std::uint32_t>& values)
{
    return Join(values, ",", [](std::uint32_t v) { return std::to_string(v); });
}

std::string RpcStringList(const std::vector<std::string>& values)
{
    // The items are quoted but not escaped here; the whole list is escaped once, when String
    // writes the element.
    return Join(values, ",", [](const std::string& v) { return "\"" + v + "\""; });
}

RpcTextWriter::RpcTextWriter() : text_("{\n") {}

void RpcTextWriter::String(std::string_view name, std::string_view value)
{
    text_ += name;
    text_ += ":\"";
    // Only the value is escaped; the name is written as given.
    text_ += RpcEscape(value);
    text_ += "\"\n";
}

void RpcTextWriter::Null(std::string_view name)
{
    text_ += name;
    text_ += ":null\n";
}

void RpcTextWriter::ObjectArray(std::string_view name, const std::vector<RpcObject>& objects)
{
    text_ += name;
    text_ += ":[\n";
    for (const RpcObject& object : objects) {
        text_ += "{\n";
        // Each element goes through String, so the element value texts are escaped here.
        for (const auto& [element, value] : object)
            String(element, value);
        text_ += "}\n";
    }
    text_ += "]\n";
}

std::string RpcTextWriter::Finish()
{
    text_ += "}\n";
    return std::move(text_);
}

namespace {

// Reading position over one text, with the error of the first misstep.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;
    std::string error;

    // Only the first failure is kept, so the reported error names the first misstep.
    bool Fail(std::string message)
    {
        if (error.empty())
            error = std::move(message);
        return false;
    }
    bool Take(std::string_view expected)
    {
        // The position moves only on a match, so a failed Take can be followed by trying another
        // form.
        if (text.substr(pos).starts_with(expected)) {
            pos += expected.size();
            return true;
        }
        return false;
    }
    bool AtEnd() const { return pos >= text.size(); }
    // The text up to the first `close` followed by a line feed; the reader moves past both.
    std::optional<std::string_view> UpTo(char close)
    {
        // The terminating zero makes find treat this as the two-character needle close + LF.
        const char terminator[] = {close, '\n', '\0'};
        const std::size_t end = text.find(terminator, pos);
        if (end == std::string_view::npos) {
            // Built piece by piece and copied: GCC 12 at -O2 reads a chain of string temporaries, or a
            // short string moved, as an overrun.
            std::string message = "separator '";
            message += close;
            message += "' not found";
            Fail(message);
            return std::nullopt;
        }
        std::string_view value = text.substr(pos, end - pos);
        // Skips the closing character and its LF.
        pos = end + 2;
        return value;
    }
    std::optional<std::string> Key()
    {
        const std::size_t colon = text.find(':', pos);
        const std::size_t lineEnd = text.find('\n', pos);
        // A key fails when there is no colon, when it would be empty, or when the line ends before
        // the colon. For "a:null\n" the key is "a" and the position moves to the 'n'.
        if (colon == std::string_view::npos || colon == pos || lineEnd < colon) {
            Fail("pair without a key at offset " + std::to_string(pos));
            return std::nullopt;
        }
        std::string key(text.substr(pos, colon - pos));
        pos = colon + 1;
        return key;
    }
};

// The pairs of one object, values as written (quoted or null), after its "{\n".
std::optional<std::map<std::string, std::string>> ReadObjectPairs(Reader& reader)
{
    std::map<std::string, std::string> pairs;
    // A line starting with '}' ends the object.
    while (!reader.AtEnd() && reader.text[reader.pos] != '}') {
        auto key = reader.Key();
        if (!key)
            return std::nullopt;
        if (reader.Take("null\n")) {
            // A null element is stored as an empty string, so it reads the same as "".
            pairs[*key] = std::string();
            continue;
        }
        if (!reader.Take("\"")) {
            reader.Fail("value of '" + *key + "' is neither quoted nor null");
            return std::nullopt;
        }
        auto value = reader.UpTo('"');
        if (!value)
            return std::nullopt;
        pairs[*key] = std::string(*value);
    }
    if (!reader.Take("}\n")) {
        reader.Fail("object ending missing");
        return std::nullopt;
    }
    return pairs;
}

std::optional<RpcValue> ReadArray(Reader& reader)
{
    // The '[' must be followed directly by its line end.
    if (!reader.Take("\n")) {
        reader.Fail("array opening without its line end");
        return std::nullopt;
    }
    // Inside the still-escaped array text, LF never appears escaped, so the first "]\n" is the
    // array's end.
    auto arrayText = reader.UpTo(']');
    if (!arrayText)
        return std::nullopt;
    // The whole array is unescaped once; its objects are then read as they stand.
    const std::string unescaped = RpcUnescape(*arrayText);
    // The inner Reader views the unescaped copy, which lives until the objects are read; values
    // are copied out as strings.
    Reader inner{unescaped, 0, {}};
    RpcReadObjects objects;
    while (!inner.AtEnd()) {
        if (!inner.Take("{\n")) {
            // Inner failures are recorded on the outer reader, because only its error reaches the
            // caller.
            reader.Fail("array object beginning missing");
            return std::nullopt;
        }
        auto object = ReadObjectPairs(inner);
        if (!object) {
            reader.Fail("array object: " + inner.error);
            return std::nullopt;
        }
        objects.push_back(std::move(*object));
    }
    return RpcValue(std::move(objects));
}

}  // namespace

RpcParse ParseRpcText(std::string_view text)
{
    RpcParse result;
    Reader reader{text, 0, {}};
    // The shortest whole text, "{\n}\n", is four characters; anything shorter is refused at once.
    if (text.size() <= 3 || !reader.Take("{\n")) {
        result.error = "object beginning missing";
        return result;
    }
    while (!reader.AtEnd() && text[reader.pos] != '}') {
        auto key = reader.Key();
        // Key has already recorded why it failed.
        if (!key)
            break;
        std::optional<RpcValue> value;
        if (reader.Take("null\n")) {
            value = RpcNull{};
        } else if (reader.Take("\"")) {
            // When the closing quote is missing, value stays empty and the loop stops on UpTo's
            // error.
            if (auto quoted = reader.UpTo('"'))
                value = RpcUnescape(*quoted);
        } else if (reader.Take("[")) {
            value = ReadArray(reader);
        } else {
            reader.Fail("value of '" + *key + "' is not null, quoted or an array");
        }
        if (!value)
            break;
        // A repeated key keeps its last value.
        result.values[*key] = std::move(*value);
    }
    if (reader.error.empty() && !reader.Take("}\n"))
        reader.Fail("object ending missing");
    // Anything after the closing "}\n" is an error.
    if (reader.error.empty() && !reader.AtEnd())
        reader.Fail("text after the object's end");
    result.error = reader.error;
    return result;
}

std::optional<std::vector<std::string>> ParseRpcStringList(std::string_view text)
{
    std::vector<std::string> items;
    // An empty text is a list with no items.
    if (text.empty())
        return items;
    std::string_view rest(text);
    while (true) {
        // Each item must start with a quote, and the next quote ends it, with no escapes. For
        // example, "a","b" gives a and b, while a trailing comma fails here.
        if (!rest.starts_with('"'))
            return std::nullopt;
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        items.emplace_back(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        if (rest.empty())
            return items;
        if (!rest.starts_with(','))
            return std::nullopt;
        rest.remove_prefix(1);
    }
}

}  // namespace dvsim
