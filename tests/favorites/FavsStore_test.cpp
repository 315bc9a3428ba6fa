/*
 * Tests FavsStore against a real favorites.xml in the private data folder that FavsFileTest sets
 * up. Results are read back three ways: through a freshly opened store, through xmllint XPath
 * queries, and through the store's logged messages. Many tests let the store go out of scope
 * before checking, so the checks cover what reached the disk and not only what is in memory. The
 * cases cover the first start, round-trips, unstorable text, foreign layouts, damaged files set
 * aside as ".bad" copies, document types, other encodings and failed saves.
 */
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/favorites/FavsStoreTestEnv.h"

namespace {

using FavsStoreTest = FavsFileTest;

// Index i holds the list for kind i + 1, so the created file's children can be checked position by
// position.
const std::vector<std::string> kListsInKindOrder = {"Extensions", "Handsets", "SpeedDials",  "AutoAtts",
                                                    "CallQs",     "CallMons", "ExternalNums"};

TEST_F(FavsStoreTest, StartingWithoutTheFileCreatesItWithTheSevenEmptyLists)
{
    FavsStore store;
    EXPECT_TRUE(store.Open());
    EXPECT_EQ(store.GetPath(), FavsPath());

    // Written before anything is read.
    ASSERT_TRUE(fileExists(FavsPath()));
    EXPECT_TRUE(WellFormed(FavsPath()));
    // rfind with position 0 is a prefix test: the declaration must be the very first thing in the
    // file.
    EXPECT_EQ(FileText().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u);
    EXPECT_EQ(XPath(FavsPath(), "count(/Favorites/*)"), "7");
    // node() also counts text nodes, so a result of 0 means the lists are written without even
    // whitespace inside them.
    EXPECT_EQ(XPath(FavsPath(), "count(/Favorites/*/node())"), "0");
    for (std::size_t i = 0; i < kListsInKindOrder.size(); ++i)
        EXPECT_EQ(XPath(FavsPath(), "name(/Favorites/*[" + std::to_string(i + 1) + "])"), kListsInKindOrder[i]);
    EXPECT_TRUE(AllIDs(store).empty());

    struct stat info {};
    ASSERT_EQ(stat(FavsPath().c_str(), &info), 0);
    // The permission bits, masked with 0777, must be 0600: the file is readable and writable by
    // its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FavsStoreTest, EntriesRoundTripThroughTheFile)
{
    // AllIDs walks the kinds in order, so the "\t" extension added last reads back third, among
    // the other kind-1 entries.
    const std::vector<FavID> ids = {
        FavID(kFavExtension, "201"),
        FavID(kFavExtension, "202"),
        FavID(kFavHandset, "0123"),
        FavID(kFavSpeedDial, "5551234"),
        FavID(kFavAutoAtt, "500"),
        FavID(kFavCallQ, "*71#"),
        FavID(kFavCallMon, "9100"),
        FavID(kFavExternalNum, "123", "Office"),
        // Markup characters, blanks and text beyond ASCII are plain text.
        FavID(kFavExternalNum, " 0044 20 <7946> 0958 ", "Smith & \"Sons\" 'Ltd' ]]> Zürich"),
        FavID(kFavExternalNum, "555", ""),
        FavID(kFavExternalNum, "&amp;", "<b>bold</b>"),
        // Blanks only, beside the description and as the description.
        FavID(kFavExternalNum, " ", "  "),
        FavID(kFavExtension, "\t"),
    };
    {
        // The store lives in its own block, so it is destroyed before the file is queried.
        FavsStore store;
        store.Open();
        for (const FavID& id : ids) {
            EXPECT_TRUE(store.Add(id));
            // Each addition is on disk when Add returns.
            EXPECT_TRUE(WellFormed(FavsPath()));
        }
    }
    EXPECT_EQ(XPath(FavsPath(), "string(/Favorites/Extensions/ID[1])"), "201");
    // text() takes only the ID element's direct text, so the number is the text of ID and the
    // description is a child element inside it.
    EXPECT_EQ(XPath(FavsPath(), "string(/Favorites/ExternalNums/ID[1]/text())"), "123");
    EXPECT_EQ(XPath(FavsPath(), "string(/Favorites/ExternalNums/ID[1]/Description)"), "Office");
    // Markup characters that xmllint reads back unchanged show that the store escaped them on
    // writing.
    EXPECT_EQ(XPath(FavsPath(), "string(/Favorites/ExternalNums/ID[2]/Description)"),
              "Smith & \"Sons\" 'Ltd' ]]> Zürich");
    // The store writes no attributes anywhere in the file.
    EXPECT_EQ(XPath(FavsPath(), "count(//@*)"), "0");

    FavsStore reopened;
    reopened.Open();
    // An empty description reads back as nothing after the bar, for example "7:555|".
    EXPECT_EQ(AllIDs(reopened), (std::vector<std::string>{"1:201|", "1:202|", "1:\t|", "2:0123|", "3:5551234|",
                                                          "4:500|", "5:*71#|", "6:9100|", "7:123|Office",
                                                          "7: 0044 20 <7946> 0958 |Smith & \"Sons\" 'Ltd' ]]> Zürich",
                                                          "7:555|", "7:&amp;|<b>bold</b>", "7: |  "}));
}

TEST_F(FavsStoreTest, TextsXmlCannotHoldAreStoredAsQuestionMarks)
{
    {
        FavsStore store;
        store.Open();
        // 0x01 and 0x1b are control characters, and the lone bytes 0xe9 and 0xff are not valid
        // UTF-8; each of them becomes one '?', so "Caf\xe9 \xff" is stored as "Caf? ?".
        EXPECT_TRUE(store.Add(FavID(kFavExternalNum,
                                    "12\x01"
                                    "3",
                                    "Caf\xe9 \xff")));
        EXPECT_TRUE(store.Add(FavID(kFavExtension, "20\x1b"
                                                   "1")));
    }
    EXPECT_TRUE(WellFormed(FavsPath()));
    FavsStore reopened;
    reopened.Open();
    EXPECT_EQ(AllIDs(reopened), (std::vector<std::string>{"1:20?1|", "7:12?3|Caf? ?"}));
    // The store finds the entries by the texts it was given, converted the same way.
    EXPECT_TRUE(reopened.Remove(FavID(kFavExtension, "20\x1b"
                                                     "1")));
    // The unconverted texts still match because the store converts them the same way before
    // comparing.
    EXPECT_TRUE(reopened.Remove(FavID(kFavExternalNum,
                                      "12\x01"
                                      "3",
                                      "Caf\xe9 \xff")));
    EXPECT_TRUE(AllIDs(reopened).empty());
}

TEST_F(FavsStoreTest, AForeignLayoutIsUsedAsItIs)
{
    // Another root name, lists in another order, "CallMons" missing, a second "Handsets" that does
    // not count, entries under other names and elements the program does not know.
    const std::string original =
        "<?xml version=\"1.0\"?>\n"
        "<MyFavs>\n"
        "  <ExternalNums><ID>123<Description>Office</Description><Note>kept</Note></ID></ExternalNums>\n"
        "  <Unknown><Deep><Deeper>text</Deeper></Deep></Unknown>\n"
        "  <Handsets><Entry>7</Entry><ID>8</ID></Handsets>\n"
        "  <CallQs/><AutoAtts/><SpeedDials/><Extensions><ID>201</ID></Extensions>\n"
        "  <Handsets><ID>99</ID></Handsets>\n"
        "</MyFavs>\n";
    // The file is written before Open, so the store starts from this foreign layout.
    WriteFavs(original);
    FavsStore store;
    store.Open();
    // "Entry" counts as an entry just as "ID" does, the second Handsets list (holding 99) is not
    // read, and the Note child does not change the description.
    EXPECT_EQ(AllIDs(store), (std::vector<std::string>{"1:201|", "2:7|", "2:8|", "7:123|Office"}));
    // The missing list is added in memory only; the file changes with the next change.
    EXPECT_EQ(FileText(), original);

    EXPECT_TRUE(store.Add(FavID(kFavCallMon, "9100")));
    EXPECT_TRUE(WellFormed(FavsPath()));
    // The root name, the unknown elements, the extra child of ID and the second Handsets list all
    // survive the rewrite.
    EXPECT_EQ(XPath(FavsPath(), "name(/*)"), "MyFavs");
    EXPECT_EQ(XPath(FavsPath(), "name(/MyFavs/*[last()])"), "CallMons");
    EXPECT_EQ(XPath(FavsPath(), "string(/MyFavs/CallMons/ID)"), "9100");
    EXPECT_EQ(XPath(FavsPath(), "string(/MyFavs/Unknown/Deep/Deeper)"), "text");
    EXPECT_EQ(XPath(FavsPath(), "string(/MyFavs/ExternalNums/ID/Note)"), "kept");
    EXPECT_EQ(XPath(FavsPath(), "string(/MyFavs/Handsets[2]/ID)"), "99");
}

TEST_F(FavsStoreTest, EntriesWithoutTheirTextsReadAsEmptyTexts)
{
    // The second ID holds its text only inside a nested element, so it reads as an empty text,
    // like the empty ID before it.
    WriteFavs("<Favorites><Extensions><ID/><ID><Nested>5</Nested></ID></Extensions>"
              "<ExternalNums><ID>123</ID><ID><Description>No number</Description></ID></ExternalNums></Favorites>");
    FavsStore store;
    store.Open();
    EXPECT_EQ(AllIDs(store), (std::vector<std::string>{"1:|", "1:|", "7:123|", "7:|No number"}));
    // An entry is found by the text it shows, the empty text included.
    EXPECT_TRUE(store.Remove(FavID(kFavExternalNum, "", "No number")));
    EXPECT_TRUE(store.Remove(FavID(kFavExtension, "")));
    EXPECT_EQ(AllIDs(store), (std::vector<std::string>{"1:|", "7:123|"}));
    // Without a "Description" the external number cannot be told apart, so it is not found.
    EXPECT_FALSE(store.Remove(FavID(kFavExternalNum, "123", "")));
}

TEST_F(FavsStoreTest, ChangesAffectTheFirstMatchingEntryOnly)
{
    FavsStore store;
    store.Open();
    EXPECT_TRUE(store.Add(FavID(kFavExtension, "201")));
    EXPECT_TRUE(store.Add(FavID(kFavExtension, "201")));
    EXPECT_TRUE(store.Add(FavID(kFavHandset, "0123")));
    EXPECT_TRUE(store.Add(FavID(kFavExternalNum, "123", "Office")));
    EXPECT_TRUE(store.Add(FavID(kFavExternalNum, "456", "Home")));
    EXPECT_TRUE(store.Add(FavID(kFavExternalNum, "123", "Office")));

    // A braced list runs its initializers in order, so every call is made in array order and each
    // one sees the changes made by the calls before it.
    struct Case {
        const char* what;
        bool result;
        bool expected;
    };
    // FavID(handset) builds a handset identifier from this CfgHandset rather than from a text.
    CfgHandset handset{123, "Desk", "", true, ""};
    // Lower-case "office" does not match "Office", so description matching is case-sensitive.
    // Replace returns false for the extension even though one "201" is still stored.
    const Case cases[] = {
        {"remove one of two equal entries", store.Remove(FavID(kFavExtension, "201")), true},
        // Removal compares the stored text: "0123" is not "123".
        {"remove a handset by node id text", store.Remove(FavID(handset)), false},
        {"remove an extension as a speed dial", store.Remove(FavID(kFavSpeedDial, "201")), false},
        {"replace with another old description",
         store.Replace(FavID(kFavExternalNum, "123", "office"), FavID(kFavExternalNum, "123", "Branch")), false},
        {"replace an identifier of another kind",
         store.Replace(FavID(kFavExtension, "201"), FavID(kFavExtension, "202")), false},
        {"replace the first of two equal numbers",
         store.Replace(FavID(kFavExternalNum, "123", "Office"), FavID(kFavExternalNum, "124", "Branch")), true},
        {"add a kind outside 1 to 7", store.Add(FavID(8, "1")), false},
        {"add kind 0", store.Add(FavID(0, "1")), false},
        {"remove a kind outside 1 to 7", store.Remove(FavID(8, "1")), false},
    };
    // On failure, each check names its case.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    std::vector<FavID> none;
    // Kinds 0 and 8 add nothing to the vector; the return values are not checked here.
    store.GetFavIDs(0, none);
    store.GetFavIDs(8, none);
    EXPECT_TRUE(none.empty());

    // Worked through: the two "201" entries become one, and the first "123|Office" becomes
    // "124|Branch" in the same place, ahead of "456|Home". The second "123|Office" is untouched.
    const std::vector<std::string> expected = {"1:201|", "2:0123|", "7:124|Branch", "7:456|Home", "7:123|Office"};
    EXPECT_EQ(AllIDs(store), expected);
    FavsStore reopened;
    reopened.Open();
    EXPECT_EQ(AllIDs(reopened), expected);
}

TEST_F(FavsStoreTest, GetFavIDsAppendsWithoutClearing)
{
    FavsStore store;
    store.Open();
    store.Add(FavID(kFavCallQ, "*71"));
    std::vector<FavID> ids = {FavID(kFavExtension, "1")};
    // The entry already in ids stays, and the CallQ entry is appended after it.
    EXPECT_TRUE(store.GetFavIDs(kFavCallQ, ids));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1].GetIDText(), "*71");
}

