// The RPC text: the request form, the reply reader with its escapes and DOV structures, the
// round trip of every element type, the refusals of malformed replies and the registries.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "clientlib/web/webRpc.h"
#include "clientlib/web/webRpcInternal.h"
#include "tests/web/RpcSampleDov.h"
#include "tests/web/WebLogCapture.h"

namespace {

// The function is variadic so the parameter values reach rpcSerializeParams as a real va_list, one
// value per item, in item order.
std::string Serialize(const RpcItem* items, int count, ...)
{
    va_list args;
    va_start(args, count);
    SafeStr* body = nullptr;
    const int result = rpcSerializeParams(items, count, &args, &body);
    va_end(args);
    if (result != 0)
        return "<refused>";
    std::string text(body->data, static_cast<std::size_t>(body->length));
    SafeStr_free(body);
    // The body's length counts a trailing NUL. It is checked and then dropped, so the text
    // compares as it is sent.
    EXPECT_EQ(text.back(), '\0') << "the body ends with a NUL that is not sent";
    text.pop_back();
    return text;
}

// Results of one reply, freed at the end of the test.
class Results {
public:
    // The status and the values array come from a single rpcDeserializeResults call. values_ stays
    // null on a refused reply; Empty() reports that case, and operator[] then returns null for
    // every index.
    Results(const RpcItem* items, int count, const std::string& text) : items_(items), count_(count)
    {
        status_ = rpcDeserializeResults(text.data(), static_cast<int>(text.size()), items, count, &values_);
    }
    ~Results() { WEB_rpcFreeResults(items_, count_, values_); }
    // Copying is deleted because each copy would free the same values.
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;

    int Status() const { return status_; }
    void* operator[](int i) const { return values_ == nullptr ? nullptr : values_[i]; }
    bool Empty() const { return values_ == nullptr; }

private:
    const RpcItem* items_;
    int count_;
    int status_ = -1;
    void** values_ = nullptr;
};

// String arrays hold char* items, and each one is copied into a std::string.
std::vector<std::string> Strings(const RpcArray& array)
{
    std::vector<std::string> out;
    for (int i = 0; i < array.count; ++i)
        out.emplace_back(static_cast<char**>(array.items)[i]);
    return out;
}

// Numeric arrays hold count items packed as T, so a range copy reads them.
template <class T>
std::vector<T> Numbers(const RpcArray& array)
{
    const T* items = static_cast<const T*>(array.items);
    return std::vector<T>(items, items + array.count);
}

class RpcText : public ::testing::Test {
protected:
    // WEB_rpcInit must clear the registries, since every test registers the same two DOVs again
    // and asserts success. Calling it in TearDown as well leaves no registration behind.
    void SetUp() override
    {
        WEB_rpcInit();
        ASSERT_EQ(WEB_rpcRegisterDov(&kSampleDov), 0);
        ASSERT_EQ(WEB_rpcRegisterDov(&kLegendDov), 0);
    }
    void TearDown() override { WEB_rpcInit(); }

