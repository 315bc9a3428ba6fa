// The help document: built as a real PDF beside the program, and opened through the desktop's
// opener, whose failure is logged and told. A stand-in opener on PATH records what it was asked to
// open; the window never waits for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCBMgr.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "platform/WindowMessages.h"
#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/mainwindow/ProcessThreads.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

// What the command prints (both streams), and whether it exited with status 0.
std::pair<std::string, bool> RunCommand(const std::string& command)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return {"popen failed", false};
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    return {output, pclose(pipe) == 0};
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr int kPatienceMs = 20000;

// An "xdg-open" that writes its argument to a file and exits with the given status; a held one
// first waits, however long, until the test releases it.
class FakeOpener {
public:
    explicit FakeOpener(int status, bool held = false)
    {
        const std::string script = folder_.Path() + "/xdg-open";
        std::ofstream out(script);
        out << "#!/bin/sh\necho $$ > '" << PidFile() << "'\nprintf '%s' \"$1\" > '" << Record() << "'\n";
        if (held) {
            EXPECT_EQ(mkfifo(Release().c_str(), 0600), 0);
            out << "read line < '" << Release() << "'\n";
        }
        out << "exit " << status << "\n";
        out.close();
        chmod(script.c_str(), 0755);
    }
    std::string Record() const { return folder_.Path() + "/opened"; }
    std::string Path() const { return folder_.Path() + ":" + std::getenv("PATH"); }
    // Lets a held opener end (blocks until it reads).
    void Let() const
    {
        const int writer = open(Release().c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(write(writer, "go\n", 3), 3);
        close(writer);
    }

    // True once the opener's process has ended (within the patience). It is left unreaped: its
    // watcher's part, or the system's.
    bool WaitEnded() const
    {
        const auto pid = static_cast<id_t>(std::atoi(ReadAll(PidFile()).c_str()));
        return pid > 0 && QTest::qWaitFor(
                              [&] {
                                  siginfo_t info{};
                                  return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                                         info.si_pid != 0;
                              },
                              kPatienceMs);
    }

private:
    std::string Release() const { return folder_.Path() + "/release"; }
    std::string PidFile() const { return folder_.Path() + "/pid"; }

    ScopedTempFolder folder_;
};

QMessageBox* HelpNotOpenedBox(const TMainForm& form)
{
    return form.findChild<QMessageBox*>(QStringLiteral("HelpNotOpenedBox"));
}

// True once the window's opening of the document has ended (within the patience).
bool OpenerEnded(const TMainForm& form)
{
    return QTest::qWaitFor([&] { return form.findChild<QObject*>(QStringLiteral("ShellOpenRequest")) == nullptr; },
                           kPatienceMs);
}

TEST(MainFormHelp, TheHelpDocumentBesideTheProgramIsARealPdf)
{
    const std::string path = TMainForm::HelpFilePath();
    ASSERT_EQ(path.substr(path.rfind('/') + 1), "DorvaneHelp.pdf");
    const auto [output, ok] = RunCommand("pdfinfo '" + path + "'");
    EXPECT_TRUE(ok) << output;
    EXPECT_NE(output.find("Title:           Dorvane Help"), std::string::npos) << output;
    EXPECT_NE(output.find("Pages:"), std::string::npos) << output;
}

TEST(MainFormHelp, TheDocumentSaysTheNumberFieldShowsTheSelectedNumberAndTakesNoTyping)
{
    const auto [text, ok] = RunCommand("pdftotext -layout '" + TMainForm::HelpFilePath() + "' -");
    ASSERT_TRUE(ok) << text;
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

// Without a viewer (no opener at all, or one that fails) the user is told, with the document's
// place, so that it can still be opened by hand.
TEST(MainFormHelp, BothHelpButtonsOpenTheDocumentAndAFailedOpenIsLoggedAndTold)
{
    struct Case {
        const char* name;
        std::optional<int> status;  // none: no opener on PATH at all
        bool viaHelpButton;
    };
    for (const Case& c : {Case{"opened from the menu", 0, false}, Case{"opened from the button", 0, true},
                          Case{"opener fails", 4, false}, Case{"no opener", std::nullopt, true}}) {
        SCOPED_TRACE(c.name);
        LoginDialogsEnv env;  // the shipped texts too
        FakeOpener opener(c.status.value_or(0));
        ScopedTempFolder empty;
        ScopedEnv path("PATH", c.status ? opener.Path() : empty.Path());
        TMainForm form;
        if (c.viaHelpButton)
            form.barbtnHelpClick();
        else
            form.barbtnDorvaneHelpClick();
        ASSERT_TRUE(OpenerEnded(form));
        const bool opened = c.status == 0;
        EXPECT_EQ(ReadAll(opener.Record()), c.status ? TMainForm::HelpFilePath() : "");
        EXPECT_EQ(CountLogged(env.Home().DataDir(), "Main", "Error", "ShellOpen() failed to open help file\n"),
                  opened ? 0 : 1);
        auto* box = HelpNotOpenedBox(form);
        ASSERT_EQ(box != nullptr, !opened);
        if (box) {
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->informativeText().toStdString(), TMainForm::HelpFilePath());
            EXPECT_EQ(box->text(), Shipped("MNFRM_HelpNotOpened"));
        }
    }
}

// An opener that takes its time to fail (no viewer on a slow desktop): the window goes on taking
// its messages meanwhile, and the failure is still told when it comes.
TEST(MainFormHelp, TheWindowGoesOnWhileTheOpenerTakesItsTimeAndItsFailureIsStillTold)
{
    LoginDialogsEnv env;
    const FakeOpener opener(4, true);
    const ScopedEnv path("PATH", opener.Path());
    TMainForm form;
    form.barbtnDorvaneHelpClick();
    ASSERT_TRUE(platform::PostMessage(form.Handle(), kCmdrMsgClearedDialNumber, 0, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.DialNumberItem()->accessibleName() == Shipped("MNFRM_NewCall"); },
                                kPatienceMs))
        << "the posted message is taken while the opener runs";
    EXPECT_EQ(HelpNotOpenedBox(form), nullptr);

