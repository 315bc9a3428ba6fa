/*
 * Tests KeyValStore, which loads "key: value" lines from a settings file into memory and serves
 * typed getters and setters. The file is written back sorted by key with CRLF line ends on Save or
 * at destruction, and only after a set. It also tests AppKeyValStore, whose handles share one
 * store in the app data folder. Most tests write the file through the fixture, construct a store,
 * then check getter results, the file after the store is gone, or the log text in the data folder.
 */
#include "pc_clients/common/utilities/KeyValStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

// A settings file in a fresh data folder, written before the store loads it.
class KeyValStoreTest : public testing::Test {
protected:
    std::string Folder() const { return dataHome_.DataDir(); }
    std::string Path() const { return dataHome_.File("config.ini"); }
    void WriteConfig(const std::string& content)
    {
        // The data folder may not exist yet, so it is created before the file is written.
        std::filesystem::create_directories(Folder());
        WriteFileText(Path(), content);
    }
    std::string Log() const { return LogFileText(dataHome_.DataDir()); }

    ScopedDataHome dataHome_;
};

TEST_F(KeyValStoreTest, FirstOccurrenceWinsAndTheFileIsWrittenSortedWithCrLf)
{
    // Key "b" appears twice: the first value is kept, and the later line is dropped when the file
    // is rewritten.
    WriteConfig("b: 2\r\na: 1\r\nb: 3\r\n");
    {
        KeyValStore store(Folder(), "config.ini");
        std::string value;
        EXPECT_TRUE(store.GetString("a", value));
        EXPECT_EQ(value, "1");
        EXPECT_TRUE(store.GetString("b", value));
        EXPECT_EQ(value, "2");
        // The trailing space of the value is kept and written back as is.
        EXPECT_TRUE(store.SetString("ab", "x y "));
    }
    // Because a value was set, destruction rewrites the file. Keys sort as "a" < "ab" < "b", and
    // the second "b" line is gone.
    EXPECT_EQ(ReadFileText(Path()), "a: 1\r\nab: x y \r\nb: 2\r\n");
}

TEST_F(KeyValStoreTest, ReadRulesOfOneLine)
{
    struct Case {
        const char* line;
        std::string key;
        std::optional<std::string> value;  // nullopt: the line gives no entry for the key
    };
    // From these cases: a line splits at its first colon, and the key keeps its spaces. All spaces
    // after the colon are skipped, but a tab is not. Trailing spaces stay, a lone CR ends the
    // value, and a line without a colon gives nothing.
    const Case cases[] = {
        {"nospace:v", "nospace", "v"},
        {"four:    v", "four", "v"},
        {"tab:\tv", "tab", "\tv"},
        {"trail: v  ", "trail", "v  "},
        {"empty:", "empty", ""},
        {":textonly", "", "textonly"},
        {" spaced key : v", " spaced key ", "v"},
        {"a:b:c", "a", "b:c"},
        {"lf only: v", "lf only", "v"},
        {"no colon here", "no colon here", std::nullopt},
        {"cr:in\rmiddle", "cr", "in"},
    };
    std::string content;
    for (const Case& c : cases) {
        content += c.line;
        // The "lf only" line ends with a bare LF to show that it ends a line as well as CRLF does.
        content += std::string(c.line).rfind("lf only", 0) == 0 ? "\n" : "\r\n";
    }
    // The ":textonly" line already set the empty key, and first occurrence wins, so this line
    // changes nothing.
    content += ":\r\n";  // only a colon: no entry, and no empty key
    WriteConfig(content);
    KeyValStore store(Folder(), "config.ini");
    for (const Case& c : cases) {
        std::string value = "unset";
        EXPECT_EQ(store.GetString(c.key, value), c.value.has_value()) << c.line;
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.line;
        }
    }
}

