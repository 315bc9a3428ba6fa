// loginInfo.ini: its exact bytes, the round trip with empty fields and remote mode, the reader's
// tolerance of blank lines and extra lines, and the privacy of the file and its key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/server/LoginInfo.h"
#include "pc_clients/dorvane/server/LoginInfoFile.h"
#include "tests/support/LogTest.h"

namespace {

// RC4 of "s3cret" and "pnpkey0000000001" under the built-in file key, worked out apart from the
// program's cipher.
constexpr const char* kPasswordLine = "3FD7C04F63AB";
constexpr const char* kPnpKeyLine = "3C8AD35663A6D74136DC23CF74883086";
// Written in place of any empty field and read back as an empty field. The mode line is always
// "remote" or "local" instead.
constexpr const char* kMarker = "%%###---NO_INFO_HERE---###%%";

// Holds the seven values that GetInfo and SaveInfo take, in file order. The defaulted == lets a
// whole read be compared at once.
struct Fields {
    std::string user, password, server, mac, handset;
    bool remote = false;
    std::string pnpKey;
    bool operator==(const Fields&) const = default;
};

class LoginInfoFile : public LogTest {
protected:
    std::string Folder() const { return home_.Root(); }
    std::string Path() const { return Folder() + "/loginInfo.ini"; }