    opener.Let();
    ASSERT_TRUE(QTest::qWaitFor([&] { return HelpNotOpenedBox(form) != nullptr; }, kPatienceMs));
    EXPECT_TRUE(HelpNotOpenedBox(form)->isVisible());
    EXPECT_EQ(CountLogged(env.Home().DataDir(), "Main", "Error", "ShellOpen() failed to open help file\n"), 1);
    EXPECT_TRUE(OpenerEnded(form));
}

// A window that closes, or goes, before its opener fails shows nothing for it and leaves no thread
// behind.
TEST(MainFormHelp, AFailureAfterTheWindowClosedOrWentShowsNothing)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "closed");
        LoginDialogsEnv env;
        const FakeOpener opener(4, true);
        const ScopedEnv path("PATH", opener.Path());
        auto form = std::make_unique<TMainForm>();
        form->barbtnDorvaneHelpClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ReadAll(opener.Record()).empty(); }, kPatienceMs));
        if (deleted) {
            form.reset();
            EXPECT_FALSE(HasThread("shell open")) << "the opener's watcher went with the window";
            opener.Let();
            // A report still made would come after the opener's end: only then can none be seen.
            ASSERT_TRUE(opener.WaitEnded());
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
            const QWidgetList windows = QApplication::topLevelWidgets();
            EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const QWidget* window) {
                return window->objectName() == QStringLiteral("HelpNotOpenedBox");
            }));
            continue;
        }
        form->close();
        opener.Let();
        EXPECT_TRUE(OpenerEnded(*form));
        EXPECT_EQ(HelpNotOpenedBox(*form), nullptr);
    }
}

}  // namespace
