/*
 * Tests the display-text dictionary. Each test writes or copies a language file and a substitution
 * file into a fresh folder, starts the dictionary with Init, looks texts up through DisplayText
 * objects and checks the log. The fixture's destructor calls Fini, so every test starts with no
 * dictionary. Init must come before any DisplayText is built, or the constructor throws AppError.
 * A derived fixture makes the language file a named pipe to test the startup wait and shutdown. A
 * last test loads the files beside the program and checks that every key the sources quote has a
 * text.
 */
#include "pc_clients/common/localization/DisplayText.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppExeFileInfo.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"

namespace {

// GetText returns this for any key the dictionary lacks, for an empty or null key, and for every
// key while the dictionary is invalid.
constexpr const char* kNoText = "NO TEXT STRING FOUND";

// A data folder for the log, a folder for the text files, and a dictionary torn down at the end.
class DisplayTextTest : public testing::Test {
protected:
    // The folder must exist before Write, since std::ofstream does not create directories and its
    // failure would go unchecked.
    DisplayTextTest() : folder_(dataHome_.Root() + "/texts") { std::filesystem::create_directories(folder_); }
    // Without this Fini, the next test's Init would be refused as a second dictionary.
    ~DisplayTextTest() override { DisplayText::Fini(); }

    void Write(const std::string& name, const std::string& content)
    {
        // Binary mode keeps the carriage returns that the piece tests write byte for byte.
        std::ofstream(folder_ + "/" + name, std::ios::binary) << content;
    }
    // Init can return true even when a file is missing or fails to parse, so validity is read
    // separately through IsRepositoryValid. waitMs bounds how long a lookup waits for the
    // translator.
    bool Load(int waitMs = DisplayText_impl::kDictionaryWaitMs)
    {
        EXPECT_TRUE(DisplayText::Init(folder_.c_str(), "current.lang", "current.subst", waitMs));
        return DisplayText().IsRepositoryValid();
    }
    std::string Log() const { return LogFileText(dataHome_.DataDir()); }