    // The capture lives for the whole test, so any failure message can print what the RPC layer
    // logged.
    WebLogCapture log_;
};

TEST_F(RpcText, LegendRequestAndReplyReadAsTheProtocolShowsThem)
{
    // A request is a brace-delimited list of key:"value" lines, with numbers sent as quoted text:
    // 2 becomes "2".
    EXPECT_EQ(Serialize(kLegendParams, 1, 2), "{\nlegendType:\"2\"\n}\n");

    // A string array travels as one quoted value holding comma-separated quoted strings with
    // escaped quotes. A DOV array is a bracketed list of brace objects.
    const std::string reply = "{\nuserLegend:[\n{\nsysUserName:\"u1\"\n"
                              "presences:\"\\\"Available\\\",\\\"In a meeting\\\"\"\n}\n]\nversion:\"7\"\n}\n";
    Results results(kLegendResults, 2, reply);
    ASSERT_EQ(results.Status(), 0) << log_.All();
    const auto* legend = static_cast<const RpcArray*>(results[0]);
    ASSERT_EQ(legend->count, 1);
    // DOV array items are pointers to separately allocated records, so items is read as void**.
    const auto* entry = static_cast<const LegendEntry*>(static_cast<void**>(legend->items)[0]);
    EXPECT_STREQ(entry->sysUserName, "u1");
    EXPECT_EQ(Strings(entry->presences), (std::vector<std::string>{"Available", "In a meeting"}));
    EXPECT_EQ(*static_cast<const std::uint32_t*>(results[1]), 7u);
}

TEST_F(RpcText, EveryElementTypeSurvivesTheRoundTrip)
{
    std::int32_t numbers[] = {-3, 0, 2147483647};
    char a[] = "alpha", b[] = "b c,d";
    char* texts[] = {a, b};
    char line[] = "line one\nsays \"hi\"";
    std::int32_t flags[] = {1, 0, 1};
    std::uint32_t unsignedNumbers[] = {0, 4294967295u};
    std::uint8_t bytes[] = {0x00, 0x7f, 0xff};
    // Brace-initialised in member order. altText is null and altTexts empty to exercise the null
    // forms. guard is 0, so a byte read that spilled past byte would show.
    Sample sample{-42,         {numbers, 3},         line, {texts, 2}, nullptr,   {nullptr, 0}, 1, {flags, 3},
                  4000000000u, {unsignedNumbers, 2}, 0xab, 0,          {bytes, 3}};
    // The same record appears twice in the array and once as a single object, so every copy read
    // back must match it.
    Sample* objects[] = {&sample, &sample};
    RpcArray array{objects, 2};
    const RpcItem items[] = {{RPC_DOV_ARRAY, "samples", "SampleDov"}, {RPC_DOV_OBJECT, "single", "SampleDov"},
                             {RPC_STRING, "note", nullptr},           {RPC_INT32, "signed", nullptr},
                             {RPC_UINT32, "unsigned", nullptr},       {RPC_BYTE_ARRAY, "raw", nullptr},
                             {RPC_STRING_ALT, "nothing", nullptr}};
    RpcArray raw{bytes, 3};
    // The trailing arguments follow the items in order. The final null string is cast so the
    // variadic call passes a pointer of the expected type.
    const std::string text = Serialize(items, 7, &array, &sample, "a \"quoted\"\nline", -7, 4294967295u, &raw,
                                       static_cast<const char*>(nullptr));
    ASSERT_NE(text, "<refused>") << log_.All();
    EXPECT_NE(text.find("note:\"a \\\"quoted\\\"\\nline\"\n"), std::string::npos) << text;
    // Byte arrays are written as upper-case hex with two digits a byte: 00, 7F, FF.
    EXPECT_NE(text.find("raw:\"007FFF\"\n"), std::string::npos) << text;
    // A null STRING_ALT is written as the bare word null, not as a quoted value.
    EXPECT_NE(text.find("nothing:null\n"), std::string::npos) << text;
    EXPECT_NE(text.find("texts:\"\\\"alpha\\\",\\\"b c,d\\\"\"\n"), std::string::npos) << text;

    Results results(items, 7, text);
    ASSERT_EQ(results.Status(), 0) << log_.All();
    const auto* read = static_cast<const RpcArray*>(results[0]);
    ASSERT_EQ(read->count, 2);
    // Checks the second array item and the single object, since both were serialised from the same
    // record.
    std::vector<const Sample*> copies = {static_cast<const Sample*>(static_cast<void**>(read->items)[1]),
                                         static_cast<const Sample*>(results[1])};
    for (const Sample* copy : copies) {
        EXPECT_EQ(copy->number, -42);
        EXPECT_EQ(Numbers<std::int32_t>(copy->numbers), (std::vector<std::int32_t>{-3, 0, 2147483647}));
        EXPECT_STREQ(copy->text, line);
        EXPECT_EQ(Strings(copy->texts), (std::vector<std::string>{"alpha", "b c,d"}));
        EXPECT_EQ(copy->altText, nullptr);
        EXPECT_EQ(copy->altTexts.count, 0);
        EXPECT_EQ(copy->flag, 1);
        EXPECT_EQ(Numbers<std::int32_t>(copy->flags), (std::vector<std::int32_t>{1, 0, 1}));
        EXPECT_EQ(copy->unsignedNumber, 4000000000u);
        EXPECT_EQ(Numbers<std::uint32_t>(copy->unsignedNumbers), (std::vector<std::uint32_t>{0, 4294967295u}));
        EXPECT_EQ(copy->byte, 0xab);
        EXPECT_EQ(copy->guard, 0) << "two hex digits fill one byte";
        EXPECT_EQ(Numbers<std::uint8_t>(copy->bytes), (std::vector<std::uint8_t>{0x00, 0x7f, 0xff}));
    }
    EXPECT_STREQ(static_cast<const char*>(results[2]), "a \"quoted\"\nline");
    EXPECT_EQ(*static_cast<const std::int32_t*>(results[3]), -7);
    EXPECT_EQ(*static_cast<const std::uint32_t*>(results[4]), 4294967295u);
    EXPECT_EQ(Numbers<std::uint8_t>(*static_cast<const RpcArray*>(results[5])),
              (std::vector<std::uint8_t>{0x00, 0x7f, 0xff}));
    EXPECT_EQ(results[6], nullptr);
}

TEST_F(RpcText, EscapesTurnBackAndOtherBackslashesStay)
{
    // Only newline and double quote get escapes. A backslash is written as it is, so "\t" in the
    // clear text stays two characters rather than becoming a tab, and unescaping leaves it that
    // way.
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb", "a\\nb"}, {"say \"x\"", "say \\\"x\\\""}, {"back\\slash", "back\\slash"}, {"\\t and \\", "\\t and \\"},
        {"", ""},
    };
    for (const auto& [clear, escaped] : cases) {
        SafeStr* out = SafeStr_new(nullptr, 0);
        ASSERT_EQ(escapeValue(out, clear.data(), static_cast<int>(clear.size())), 0);
        EXPECT_EQ(std::string(out->data, static_cast<std::size_t>(out->length)), escaped);
        SafeStr_free(out);
        int length = -1;
        // unescapeValue returns a malloc'd buffer and reports its length separately. The buffer is
        // released with free.
        char* back = unescapeValue(escaped.data(), static_cast<int>(escaped.size()), &length);
        EXPECT_EQ(std::string(back, static_cast<std::size_t>(length)), clear);
        free(back);
    }
}

