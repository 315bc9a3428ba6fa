#pragma once
// The RPC layer's text format, as the simulator writes replies and reads requests:
//
//   {                        one object a text, one pair a line
//   name:"value"             a quoted value; LF and '"' inside it written as \n and \"
//   name:null
//   name:[                   an array of objects, each "{" ... "}" on lines of their own
//   {
//   element:"value"
//   }
//   ]
//   }
//
// Array elements inside an object are value texts: numbers joined by ',' ("1,2,3"), strings
// quoted and joined by ',' ("\"a\",\"b\"" once escaped).
//
// Threads: values and pure functions only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dvsim {

// One object inside an array: element names with their value texts, in writing order.
using RpcObject = std::vector<std::pair<std::string, std::string>>;

std::string RpcEscape(std::string_view text);
std::string RpcUnescape(std::string_view text);

// Element value texts for arrays.
std::string RpcIntList(const std::vector<std::int32_t>& values);
std::string RpcUIntList(const std::vector<std::uint32_t>& values);
std::string RpcStringList(const std::vector<std::string>& values);

class RpcTextWriter {
public:
    RpcTextWriter();
    void String(std::string_view name, std::string_view value);
    void Null(std::string_view name);
    void ObjectArray(std::string_view name, const std::vector<RpcObject>& objects);
    std::string Finish();  // closes the text; the writer is spent afterwards

private:
    std::string text_;
};

// A top-level value read back: null, a string (unescaped), or an array of objects whose
// element values are left as written inside the array.
struct RpcNull {};
using RpcReadObjects = std::vector<std::map<std::string, std::string>>;
using RpcValue = std::variant<RpcNull, std::string, RpcReadObjects>;

struct RpcParse {
    std::map<std::string, RpcValue> values;
    std::string error;  // empty when the text was read whole
};

// Reads a whole text; an error names the first thing that is out of place.
RpcParse ParseRpcText(std::string_view text);

// The items of a string list element as an array object holds it ("a","b"), or nothing when
// the text is not one.
std::optional<std::vector<std::string>> ParseRpcStringList(std::string_view text);

}  // namespace dvsim