TEST_F(KeyValStoreTest, LongLinesAreReadInPiecesOf1023Bytes)
{
    // "long: " is 6 bytes, so this line is exactly kMaxLineBytes long with no line end. The next
    // piece starts right at "tail: yes".
    const std::string first = "long: " + std::string(KeyValStore::kMaxLineBytes - 6, 'x');
    WriteConfig(first + "tail: yes\r\n" + "other: " + std::string(1100, 'y') + "\r\n");
    KeyValStore store(Folder(), "config.ini");
    std::string value;
    ASSERT_TRUE(store.GetString("long", value));
    EXPECT_EQ(value.size(), static_cast<std::size_t>(KeyValStore::kMaxLineBytes - 6));
    EXPECT_TRUE(store.GetString("tail", value));
    EXPECT_EQ(value, "yes");
    // The second piece of "other" holds no colon and gives nothing.
    ASSERT_TRUE(store.GetString("other", value));
    // "other: " is 7 bytes, so the first piece holds kMaxLineBytes - 7 of the 1100 y's. The
    // remaining y's form a piece with no colon.
    EXPECT_EQ(value.size(), static_cast<std::size_t>(KeyValStore::kMaxLineBytes - 7));
}

TEST_F(KeyValStoreTest, NumberGettersConvertTheWholeValueAndClampTo32Bits)
{
    struct Case {
        const char* value;
        std::optional<std::int32_t> asLong;
        std::optional<std::uint32_t> asULong;
    };
    // From these cases: conversion is decimal only. Leading spaces and a sign are accepted,
    // trailing text fails, and an empty value gives 0. Values beyond 32 bits clamp, and negatives
    // given to GetULong wrap: -7 becomes 4294967289, and -2147483649 becomes 2147483647.
    const Case cases[] = {
        {"-7", -7, 4294967289u},
        {"", 0, 0u},
        {"12 ", std::nullopt, std::nullopt},
        {" 12", 12, 12u},
        {"+12", 12, 12u},
        {"2147483647", 2147483647, 2147483647u},
        {"2147483648", 2147483647, 2147483648u},
        {"-2147483649", -2147483647 - 1, 2147483647u},
        {"99999999999999999999", 2147483647, 4294967295u},
        {"4294967295", 2147483647, 4294967295u},
        {"4294967296", 2147483647, 4294967295u},
        {"-1", -1, 4294967295u},
        {"-4294967296", -2147483647 - 1, 4294967295u},
        {"0x10", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
    };
    KeyValStore store(Folder(), "config.ini");
    for (const Case& c : cases) {
        // Every case overwrites the same key "n" in memory. The file is not read back between
        // cases.
        ASSERT_TRUE(store.SetString("n", c.value));
        // Outputs start at 55 so a failed conversion can be seen to leave them untouched.
        std::int32_t asLong = 55;
        std::uint32_t asULong = 55;
        int asInt = 55;
        EXPECT_EQ(store.GetLong("n", asLong), c.asLong.has_value()) << "[" << c.value << "]";
        EXPECT_EQ(asLong, c.asLong.value_or(55)) << "[" << c.value << "]";
        // GetInt must give exactly the same results as GetLong.
        EXPECT_EQ(store.GetInt("n", asInt), c.asLong.has_value()) << "[" << c.value << "]";
        EXPECT_EQ(asInt, c.asLong.value_or(55)) << "[" << c.value << "]";
        EXPECT_EQ(store.GetULong("n", asULong), c.asULong.has_value()) << "[" << c.value << "]";
        EXPECT_EQ(asULong, c.asULong.value_or(55)) << "[" << c.value << "]";
    }
    std::int32_t untouched = 9;
    EXPECT_FALSE(store.GetLong("missing", untouched));
    EXPECT_EQ(untouched, 9);
}

TEST_F(KeyValStoreTest, BooleanSpellings)
{
    // Accepted are "0" and "1", "f" and "t" in either case, and "false" and "true" in lower,
    // capitalized or upper case. Mixed case, a leading space and the empty value are refused.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"0", false},
        {"f", false},
        {"F", false},
        {"false", false},
        {"False", false},
        {"FALSE", false},
        {"1", true},
        {"t", true},
        {"T", true},
        {"true", true},
        {"True", true},
        {"TRUE", true},
        {"yes", std::nullopt},
        {"fAlse", std::nullopt},
        {" true", std::nullopt},
        {"", std::nullopt},
    };
    KeyValStore store(Folder(), "config.ini");
    for (const auto& [text, expected] : cases) {
        ASSERT_TRUE(store.SetString("b", text));
        bool value = false;
        bool result = store.GetBool("b", value);
        EXPECT_EQ(result, expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(value, *expected) << text;
        }
    }
}