TEST_F(RpcText, ReplyKeysMayComeInAnyOrderAndMayBeMissingOrNull)
{
    const RpcItem items[] = {{RPC_STRING, "first", nullptr},
                             {RPC_INT32, "second", nullptr},
                             {RPC_UINT32, "third", nullptr},
                             {RPC_BYTE_ARRAY, "fourth", nullptr}};
    // The keys arrive in a different order than the items. An unsigned value accepts the 0x form,
    // so 0x10 reads as 16. The odd-length byte string "0aF" yields only 0x0a, with the last digit
    // dropped.
    Results results(items, 4, "{\nthird:\"0x10\"\nsecond:\"-5\"\nfirst:null\nfourth:\"0aF\"\n}\n");
    ASSERT_EQ(results.Status(), 0) << log_.All();
    EXPECT_EQ(results[0], nullptr);
    EXPECT_EQ(*static_cast<const std::int32_t*>(results[1]), -5);
    EXPECT_EQ(*static_cast<const std::uint32_t*>(results[2]), 16u);
    EXPECT_EQ(Numbers<std::uint8_t>(*static_cast<const RpcArray*>(results[3])), std::vector<std::uint8_t>{0x0a});

    // A missing key is no error, and a missing string reads as null.
    Results partial(items, 4, "{\nsecond:\"2147483648\"\n}\n");
    ASSERT_EQ(partial.Status(), 0);
    EXPECT_EQ(partial[0], nullptr);
    // One above INT32_MAX is expected to saturate rather than wrap to INT32_MIN.
    EXPECT_EQ(*static_cast<const std::int32_t*>(partial[1]), 2147483647) << "atol of a 32-bit long";
}

