// The syntax-error report of CFG's own parse: its block of lines, its context, and the secret
// values it must never show.
#include <regex>

#include "tests/cfg/CfgFixture.h"

namespace {

class SyntaxErrorReport : public CfgFixture {
protected:
    // Parses text from an SRFS object as the download does; the counts of the parse.
    CFG_UpdateContext Parse(const std::string& text)
    {
        SrfsObject* object = SRFS_create();
        SRFS_write(object, text.data(), static_cast<int>(text.size()));
        // Rewinds because the write left the position at the end, where a read would find nothing.
        SRFS_seek(object, 0, SRFS_SEEK_SET);
        // The source is the file source and all three counts start at zero; the parse adds to
        // them.
        CFG_UpdateContext update{CFG_SOURCE_FILE, 0, 0, 0};
        result_ = CFG_reportParse(CFG_classTable(), object, CFG_readSrfs, &update, CFG_syntaxError, 0);
        SRFS_destroy(object);
        return update;
    }
    // Stays -1 until a Parse runs.
    int result_ = -1;
};

TEST_F(SyntaxErrorReport, LogsTheBlockWithTheTextSinceTheLastParameterAndGoesOn)
{
    ASSERT_EQ(Init(), 0);
    log_.Clear();
    CFG_UpdateContext update = Parse("Alpha: 1\nZulu: 2\n: 3\nNumber: 4\nUnknown: 5\n");
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(update.syntaxErrors, 1);
    EXPECT_EQ(update.settings, 3);
    EXPECT_EQ(update.updateErrors, 1);
    EXPECT_EQ(Get("Alpha"), "1");
    EXPECT_EQ(Get("Zulu"), "") << "the parameter before the error is dropped";
    EXPECT_EQ(Get("Number"), "4");
    EXPECT_EQ(log_.All(), "------\n"
                          "CFG SYNTAX ERROR, Line: 3, Col: 1, Name delimiter @ beginning of line\n"
                          "------\n"
                          "Alpha: 1\n"
                          "Zulu: 2\n"
                          ":\n"
                          "------\n"
                          "CFG: Parse found 3 settings, 1 syntax errors, 1 update errors\n");
}

TEST_F(SyntaxErrorReport, NeverShowsTheValuesOfSecretParameters)
{
    ASSERT_EQ(Init(), 0);
    // Each text puts its one syntax error after secret parameters whose values run over more than
    // one line, written differently each time: an indented continuation followed by a blank and a
    // comment line, backslashes in the name and at a line start, and control bytes with a carriage
    // return.
    const std::string cases[] = {
        "AdminKeySecret: 0011223344556677\nBusyLampFieldSecret: 8899aabb\n  ccddeeff\n\n# c\n: oops\n",
        "Alpha: 1\nAdmin\\KeySecret : 0011223344556677\n\\ 8899aabbccddeeff\nBad\n",
        "Alpha: 1\n\x01"
        "BusyLampFieldSecret: 0011223344556677\r  8899aabbccddeeff\x85: x\n",
    };
    for (const std::string& text : cases) {
        log_.Clear();
        CFG_UpdateContext update = Parse(text);
        EXPECT_EQ(update.syntaxErrors, 1) << text;
        const std::string all = log_.All();
        // A masked value shows in the log as "****".
        EXPECT_TRUE(log_.Contains("****")) << all;
        // A single search finds any of the three fragments anywhere in the log.
        EXPECT_FALSE(std::regex_search(all, std::regex("00112233|8899aabb|ccddeeff"))) << all;
    }
}

TEST_F(SyntaxErrorReport, ShowsAtMostTheLast1024BytesAndMasksTheCutLine)
{
    ASSERT_EQ(Init(), 0);
    log_.Clear();
    const std::string secret(1500, 'S');
    // The two 1500-byte continuation lines alone exceed 1024 bytes, so the window starts inside
    // the secret value and Alpha falls out of it.
    Parse("Alpha: 1\nBusyLampFieldSecret: x\n  " + secret + "\n  " + secret + "\n: x\n");
    const std::string all = log_.All();
    // No run of two S survives, so the partial line at the cut is masked too.
    EXPECT_EQ(all.find("SS"), std::string::npos) << all;
    EXPECT_EQ(all.find("Alpha"), std::string::npos) << "the context was cut";
    EXPECT_TRUE(log_.Contains("CFG SYNTAX ERROR, Line: 5, Col: 1, Name delimiter @ beginning of line\n"));
}

}  // namespace