TEST_F(KeyValStoreTest, TypedSettersWriteDecimalAndBooleanWords)
{
    {
        KeyValStore store(Folder(), "config.ini");
        store.SetLong("long", -7);
        store.SetULong("ulong", 4294967295u);
        store.SetInt("int", -2147483647 - 1);
        store.SetBool("yes", true);
        store.SetBool("no", false);
        store.SetString("empty", "");
        store.SetString("key:colon", "v");
        // Save writes the file while the store is still open. The destructor finds nothing new to
        // write.
        EXPECT_TRUE(store.Save());
        bool flag = false;
        EXPECT_TRUE(store.GetBool("yes", flag));
        EXPECT_TRUE(flag);
    }
    // The empty value is not written; a key with ":" is written as it is.
    EXPECT_EQ(ReadFileText(Path()),
              "int: -2147483648\r\nkey:colon: v\r\nlong: -7\r\nno: false\r\nulong: 4294967295\r\nyes: true\r\n");
    KeyValStore reread(Folder(), "config.ini");
    std::string value;
    // Reading splits at the first colon, so the key "key:colon" comes back as key "key" with value
    // "colon: v".
    EXPECT_TRUE(reread.GetString("key", value));
    EXPECT_EQ(value, "colon: v");
    EXPECT_FALSE(reread.Has("empty"));
}

TEST_F(KeyValStoreTest, UnchangedStoreDoesNotRewriteAndRemoveAloneDoesNotReachTheFile)
{
    WriteConfig("a: 1\r\nb: 2\r\n");
    {
        KeyValStore store(Folder(), "config.ini");
        // Remove reports whether the key was present, so a second Remove of the same key gives
        // false.
        EXPECT_TRUE(store.Remove("a"));
        EXPECT_FALSE(store.Remove("a"));
        EXPECT_FALSE(store.Has("a"));
        // A file changed behind the store's back survives, as nothing was set.
        WriteFileText(Path(), "a: 1\r\nb: 2\r\nexternal: 3\r\n");
    }
    EXPECT_EQ(ReadFileText(Path()), "a: 1\r\nb: 2\r\nexternal: 3\r\n");
    {
        // This store loads the external edit, and the SetInt then makes destruction rewrite the
        // file without "a".
        KeyValStore store(Folder(), "config.ini");
        store.Remove("a");
        store.SetInt("c", 3);
    }
    EXPECT_EQ(ReadFileText(Path()), "b: 2\r\nc: 3\r\nexternal: 3\r\n");
}

TEST_F(KeyValStoreTest, LineEndsInKeysOrValuesAreRefusedAndLogged)
{
    WriteConfig("a: 1\r\n");
    // Each case puts a CR or LF into a value or key. Writing these could end a line early and add
    // a line of its own.
    const std::pair<std::string, std::string> cases[] = {
        {"a", "1\r\ninjected: yes"},
        {"a", "carriage\rreturn"},
        {"new\nkey", "v"},
        {"new\rkey", "v"},
    };
    {
        KeyValStore store(Folder(), "config.ini");
        for (const auto& [key, value] : cases) {
            EXPECT_FALSE(store.SetString(key, value));
        }
        EXPECT_TRUE(store.SetString("b", "2"));
    }
    EXPECT_EQ(ReadFileText(Path()), "a: 1\r\nb: 2\r\n");
    // The refusal is logged with source "KeyValStore" at Error level. The refused value itself is
    // not written to the log.
    EXPECT_NE(Log().find("KeyValStore-Error-"), std::string::npos);
    EXPECT_NE(Log().find("refused an entry whose key or value holds a line end"), std::string::npos);
    EXPECT_EQ(Log().find("injected"), std::string::npos);
}

