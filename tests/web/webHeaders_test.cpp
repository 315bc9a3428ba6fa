// The header table and header sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "clientlib/utilStr.h"
#include "clientlib/web/webHeaders.h"

namespace {

// Deleter that lets SetPtr free its set through webHeaderSetFree, even when an ASSERT leaves the
// test early.
struct SetFree {
    void operator()(WebHeaderSet* set) const { webHeaderSetFree(set); }
};
using SetPtr = std::unique_ptr<WebHeaderSet, SetFree>;

// Copies a malloc'd result of webHeaderSetGet into a std::string and frees it; a null result
// becomes "<null>", so an absent header can be compared as text.
std::string Take(char* text)
{
    std::string copy = text != nullptr ? text : "<null>";
    std::free(text);
    return copy;
}

TEST(HeaderTable, HoldsTheFortyNineNamesSortedWithoutRegardToCase)
{
    ASSERT_EQ(webHeaderCount(), 49);
    // Each name must sort strictly below the next, ignoring case, so the table is ordered and
    // holds no duplicates that differ only by case; the streamed name shows which entry is out of
    // place.
    for (int k = 1; k < webHeaderCount(); ++k)
        EXPECT_LT(utilStrICmp(webHeaderName(k - 1), webHeaderName(k)), 0) << webHeaderName(k);
    // Every name must look up to its own position, which ties webHeaderIndex to the table order.
    for (int k = 0; k < webHeaderCount(); ++k)
        EXPECT_EQ(webHeaderIndex(webHeaderName(k)), k);
}

TEST(HeaderTable, FindsNamesInAnyLetterCaseAndNothingElse)
{
    EXPECT_EQ(webHeaderIndex("content-length"), webHeaderIndex("Content-Length"));
    // The last of the 49 entries, index 48, is WWW-Authenticate, and the first, index 0, is
    // Accept.
    EXPECT_EQ(webHeaderIndex("WWW-AUTHENTICATE"), webHeaderCount() - 1);
    EXPECT_EQ(webHeaderIndex("Accept"), 0);
    // Matching is exact except for case: a trailing space, the empty string, a lone prefix or a
    // name absent from the table all give -1.
    for (const char* unknown : {"Set-Cookie", "Content-Length ", "", "Zzz", "A"})
        EXPECT_EQ(webHeaderIndex(unknown), -1) << unknown;
}

TEST(HeaderSet, JoinsRepeatedValuesOrReplacesThem)
{
    SetPtr set(webHeaderSetNew());
    EXPECT_EQ(webHeaderSetAdd(set.get(), "Via", "1.0 a", 1), 1);
    EXPECT_EQ(webHeaderSetAdd(set.get(), "via", "1.1 b", 1), 1);
    EXPECT_EQ(Take(webHeaderSetGet(set.get(), "VIA")), "1.0 a, 1.1 b");
    EXPECT_EQ(webHeaderSetAdd(set.get(), "Via", "2.0 c", 0), 1);
    EXPECT_EQ(Take(webHeaderSetGet(set.get(), "Via")), "2.0 c");
    // Set-Cookie has no slot in the table, so Add stores nothing and returns 0.
    EXPECT_EQ(webHeaderSetAdd(set.get(), "Set-Cookie", "x=1", 1), 0);
    EXPECT_EQ(Take(webHeaderSetGet(set.get(), "Date")), "<null>");
}

TEST(HeaderSet, PutStoresOnlyIntoAnEmptySlot)
{
    SetPtr set(webHeaderSetNew());
    // Put returns 1 only when the slot was empty; the second Put keeps "first" and returns 0.
    EXPECT_EQ(webHeaderSetPut(set.get(), "Server", "first"), 1);
    EXPECT_EQ(webHeaderSetPut(set.get(), "Server", "second"), 0);
    EXPECT_EQ(Take(webHeaderSetGet(set.get(), "Server")), "first");
}

TEST(HeaderSet, RendersInTableOrderWhateverTheOrderOfPutting)
{
    SetPtr set(webHeaderSetNew());
    webHeaderSetPut(set.get(), "Server", "KRV DUV");
    webHeaderSetPut(set.get(), "Content-Length", "12");
    webHeaderSetPut(set.get(), "authorization", "Digest  nonce=\"n\"");
    SafeStr* rendered = webHeaderSetRender(set.get());
    ASSERT_NE(rendered, nullptr);
    // Lines come out in table order as "Name: value\r\n", with the table's spelling of each name
    // (authorization becomes Authorization) and the value byte for byte, double space included;
    // the length counts a trailing NUL.
    EXPECT_EQ(std::string(rendered->data, rendered->length),
              std::string("Authorization: Digest  nonce=\"n\"\r\nContent-Length: 12\r\nServer: KRV DUV\r\n") + '\0');
    SafeStr_free(rendered);
}

TEST(HeaderSet, RendersNothingWhenEmpty)
{
    SetPtr set(webHeaderSetNew());
    // An empty set renders as null, not as an empty string.
    EXPECT_EQ(webHeaderSetRender(set.get()), nullptr);
}

}  // namespace