TEST_F(FavsStoreTest, AnUnusableFileIsKeptAsideAndTheFavouritesStartEmpty)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The last case is built with an explicit length of 10 so that its leading NUL byte is kept.
    const Case cases[] = {
        {"a truncated file", "<?xml version=\"1.0\"?><Favorites><Extensions><ID>201</ID></Exten"},
        {"an empty file", ""},
        {"mismatched tags", "<Favorites><Extensions></Handsets></Favorites>"},
        {"two roots", "<Favorites/><Favorites/>"},
        {"a repeated attribute", "<Favorites a=\"1\" a=\"2\"><Extensions><ID>201</ID></Extensions></Favorites>"},
        {"a name that is not UTF-8", "<Favorites><Ext\xff/></Favorites>"},
        {"no markup at all", std::string("\x00\x01\x02 binary", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy from the previous case is removed, so each case's copy is named ".bad" rather
        // than ".bad.1" and later names.
        std::remove((FavsPath() + ".bad").c_str());
        WriteFavs(c.bytes);
        // The log accumulates across cases, so only the error added by this case is counted.
        const std::size_t errorsBefore = Logged("Error").size();
        {
            FavsStore store;
            EXPECT_TRUE(store.Open());
            EXPECT_TRUE(AllIDs(store).empty());
            // Adding after a set-aside succeeds and writes a fresh file in the original's place.
            EXPECT_TRUE(store.Add(FavID(kFavExtension, "301")));
        }
        // The set-aside copy holds exactly the bytes that were unusable.
        EXPECT_EQ(ReadFileText(FavsPath() + ".bad"), c.bytes);
        const std::vector<std::string> errors = Logged("Error");
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        // The message must start with the path followed by " is not used because ".
        EXPECT_EQ(errors.back().rfind(FavsPath() + " is not used because ", 0), 0u) << errors.back();
        EXPECT_NE(errors.back().find("it is kept as " + FavsPath() + ".bad"), std::string::npos) << errors.back();
        // A new file in its place, holding only what was added since.
        EXPECT_TRUE(WellFormed(FavsPath()));
        EXPECT_EQ(XPath(FavsPath(), "count(/Favorites/*)"), "7");
        EXPECT_EQ(XPath(FavsPath(), "string(/Favorites/Extensions/ID)"), "301");
    }
}

TEST_F(FavsStoreTest, EveryDamagedFileIsKeptAsideUnderANameOfItsOwn)
{
    const std::vector<std::string> damaged = {"<Favorites><Extensions><ID>201</ID>", "", "<Favorites><ID>"};
    std::vector<std::string> copies;
    for (const std::string& bytes : damaged) {
        WriteFavs(bytes);
        FavsStore store;
        store.Open();
        // Each Open of a damaged file takes the next free name: ".bad", then ".bad.1", then
        // ".bad.2".
        copies.push_back(store.GetSetAsidePath());
    }
    EXPECT_EQ(copies, (std::vector<std::string>{FavsPath() + ".bad", FavsPath() + ".bad.1", FavsPath() + ".bad.2"}));
    for (std::size_t i = 0; i < damaged.size(); ++i)
        EXPECT_EQ(ReadFileText(copies[i]), damaged[i]) << copies[i];

    FavsStore usable;
    usable.Open();
    // GetSetAsidePath is empty when the file was usable.
    EXPECT_TRUE(usable.GetSetAsidePath().empty());
}

TEST_F(FavsStoreTest, AnUnusableFileThatCannotBeSetAsideIsNeverOverwritten)
{
    const std::string broken = "<Favorites><Extensions><ID>201</ID>";
    WriteFavs(broken);
    // Every name a copy may take is taken already.
    ASSERT_TRUE(makeDirPath(FavsPath() + ".bad/inside"));
    for (int copy = 1; copy < 100; ++copy)
        WriteFileText(FavsPath() + ".bad." + std::to_string(copy), "earlier copy");
    {
        FavsStore store;
        store.Open();
        EXPECT_TRUE(AllIDs(store).empty());
        // Without a copy of the file set aside, both Add and Save refuse to write, and the broken
        // bytes stay in place.
        EXPECT_FALSE(store.Add(FavID(kFavExtension, "301")));
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(FileText(), broken);
    const std::vector<std::string> errors = Logged("Error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("could not be renamed to a free name"), std::string::npos) << errors[0];
    // The earlier copies are left as they were.
    EXPECT_EQ(ReadFileText(FavsPath() + ".bad.99"), "earlier copy");
}

TEST_F(FavsStoreTest, ADocumentTypeIsIgnoredAndNothingItDeclaresIsExpanded)
{
    // The secret file is outside the data folder; the test checks that its content never shows up
    // in the favorites.
    const std::string secretPath = home_.Root() + "/secret.txt";
    WriteFileText(secretPath, "SECRET");
    WriteFavs("<?xml version=\"1.0\"?>\n"
              "<!DOCTYPE Favorites [\n"
              "  <!ENTITY internal \"999\">\n"
              "  <!ENTITY external SYSTEM \"file://" +
              secretPath +
              "\">\n"
              "  <!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
              "]>\n"
              "<Favorites><Extensions><ID>201</ID><ID>&internal;</ID></Extensions>"
              "<ExternalNums><ID>&external;<Description>&lol2;</Description></ID></ExternalNums></Favorites>");
    {
        FavsStore store;
        store.Open();
        // The entities stay the plain texts they are written as.
        EXPECT_EQ(AllIDs(store), (std::vector<std::string>{"1:201|", "1:&internal;|", "7:&external;|&lol2;"}));
        EXPECT_TRUE(store.Add(FavID(kFavExtension, "202")));
    }
    const std::vector<std::string> warnings = Logged("Warn");
    ASSERT_EQ(warnings.size(), 1u);
    // Exactly one warning is logged, with this exact wording, and no error.
    EXPECT_EQ(warnings[0], FavsPath() + ": its document type declaration is ignored and will not be written back");
    EXPECT_TRUE(Logged("Error").empty());
    // The declaration is dropped on writing, and the external file's content was never read in.
    EXPECT_EQ(FileText().find("DOCTYPE"), std::string::npos);
    EXPECT_EQ(FileText().find("SECRET"), std::string::npos);
    EXPECT_TRUE(WellFormed(FavsPath()));
    // The entity reference is written back as escaped text, so xmllint reads it literally as
    // "&lol2;".
    EXPECT_EQ(XPath(FavsPath(), "string(/Favorites/ExternalNums/ID/Description)"), "&lol2;");
}

TEST_F(FavsStoreTest, AFileInAnotherEncodingIsReadAndWrittenBackInUtf8)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each byte below is followed by a zero byte; 0xfc is ü in ISO-8859-1 and becomes the UTF-16
    // code unit 0x00FC, which is also ü.
    std::string utf16 = "\xff\xfe";  // little-endian UTF-16 with its byte-order mark
    for (const char c : std::string("<Favorites><ExternalNums><ID>1<Description>Z\xfcrich</Description></ID>"
                                    "</ExternalNums></Favorites>")) {
        utf16 += c;
        utf16 += '\0';
    }
    const Case cases[] = {
        {"ISO-8859-1 by its declaration",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Favorites><ExternalNums><ID>1<Description>Z\xfcrich"
         "</Description></ID></ExternalNums></Favorites>"},
        {"UTF-16 by its byte-order mark", utf16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFavs(c.bytes);
        {
            FavsStore store;
            store.Open();
            EXPECT_EQ(AllIDs(store), (std::vector<std::string>{"7:1|Zürich"}));
        }
        // Whatever the encoding it was read in, the file is rewritten with the UTF-8 declaration.
        EXPECT_EQ(FileText().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u);
        // The literal "Zürich" is UTF-8, so the rewritten text must hold the converted ü.
        EXPECT_NE(FileText().find("Zürich"), std::string::npos);
        EXPECT_TRUE(WellFormed(FavsPath()));
    }
}

TEST_F(FavsStoreTest, AFailedSaveKeepsTheLastSavedFileAndIsReported)
{
    FavsStore store;
    store.Open();
    ASSERT_TRUE(store.Add(FavID(kFavExtension, "201")));
    const std::string saved = FileText();
    // A folder where the new file would be written: the save cannot make it (even as root).
    ASSERT_TRUE(makeDirPath(FavsPath() + ".new"));

    EXPECT_FALSE(store.Add(FavID(kFavExtension, "202")));
    // The file still holds what the first Add saved.
    EXPECT_EQ(FileText(), saved);
    EXPECT_EQ(Logged("Error"),
              std::vector<std::string>{FavsPath() + " could not be saved; the file keeps the favourites it had"});
    // The change stays in memory and reaches the file with the next save that works.
    EXPECT_EQ(AllIDs(store), (std::vector<std::string>{"1:201|", "1:202|"}));
    // With the folder removed, the next Save can write the file.
    ASSERT_EQ(rmdir((FavsPath() + ".new").c_str()), 0);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(XPath(FavsPath(), "count(/Favorites/Extensions/ID)"), "2");
}

TEST_F(FavsStoreTest, TheLastSaveOverwritesChangesMadeOutsideWhileRunning)
{
    // A unique_ptr lets the store be destroyed at a chosen point, after the file has been edited
    // from outside.
    auto store = std::make_unique<FavsStore>();
    store->Open();
    store->Add(FavID(kFavExtension, "201"));
    WriteFavs("<Favorites><Extensions><ID>999</ID></Extensions></Favorites>");
    // Destroying the store writes its in-memory favourites back, so the outside edit holding "999"
    // is replaced by "201".
    store.reset();
    EXPECT_EQ(XPath(FavsPath(), "string(/Favorites/Extensions/ID)"), "201");
}

}  // namespace