    ScopedDataHome dataHome_;
    std::string folder_;
};

TEST_F(DisplayTextTest, SampleFilesGiveTheirTexts)
{
    // The samples are copied under the fixed names that Load passes to Init.
    std::filesystem::copy_file(std::string(DORVANE_TEST_DATA) + "/localization/sample.lang", folder_ + "/current.lang");
    std::filesystem::copy_file(std::string(DORVANE_TEST_DATA) + "/localization/sample.subst",
                               folder_ + "/current.subst");
    ASSERT_TRUE(Load());
    DisplayText texts;
    // "Twice" shows that a later entry for a key wins, and "Undefined_Only" shows that an empty
    // text is not the not-found text. A blank before the colon stays part of the name, so "Spaced"
    // is not found.
    const std::pair<const char*, const char*> cases[] = {
        {"DVCPP_App_Title", "Dorvane"},
        {"About_Caption", "About Velmora Dorvane"},
        {"Later_Text", " (later)"},
        {"Long_Hint", "Drag a call onto an extension to transfer it."},
        {"Two_Lines", "First line\nSecond line"},
        {"Tabbed", "Name\tNumber"},
        {"Path_Text", "C:\\Calls"},
        {"Percent_Text", "100% done"},
        {"Undefined_Only", ""},
        {"Twice", "second"},
        {"Spaced ", "key with a blank"},
        {"Spaced", kNoText},
        {"Missing_Key", kNoText},
        {"", kNoText},
        {nullptr, kNoText},
    };
    for (const auto& [key, text] : cases) {
        // Streaming a null char pointer is undefined, so the null case is labelled "(null)".
        EXPECT_EQ(texts.GetText(key), text) << (key != nullptr ? key : "(null)");
    }
    // Asked again, the dictionary answers at once with the same result.
    EXPECT_TRUE(texts.IsRepositoryValid());
}

TEST_F(DisplayTextTest, EmptyFilesAreAValidDictionaryWithoutTexts)
{
    Write("current.lang", "");
    Write("current.subst", "");
    // Two empty files give no entries, yet they still make a valid dictionary, unlike a missing
    // file.
    ASSERT_TRUE(Load());
    EXPECT_EQ(DisplayText().GetText("DVCPP_App_Title"), kNoText);
}

TEST_F(DisplayTextTest, MissingFileMakesTheDictionaryInvalid)
{
    // Only the language file exists, so the log's branding part reports it as not opened.
    Write("current.lang", "A: \"a\"\n");
    EXPECT_FALSE(Load());
    EXPECT_EQ(DisplayText().GetText("A"), kNoText);
    const std::string log = Log();
    EXPECT_NE(log.find("Localization-Error-"), std::string::npos) << log;
    EXPECT_NE(log.find("TextTranslator::Process() -- could not open all text resource files -- language[ok] -- "
                       "branding[NOT opened] -- text record[ok]"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("DisplayText_impl::IsRepositoryValid() FAILED -- repository invalid"), std::string::npos) << log;
}

TEST_F(DisplayTextTest, ALastPieceOfDroppedBytesFailsTheParse)
{
    // 256 bytes make a full first piece; the lone carriage return after them is a piece that
    // gives the parser nothing.
    std::string lang = "A: \"" + std::string(256 - 6, 'x') + "\"\n";
    // 4 bytes of `A: "`, 250 x's and the closing quote plus newline give 256.
    ASSERT_EQ(lang.size(), 256u);
    Write("current.subst", "P: \"p\"\n");
    // The trailing "\r" arrives as a 1-byte last piece, which the parser refuses, and that refusal
    // fails the whole parse.
    Write("current.lang", lang + "\r");
    EXPECT_FALSE(Load());
    EXPECT_EQ(DisplayText().GetText("A"), kNoText);
    EXPECT_NE(Log().find("Error parsing language file"), std::string::npos);
}

TEST_F(DisplayTextTest, DroppedBytesFollowedByMorePiecesDoNoHarm)
{
    Write("current.subst", "P: \"p\"\n");
    // The 256 carriage returns fill a piece that yields nothing, but a later piece follows, so the
    // load succeeds and %%P%% expands to "p".
    Write("current.lang", std::string(256, '\r') + "A: \"%%P%%\"\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(DisplayText().GetText("A"), "p");
}

TEST_F(DisplayTextTest, InitRefusesMissingArgumentsAndASecondDictionary)
{
    const char* folder = folder_.c_str();
    // Each refused Init leaves the dictionary uninitialized, so the constructor below still
    // throws.
    EXPECT_FALSE(DisplayText::Init(nullptr, "current.lang", "current.subst"));
    EXPECT_FALSE(DisplayText::Init(folder, "", "current.subst"));
    EXPECT_FALSE(DisplayText::Init(folder, "current.lang", nullptr));
    try {
        DisplayText texts;
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "DisplayText is not initialized");
    }
    Write("current.lang", "A: \"first\"\n");
    Write("current.subst", "");
    ASSERT_TRUE(Load());
    // Once a dictionary is up, a second Init is refused and the first one's texts stay.
    EXPECT_FALSE(DisplayText::Init(folder, "other.lang", "other.subst"));
    EXPECT_EQ(DisplayText().GetText("A"), "first");
}

// current.lang is a pipe that nobody writes: the translator blocks opening it.
class StuckTranslatorTest : public DisplayTextTest {
protected:
    StuckTranslatorTest()
    {
        Write("current.subst", "");
        fifo_ = folder_ + "/current.lang";
        // Opening a FIFO for reading blocks until a writer opens it, so the translator stalls at
        // open.
        EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    }
    // Lets the translator go on: it reads one entry and the end of the file.
    void Release()
    {
        // This open blocks until the translator holds the read end, and the close gives it end of
        // file after the entry.
        const int writer = open(fifo_.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        const char entry[] = "A: \"late\"\n";
        // sizeof entry - 1 leaves out the terminating NUL, so 10 bytes are written.
        EXPECT_EQ(write(writer, entry, sizeof entry - 1), static_cast<ssize_t>(sizeof entry - 1));
        close(writer);
    }

    std::string fifo_;
};

TEST_F(StuckTranslatorTest, TheWaitBoundsStartUpAndLaterLookupsFindNothing)
{
    // With only 50 ms to wait, the first lookup times out and the dictionary is taken as invalid.
    EXPECT_FALSE(Load(50));
    EXPECT_NE(Log().find("DisplayText_impl::GetText() FAILED -- semaphore timeout"), std::string::npos) << Log();
    EXPECT_EQ(DisplayText().GetText("A"), kNoText);
    Release();
    // The late dictionary is not taken: the answer stays.
    EXPECT_FALSE(DisplayText().IsRepositoryValid());
    EXPECT_EQ(DisplayText().GetText("A"), kNoText);
    DisplayText::Fini();
}

TEST_F(StuckTranslatorTest, ShutDownDoesNotWaitForAStuckTranslator)
{
    EXPECT_FALSE(Load(50));
    // Fini returns without waiting for the blocked translator, which it logs as left running.
    DisplayText::Fini();
    EXPECT_NE(Log().find("the text translator is still reading -- left running"), std::string::npos) << Log();
    // The translator, kept alive, finishes once it can read.
    Release();
}

// Every quoted display-text key that the program's sources name, by the window prefixes.
std::set<std::string> DisplayTextKeysUsedBySources()
{
    // Group 1 is the key without its quotes. Only names that start with one of these prefixes and
    // an underscore are taken. Being static, the pattern is compiled once.
    static const std::regex key(
        "\"((DVCPP|MNFRM|LGN|HSET|SVRSET|SVRSRCH|ABOUT|LEGEND|CALLRECOPTS|CALLRECERR|TIMEWARN|SWBOPTS|"
        "DLPAD|MYCALL|LINES|PHNEXT|AUTOATT|PKGORB|CALLQ|CALLMON|HISTCALL|ACTCALL|FAV|FAVSEL|EXNUM|"
        "ACDAGENT)_[A-Za-z0-9_]+)\"");
    std::set<std::string> keys;
    // Only .cpp and .h files under pc_clients are scanned.
    const std::filesystem::path sources = std::filesystem::path(DORVANE_SOURCE_DIR) / "pc_clients";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream file(entry.path());
        // The extra parentheses keep this from parsing as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
            // The set drops keys that several sources name.
            keys.insert((*it)[1].str());
        }
    }
    return keys;
}

TEST(ShippedTextsTest, BesideTheProgramAndValid)
{
    ScopedDataHome dataHome;
    std::string programDir;
    AppExeFileInfo().GetExeDir(programDir);
    // The files are read from the program's own folder, so this test checks what is actually
    // shipped.
    ASSERT_TRUE(DisplayText::Init(programDir.c_str(), "current.lang", "current.subst"));
    {
        // The DisplayText lives in an inner block so that it is gone before Fini.
        DisplayText texts;
        EXPECT_TRUE(texts.IsRepositoryValid());
        EXPECT_EQ(texts.GetText("DVCPP_App_Title"), "Dorvane");
        for (const std::string& key : DisplayTextKeysUsedBySources()) {
            EXPECT_NE(texts.GetText(key.c_str()), "NO TEXT STRING FOUND") << "missing key " << key;
        }
    }
    // This test has no fixture, so it ends the dictionary itself.
    DisplayText::Fini();
}

}  // namespace