    // Builds a new LoginInfo on each call. Its constructor reads the file, so each Read sees what
    // is on disk now.
    Fields Read() const
    {
        LoginInfo info(Folder());
        Fields f;
        info.GetInfo(f.user, f.password, f.server, f.mac, f.handset, f.remote, f.pnpKey);
        return f;
    }
    // Also uses a fresh LoginInfo, so nothing carries over between a Save and the next Read.
    void Save(const Fields& f) const
    {
        LoginInfo info(Folder());
        info.SaveInfo(f.user, f.password, f.server, f.mac, f.handset, f.remote, f.pnpKey);
    }
};

const Fields kFull{"user1", "s3cret", "127.0.7.20", "00:1A:2B:3C:4D:5E", "Desk 12", true, "pnpkey0000000001"};

TEST_F(LoginInfoFile, SavedFileHasSevenLinesWithEncipheredSecrets)
{
    Save(kFull);
    // Seven lines, each ending in CR LF, in this order: user, password as hex, server, MAC,
    // handset, remote or local, and key as hex.
    EXPECT_EQ(ReadFileText(Path()), std::string("user1\r\n") + kPasswordLine +
                                        "\r\n127.0.7.20\r\n00:1A:2B:3C:4D:5E\r\nDesk 12\r\nremote\r\n" + kPnpKeyLine +
                                        "\r\n");
    struct stat info {};
    ASSERT_EQ(stat(Path().c_str(), &info), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LoginInfoFile, EmptyFieldsAreWrittenAsTheMarkerAndReadBackEmpty)
{
    const Fields empty{};
    Save(empty);
    std::string expected;
    for (int line = 0; line < 7; ++line)
        expected += (line == 5 ? std::string("local") : std::string(kMarker)) + "\r\n";
    EXPECT_EQ(ReadFileText(Path()), expected);
    EXPECT_EQ(Read(), empty);

    // An empty password among filled fields must round-trip too, not just the all-empty case.
    Fields noPassword = kFull;
    noPassword.password.clear();
    noPassword.remote = false;
    Save(noPassword);
    EXPECT_EQ(Read(), noPassword);
}

// Line ends inside the names are left out: the file keeps its seven lines and every later
// field its place.
TEST_F(LoginInfoFile, LineEndsInsideNamesAreLeftOut)
{
    Fields withLineEnds = kFull;
    withLineEnds.user = "ann\r\nlee\n";
    withLineEnds.handset = "Desk\r12\n";
    Save(withLineEnds);
    EXPECT_EQ(ReadFileText(Path()), std::string("annlee\r\n") + kPasswordLine +
                                        "\r\n127.0.7.20\r\n00:1A:2B:3C:4D:5E\r\nDesk12\r\nremote\r\n" + kPnpKeyLine +
                                        "\r\n");
    Fields expected = kFull;
    expected.user = "annlee";
    expected.handset = "Desk12";
    EXPECT_EQ(Read(), expected);

    // A handset made only of line ends is empty once they are left out, and it reads back empty.
    withLineEnds.handset = "\r\n";
    Save(withLineEnds);
    expected.handset = "";
    EXPECT_EQ(Read(), expected);
}

TEST_F(LoginInfoFile, RoundTripKeepsEveryField)
{
    Save(kFull);
    EXPECT_EQ(Read(), kFull);
    // Blanks inside a field and bytes that are not letters survive.
    const Fields odd{"ann lee", "p@ss word\t\x01", "127.0.7.21", "", "Desk, 12", false, "k"};
    Save(odd);
    EXPECT_EQ(Read(), odd);
}

TEST_F(LoginInfoFile, ReaderSkipsBlankLinesAndIgnoresLinesAfterTheSeventh)
{
    const std::string canonical = std::string("user1\r\n") + kPasswordLine +
                                  "\r\n127.0.7.20\r\n00:1A:2B:3C:4D:5E\r\nDesk 12\r\nremote\r\n" + kPnpKeyLine + "\r\n";
    // Three texts that must read the same. One is the canonical text; one has leading blank lines,
    // bare LF ends, blanks and tabs before values and no final line end; and one has an eighth
    // line.
    const std::string variants[] = {
        canonical,
        std::string("\r\n  user1\r\n\r\n\n") + kPasswordLine +
            "\n127.0.7.20\n00:1A:2B:3C:4D:5E\n\t Desk 12\n"
            "remote\r\n" +
            kPnpKeyLine,
        canonical + "an eighth line\r\n",
    };
    for (const std::string& text : variants) {
        WriteFileText(Path(), text);
        EXPECT_EQ(Read(), kFull) << text;
    }
}

TEST_F(LoginInfoFile, DoubtfulLinesLeaveTheirFieldsEmpty)
{
    struct Case {
        const char* name;
        std::string text;
        Fields expected;
    };
    // Each doubtful line empties only its own field and reading goes on. The MAC address after a
    // non-IPv4 server still reads, and a short file leaves its missing fields empty.
    const Case cases[] = {
        {"mode in other letter case",
         "u\r\n" + std::string(kMarker) + "\r\n127.0.7.20\r\nm\r\nh\r\nRemote\r\n",
         {"u", "", "127.0.7.20", "m", "h", false, ""}},
        {"server address not IPv4",
         "u\r\n" + std::string(kMarker) + "\r\nphones.example\r\nm\r\n",
         {"u", "", "", "m", "", false, ""}},
        {"broadcast address",
         "u\r\n" + std::string(kMarker) + "\r\n255.255.255.255\r\n",
         {"u", "", "", "", "", false, ""}},
        {"password not hex", "u\r\nnot hex!\r\n", {"u", "", "", "", "", false, ""}},
        {"three lines",
         "u\r\n" + std::string(kPasswordLine) + "\r\n127.0.7.20",
         {"u", "s3cret", "127.0.7.20", "", "", false, ""}},
        {"empty file", "", {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        WriteFileText(Path(), item.text);
        EXPECT_EQ(Read(), item.expected);
    }
    // Only the "password not hex" case holds a password that is not hex, so the error is logged
    // once in all.
    EXPECT_EQ(CountLogged("Login", "Error", "LoginInfo::decodeSecret() stored secret is not hex text -- left empty"),
              1);
}

// A damaged file (a disk error, an editor with the wrong encoding) must not put its bytes into
// the login dialog: a field that is not text reads as empty, and the file is reported once.
TEST_F(LoginInfoFile, FieldsThatAreNotTextAreReadAsEmptyAndLoggedOnce)
{
    struct Case {
        const char* name;
        std::string text;
        Fields expected;
        const char* logged;  // the damaged fields, as the log names them
    };
    const std::string kRest = "\r\n127.0.7.20\r\n";
    // Each case damages some fields. Undamaged fields still read, and damaged ones come back
    // empty. The half character is a lead byte with no continuation byte; ESC and DEL are control
    // characters.
    const Case cases[] = {
        {"binary user name",
         std::string("\x01\xff\xfe\x80\x02junk\r\n") + kPasswordLine + kRest + "m\r\nh\r\n",
         {"", "s3cret", "127.0.7.20", "m", "h", false, ""},
         "user name"},
        {"half a UTF-8 character",
         "J\xc3\r\n" + std::string(kMarker) + kRest,
         {"", "", "127.0.7.20", "", "", false, ""},
         "user name"},
        {"overlong UTF-8",
         "J\xc0\xafn\r\n" + std::string(kMarker) + kRest,
         {"", "", "127.0.7.20", "", "", false, ""},
         "user name"},
        {"control characters in the MAC address and handset name",
         "u\r\n" + std::string(kMarker) + kRest + "00:1A\x1b[2J\r\nDesk\x7f\r\n",
         {"u", "", "127.0.7.20", "", "", false, ""},
         "MAC address, handset name"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string line =
            "LoginInfo::collectInfo() " + std::string(item.logged) + " in file " + Path() + " not text -- left empty";
        // Counted before and after because earlier cases may have logged. Each read of a damaged
        // file adds exactly one line, which lists all of its damaged fields joined by commas.
        const int before = CountLogged("Login", "Error", line);
        WriteFileText(Path(), item.text);
        EXPECT_EQ(Read(), item.expected);
        EXPECT_EQ(CountLogged("Login", "Error", line), before + 1);
    }
    // Names in any script are text.
    const Fields international{"Zoë Øster 王", "pässwörd", "127.0.7.20", "m", "Réception ☎", false, ""};
    Save(international);
    EXPECT_EQ(Read(), international);
}

TEST_F(LoginInfoFile, NoFileGivesEmptyFieldsAndADebugLine)
{
    // With no file, every field is empty and the failure to open is logged once at Debug level,
    // not as an error.
    EXPECT_EQ(Read(), Fields{});
    EXPECT_EQ(CountLogged("Login", "Debug",
                          "LoginInfo::collectInfo() could not open file " + Path() + " -- using default parameters"),
              1);
}

TEST_F(LoginInfoFile, AnEmptyFolderMeansTheWorkingFolder)
{
    // Constructing a LoginInfo is enough to read the file, and an empty folder makes it look for
    // ./loginInfo.ini.
    LoginInfo info("");
    EXPECT_EQ(CountLogged("Login", "Debug",
                          "LoginInfo::collectInfo() could not open file ./loginInfo.ini -- using default parameters"),
              1);
}

TEST_F(LoginInfoFile, AFailedSaveKeepsTheOldFile)
{
    Save(kFull);
    const std::string before = ReadFileText(Path());
    // The new file is written beside the old one first; a folder in its place makes that fail.
    ASSERT_EQ(mkdir((Path() + ".new").c_str(), 0700), 0);
    Fields other = kFull;
    other.user = "someone else";
    Save(other);
    // The failed save leaves the old bytes in place, and a read still gives the first fields.
    EXPECT_EQ(ReadFileText(Path()), before);
    EXPECT_EQ(Read(), kFull);
}

TEST_F(LoginInfoFile, TheFileKeyIsASettingAndNeverLogged)
{
    {
        AppKeyValStore settings;
        // A key of 32 hex digits in the settings replaces the built-in file key. The store goes
        // out of scope before the save.
        settings.SetString(builtin::kLoginInfoKeySetting, "000102030405060708090a0b0c0d0e0f");
    }
    Save(kFull);
    const std::string text = ReadFileText(Path());
    // "s3cret" under the key 00 01 ... 0f.
    EXPECT_NE(text.find("\r\n9AAF238B2296\r\n"), std::string::npos) << text;
    // The load reads the same setting, so the round trip still holds.
    EXPECT_EQ(Read(), kFull);
    // Neither part of the key nor the plain password may appear in the log.
    EXPECT_EQ(LogText().find("0a0b0c0d"), std::string::npos);
    EXPECT_EQ(LogText().find("s3cret"), std::string::npos);
}

TEST(LoginInfoFormat, SplitIsTheReaderAndFormatIsItsInverse)
{
    // Seven lines that include empty entries and the mode line.
    const LoginInfoLines lines = {"a", "", "c d", "", "e", "local", ""};
    const std::vector<std::string> read = splitLoginInfoFile(formatLoginInfoFile(lines));
    ASSERT_EQ(read.size(), 7u);
    EXPECT_EQ(read[0], "a");
    // The split gives the marker back unchanged; turning it into an empty field is left to
    // LoginInfo's reader.
    EXPECT_EQ(read[1], kMarker);
    EXPECT_EQ(read[2], "c d");
    // A lone CR inside a line stays; a trailing line without its end still counts.
    EXPECT_EQ(splitLoginInfoFile("x\ry\r\nz"), (std::vector<std::string>{"x\ry", "z"}));
}

}  // namespace