TEST_F(RpcText, AnObjectMayCarryExtraKeysInAnyCase)
{
    const RpcItem items[] = {{RPC_DOV_OBJECT, "entry", "BlfUserLegendEntryDov"}};
    // Element keys inside a DOV object match case-insensitively, and unknown keys are skipped.
    // This differs from top-level keys, where an extra key refuses the reply.
    Results results(items, 1, "{\nentry:{\nPRESENCES:\"\\\"x\\\"\"\nextra:\"ignored\"\nsysusername:\"u9\"\n}\n}\n");
    ASSERT_EQ(results.Status(), 0) << log_.All();
    const auto* entry = static_cast<const LegendEntry*>(results[0]);
    EXPECT_STREQ(entry->sysUserName, "u9");
    EXPECT_EQ(Strings(entry->presences), std::vector<std::string>{"x"});
}

struct RefusedReply {
    const char* name;
    std::string text;
    const char* logged;
};

TEST_F(RpcText, MalformedRepliesFailWithTheirReason)
{
    // The items include a DOV registered nowhere and one with no DOV name, so replies that reach
    // them give the matching refusals.
    const RpcItem items[] = {{RPC_STRING, "name", nullptr},
                             {RPC_DOV_ARRAY, "entries", "BlfUserLegendEntryDov"},
                             {RPC_DOV_OBJECT, "unknown", "NoSuchDov"},
                             {RPC_DOV_OBJECT, "unnamed", nullptr}};
    // Each reply fails at a different stage. Every case expects status -1, no values at all even
    // when earlier keys parsed, and the given log line.
    const RefusedReply cases[] = {
        {"too short", "{\n}", "Object beginning specifier missing.\n"},
        {"no opening", "name:\"x\"\n}\n", "Object beginning specifier missing.\n"},
        {"no closing", "{\nname:\"x\"\n", "Object ending specifier missing.\n"},
        {"extra top-level key", "{\nname:\"x\"\nextra:\"y\"\n}\n", "Could not find extra parameter.\n"},
        {"unclosed quote", "{\nname:\"x\n}\n", "Separator '\"\n' not found.\n"},
        {"no key separator", "{\nname\n}\n", "Separator ':' not found.\n"},
        {"bare value", "{\nname:x\n}\n", "Value of <name> is not null, quoted, an object or an array.\n"},
        {"object lacks an element", "{\nentries:[\n{\nsysUserName:\"u1\"\n}\n]\n}\n",
         "DOV <BlfUserLegendEntryDov> key <presences> not found in DOV marshal data\n"},
        {"array item without its opening", "{\nentries:[\nsysUserName:\"u1\"\n]\n}\n",
         "Object beginning specifier missing.\n"},
        {"unregistered DOV", "{\nunknown:{\n}\n}\n", "Can't find DOV descriptor for DOV NoSuchDov\n"},
        {"DOV item without a DOV name", "{\nunnamed:{\n}\n}\n", "Must supply a DOV name for unnamed parameter.\n"},
    };
    for (const RefusedReply& item : cases) {
        SCOPED_TRACE(item.name);
        // Clearing the log for each case keeps an earlier case's line from satisfying this one.
        log_.Clear();
        Results results(items, 4, item.text);
        EXPECT_EQ(results.Status(), -1);
        EXPECT_TRUE(results.Empty());
        EXPECT_TRUE(log_.Contains(item.logged)) << log_.All();
    }
}