TEST_F(KeyValStoreTest, FailedSaveKeepsTheOldFileAndIsLoggedAtTheEnd)
{
    WriteConfig("a: 1\r\n");
    // A folder in the way of the new file makes the write fail, even for root.
    std::filesystem::create_directory(Path() + ".tmp");
    {
        KeyValStore store(Folder(), "config.ini");
        store.SetString("b", "2");
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(ReadFileText(Path()), "a: 1\r\n");
    // The destructor tries once more, fails, and logs the full path of the file.
    EXPECT_NE(Log().find("KeyValStore::~KeyValStore() unable to save " + Path()), std::string::npos) << Log();
}

TEST_F(KeyValStoreTest, ConstructionCreatesFolderAndFileAndThrowsWhenItCannot)
{
    const std::string nested = Folder() + "/deeper/still";
    {
        // Construction creates the missing nested folders and an empty settings file with
        // owner-only permissions.
        KeyValStore store(nested, "settings.ini");
        EXPECT_EQ(store.Path(), nested + "/settings.ini");
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/settings.ini"));
    EXPECT_EQ(std::filesystem::file_size(nested + "/settings.ini"), 0u);
    struct stat info {};
    ASSERT_EQ(stat((nested + "/settings.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A folder where the file should be cannot be opened as the settings file.
    std::filesystem::create_directories(nested + "/taken.ini");
    try {
        KeyValStore store(nested, "taken.ini");
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "Unable to open KeyValStore file");
    }
    // A file in place of a folder of the path.
    WriteFileText(nested + "/plain", "");
    // A plain file where a folder of the path should be also makes the constructor throw.
    EXPECT_THROW(KeyValStore(nested + "/plain/sub", "x.ini"), AppError);
}

TEST_F(KeyValStoreTest, SettersFromSeveralThreadsAllArrive)
{
    {
        KeyValStore store(Folder(), "config.ini");
        std::vector<std::thread> threads;
        // Four threads each set 100 distinct keys on the same store. All 400 must reach the file
        // at destruction, and the first and last keys are checked.
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&store, t] {
                for (int n = 0; n < 100; ++n) {
                    store.SetInt("t" + std::to_string(t) + "_" + std::to_string(n), n);
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    KeyValStore reread(Folder(), "config.ini");
    int value = -1;
    EXPECT_TRUE(reread.GetInt("t3_99", value));
    EXPECT_EQ(value, 99);
    EXPECT_TRUE(reread.GetInt("t0_0", value));
    EXPECT_EQ(value, 0);
}

TEST(AppKeyValStoreTest, HandlesShareOneStoreWrittenAtTheLastRelease)
{
    ScopedDataHome dataHome;
    {
        AppKeyValStore first;
        // The first handle creates the file in the data folder at once, still empty.
        EXPECT_TRUE(std::filesystem::is_regular_file(dataHome.File("config.ini")));
        {
            AppKeyValStore second;
            second.SetInt("Width", 640);
        }
        int width = 0;
        EXPECT_TRUE(first.GetInt("Width", width));
        EXPECT_EQ(width, 640);
        // The value set through the second handle is visible through the first, but nothing is
        // written while a handle remains.
        EXPECT_EQ(ReadFileText(dataHome.File("config.ini")), "");
    }
    EXPECT_EQ(ReadFileText(dataHome.File("config.ini")), "Width: 640\r\n");
    AppKeyValStore again;
    int width = 0;
    EXPECT_TRUE(again.GetInt("Width", width));
    EXPECT_EQ(width, 640);
}

TEST(AppKeyValStoreTest, ThrowsBeforeTheDataFolderIsSetUp)
{
    // No ScopedDataHome is active here, so there is no data folder for the store.
    try {
        AppKeyValStore settings;
        FAIL() << "no AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "AppDataDir is not initialized");
    }
    // The failed first handle left no singleton behind.
    ScopedDataHome dataHome;
    // Once the data folder is set up, a new handle builds the shared store from scratch.
    AppKeyValStore settings;
    EXPECT_TRUE(settings.SetBool("ok", true));
}

}  // namespace
