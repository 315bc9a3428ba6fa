// The help document: built as a real PDF beside the program, and opened through the desktop's
// opener, whose failure is logged. A stand-in opener on PATH records what it was asked to open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An "xdg-open" that writes its argument to a file and exits with the given status.
class FakeOpener {
public:
    explicit FakeOpener(int status)
    {
        const std::string script = folder_.Path() + "/xdg-open";
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s' \"$1\" > '" << Record() << "'\nexit " << status << "\n";
        out.close();
        chmod(script.c_str(), 0755);
    }
    std::string Record() const { return folder_.Path() + "/opened"; }
    std::string Path() const { return folder_.Path() + ":" + std::getenv("PATH"); }

private:
    ScopedTempFolder folder_;
};

TEST(MainFormHelp, TheHelpDocumentBesideTheProgramIsARealPdf)
{
    const std::string path = TMainForm::HelpFilePath();
    ASSERT_EQ(path.substr(path.rfind('/') + 1), "DorvaneHelp.pdf");
    const std::string command = "pdfinfo '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find("Title:           Dorvane Help"), std::string::npos) << output;
    EXPECT_NE(output.find("Pages:"), std::string::npos) << output;
}

TEST(MainFormHelp, TheDocumentSaysTheNumberFieldShowsTheSelectedNumberAndTakesNoTyping)
{
    const std::string command = "pdftotext -layout '" + TMainForm::HelpFilePath() + "' - 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    ASSERT_EQ(pclose(pipe), 0) << text;
    // Lines break anywhere in the layout, and the typesetter joins "fi" into one glyph: compare
    // with single blanks and phrases without it.
    std::string words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words += (words.empty() ? "" : " ") + word;
    EXPECT_EQ(words.find("type digits into"), std::string::npos);
    EXPECT_NE(words.find("its number shows in the number"), std::string::npos) << words;
    EXPECT_NE(words.find("it takes no typing"), std::string::npos) << words;
}

TEST(MainFormHelp, BothHelpButtonsOpenTheDocumentAndAFailedOpenIsLogged)
{
    struct Case {
        const char* name;
        int status;
        bool viaHelpButton;
    };
    for (const Case& c : {Case{"opened from the menu", 0, false}, Case{"opened from the button", 0, true},
                          Case{"opener fails", 4, false}}) {
        SCOPED_TRACE(c.name);
        ScopedDataHome home;
        FakeOpener opener(c.status);
        ScopedEnv path("PATH", opener.Path());
        TMainForm form;
        if (c.viaHelpButton)
            form.barbtnHelpClick();
        else
            form.barbtnDorvaneHelpClick();
        EXPECT_EQ(ReadAll(opener.Record()), TMainForm::HelpFilePath());
        EXPECT_EQ(CountLogged(home.DataDir(), "Main", "Error", "ShellOpen() failed to open help file\n"),
                  c.status == 0 ? 0 : 1);
    }
}

}  // namespace