TEST_F(RpcText, ElementValuesThatDoNotConvertFailTheObject)
{
    const RpcItem items[] = {{RPC_DOV_OBJECT, "sample", "SampleDov"}};
    // A reply holding every SampleDov element with a value that converts. The bad cases each
    // replace one line of it.
    const std::string allElements =
        "number:\"1\"\nnumbers:\"\"\ntext:\"\"\ntexts:\"\"\naltText:null\naltTexts:\"\"\nflag:\"0\"\nflags:\"\"\n"
        "unsignedNumber:\"1\"\nunsignedNumbers:\"\"\nbyte:\"\"\nbytes:\"\"\n";
    Results good(items, 1, "{\nsample:{\n" + allElements + "}\n}\n");
    ASSERT_EQ(good.Status(), 0) << log_.All();
    EXPECT_EQ(static_cast<const Sample*>(good[0])->text, nullptr) << "an empty string reads as null";
    // No line containing getNum is logged for the empty arrays.
    EXPECT_FALSE(log_.Contains("getNum")) << "an empty array is no format error";

    // An empty string is accepted for text and for arrays, but not for an unsigned number.
    const std::pair<std::string, std::string> bad[] = {
        {"number:\"x\"", "DOV <SampleDov> can't deserialize value <x> elem <number>\n"},
        {"numbers:\"1,,2\"", "DOV <SampleDov> can't deserialize value <1,,2> elem <numbers>\n"},
        {"unsignedNumber:\"\"", "DOV <SampleDov> can't deserialize value <> elem <unsignedNumber>\n"},
    };
    for (const auto& [pair, logged] : bad) {
        SCOPED_TRACE(pair);
        log_.Clear();
        const std::string name = pair.substr(0, pair.find(':'));
        std::string text = allElements;
        const std::size_t at = text.find(name + ":");
        // Replaces from the key to the end of its line, leaving the newline in place.
        text.replace(at, text.find('\n', at) - at, pair);
        Results results(items, 1, "{\nsample:{\n" + text + "}\n}\n");
        EXPECT_EQ(results.Status(), -1);
        EXPECT_TRUE(log_.Contains(logged)) << log_.All();
    }
}

TEST_F(RpcText, ArrayElementsOfTheWrongFormReadAsEmptyAndAreLogged)
{
    const RpcItem items[] = {{RPC_DOV_OBJECT, "entry", "BlfUserLegendEntryDov"}};
    // A malformed string array does not fail the object: the element reads as an empty array and
    // the reason is logged. The bracketed number is the index of the item being parsed when
    // reading stopped.
    const std::pair<const char*, const char*> cases[] = {
        {"a\\\"", "getNumStrings: No \" at beginning of <a\">\n"},
        {"\\\"a\\\"\\\"b\\\"", "getNumStrings[1]: Missing , in <\"a\"\"b\">\n"},
        {"\\\"a\\\",b", "getNumStrings[1]: Missing \" in <\"a\",b>\n"},
        {"\\\"a", "getNumStrings[0]: Missing \" in <\"a>\n"},
    };
    for (const auto& [presences, logged] : cases) {
        SCOPED_TRACE(presences);
        log_.Clear();
        Results results(items, 1,
                        std::string("{\nentry:{\nsysUserName:\"u\"\npresences:\"") + presences + "\"\n}\n}\n");
        ASSERT_EQ(results.Status(), 0) << log_.All();
        EXPECT_EQ(static_cast<const LegendEntry*>(results[0])->presences.count, 0);
        EXPECT_TRUE(log_.Contains(logged)) << log_.All();
    }
}

