/*
 * Checks the about dialog: the static VersionLine that builds its version text, then the shown
 * form's title, labels, button and fixed size, each text compared with the shipped display text
 * for its key, and that Esc closes it as accepted.
 */
#include "pc_clients/dorvane/presentation/dialogs/TAboutForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "AppVersion.h"
#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/support_qt/Artefacts.h"

namespace {

TEST(AboutVersionLineTest, JoinsVersionAndComments)
{
    const struct {
        std::string version;
        std::string comments;
        QString expected;
    } cases[] = {
        {"1.2.3.0", "Beta", "Version 1.2.3.0 - Beta"},
        {"1.2.3.0", "", "Version 1.2.3.0"},
        {"", "Beta", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TAboutForm::VersionLine("Version ", c.version, c.comments), c.expected) << c.version << c.comments;
    }
}

TEST(AboutFormTest, ShowsVersionAndContactTexts)
{
    LoginDialogsEnv env;
    TAboutForm form(nullptr);
    form.show();
    // Runs pending events so the shown form has its texts and size before they are read.
    QCoreApplication::processEvents();
    const auto text = [](const char* key) { return Shipped(key); };
    EXPECT_EQ(form.windowTitle(), text("ABOUT_Caption"));
    EXPECT_EQ(form.VersionLabel()->text(),
              text("ABOUT_Version") + DORVANE_FILE_VERSION + QStringLiteral(" - ") + DORVANE_COMMENTS);
    EXPECT_EQ(form.RightsLabel()->text(), text("ABOUT_Copyright") + " " + text("ABOUT_Rights"));
    EXPECT_EQ(form.PhoneNumberLabel()->text(), text("ABOUT_PhoneNumber"));
    EXPECT_EQ(form.UrlLabel()->text(), text("ABOUT_URL"));
    EXPECT_EQ(form.OkButton()->text(), text("ABOUT_OK"));
    EXPECT_EQ(form.size(), QSize(312, 155));
    // Expects a non-empty result from saving a picture of the form.
    EXPECT_FALSE(SaveArtefact(form, "about_form").isEmpty());

    // Esc ends it with OK.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