TEST_F(RpcText, RequestEntriesThatCannotBeWrittenFailTheRequest)
{
    const RpcItem dovArray[] = {{RPC_DOV_ARRAY, "list", "SampleDov"}};
    const RpcItem dovArrayUnnamed[] = {{RPC_DOV_ARRAY, "list", nullptr}};
    const RpcItem dovObjectUnknown[] = {{RPC_DOV_OBJECT, "one", "NoSuchDov"}};
    const RpcItem bytes[] = {{RPC_BYTE_ARRAY, "raw", nullptr}};
    // Type 9 is no known item type, and the request is refused even though a valid item follows
    // it.
    const RpcItem unknownType[] = {{9, "odd", nullptr}, {RPC_INT32, "after", nullptr}};
    Sample sample{};
    Sample* objects[] = {&sample};
    RpcArray array{objects, 1};

    // A null pointer passed for a DOV array or a byte array refuses the request, unlike the empty
    // array at the end of this test.
    EXPECT_EQ(Serialize(dovArray, 1, static_cast<RpcArray*>(nullptr)), "<refused>");
    EXPECT_TRUE(log_.Contains("Cannot have a null DOV array object.\n"));
    EXPECT_EQ(Serialize(dovArrayUnnamed, 1, &array), "<refused>");
    EXPECT_TRUE(log_.Contains("Must supply a DOV name for list parameters.\n"));
    EXPECT_EQ(Serialize(dovObjectUnknown, 1, &sample), "<refused>");
    EXPECT_TRUE(log_.Contains("serializeDovObject: Can't find DOV descriptor for DOV <NoSuchDov>\n"));
    EXPECT_EQ(Serialize(bytes, 1, static_cast<RpcArray*>(nullptr)), "<refused>");
    EXPECT_TRUE(log_.Contains("Cannot have a null byte array object.\n"));
    EXPECT_EQ(Serialize(unknownType, 2, 5, 6), "<refused>");
    EXPECT_TRUE(log_.Contains("WEB RPC: Unknown type 9.\n"));

    // Null records and null items read as null, not as failures.
    RpcArray noItems{nullptr, 0};
    // An array whose items are null writes null. A null object also writes null, without its
    // unregistered DOV name causing a refusal.
    EXPECT_EQ(Serialize(dovArray, 1, &noItems), "{\nlist:null\n}\n");
    EXPECT_EQ(Serialize(dovObjectUnknown, 1, static_cast<Sample*>(nullptr)), "{\none:null\n}\n");
}

TEST_F(RpcText, RegistriesRefuseNamesTakenInAnyCaseAndLookUpMethodsExactly)
{
    const RpcItem results[] = {{RPC_DOV_ARRAY, "acdStatus", "AcdStatusDov"}};
    // Registration refuses a name that differs only in case and logs that at debug level.
    // rpcFindMethod, however, matches the exact case only, while unregistering ignores case.
    EXPECT_EQ(WEB_rpcRegisterMethod("GetAcdStatus", nullptr, 0, results, 1), 0);
    EXPECT_EQ(WEB_rpcRegisterMethod("GetAcdStatus", nullptr, 0, results, 1), -1);
    EXPECT_EQ(WEB_rpcRegisterMethod("getacdstatus", nullptr, 0, results, 1), -1);
    EXPECT_EQ(log_.Count(WEB_LOG_DEBUG, "Method=getacdstatus already registered.\n"), 1);

    RpcMethodInfo info{};
    EXPECT_EQ(rpcFindMethod("GetAcdStatus", &info), 0);
    EXPECT_EQ(info.results, results);
    EXPECT_EQ(rpcFindMethod("getacdstatus", &info), -1);

    // DOV names follow the registration rule too: re-registering fails, and findDovDescriptor
    // ignores case.
    EXPECT_EQ(WEB_rpcRegisterDov(&kSampleDov), -1);
    EXPECT_EQ(log_.Count(WEB_LOG_DEBUG, "DOV=SampleDov already registered.\n"), 1);
    EXPECT_EQ(findDovDescriptor("sampledov"), &kSampleDov);

    EXPECT_EQ(WEB_rpcUnregisterMethod("GETACDSTATUS"), 0);
    EXPECT_EQ(WEB_rpcUnregisterMethod("GetAcdStatus"), -1);
    // A second unregister of the same descriptor returns -1, and after it the name finds nothing.
    EXPECT_EQ(WEB_rpcUnregisterDov(&kSampleDov), 0);
    EXPECT_EQ(WEB_rpcUnregisterDov(&kSampleDov), -1);
    EXPECT_EQ(findDovDescriptor("SampleDov"), nullptr);
}

}  // namespace
