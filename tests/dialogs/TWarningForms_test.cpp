/*
 * Tests for two warning dialogs. TCallRecErrForm builds its message from a result code, the call's
 * text and a file path, and shows that message as plain text. TTimeWarningForm::OpenOnce shows its
 * form at most once in the process. Forms returned by the Open functions delete themselves after
 * they close. QPointer watches observe this once the deferred deletions have run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "pc_clients/dorvane/presentation/dialogs/TCallRecErrForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TTimeWarningForm.h"
#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/support_qt/Artefacts.h"

namespace {

class WarningFormsTest : public ::testing::Test {
protected:
    // Shorthand for Shipped, so the expected texts below stay readable.
    static QString T(const char* key) { return Shipped(key); }

    LoginDialogsEnv env_;
};

// Results 3 and 0 give only the first sentence. Result 2 adds the file path and a third part, each
// after a "\r\n\r\n" break. An empty call text still appears between its quotes, as ''.
TEST_F(WarningFormsTest, RecordingErrorMessageByResult)
{
    const QString shortFailure = T("CALLRECERR_WarningMsgPart1") + " 'Bob (301)' " + T("CALLRECERR_Failed") + ".";
    const struct {
        std::uint8_t result;
        std::string callText;
        QString expected;
    } cases[] = {
        {3, "Bob (301)", shortFailure},
        {0, "Bob (301)", shortFailure},
        {2, "Bob (301)",
         T("CALLRECERR_WarningMsgPart1") + " 'Bob (301)' " + T("CALLRECERR_Failed") + ".\r\n\r\n" +
             T("CALLRECERR_WarningMsgPart2") + " '/home/ann/rec/2024-01-02+03-04+001.wav'.\r\n\r\n" +
             T("CALLRECERR_WarningMsgPart3")},
        {3, "", T("CALLRECERR_WarningMsgPart1") + " '' " + T("CALLRECERR_Failed") + "."},
    };
    for (const auto& c : cases) {
        // Each case builds its form on the stack. WarningText is checked before show and the label
        // after it, so the text must be the same both before and after the form is shown.
        TCallRecErrForm form(nullptr, c.result, c.callText, "/home/ann/rec/2024-01-02+03-04+001.wav");
        EXPECT_EQ(form.WarningText(), c.expected) << int(c.result);
        form.show();
        EXPECT_EQ(form.WarningLabel()->text(), c.expected);
        EXPECT_EQ(form.windowTitle(), T("CALLRECERR_Caption"));
        EXPECT_EQ(form.OkButton()->text(), T("CALLRECERR_OK"));
        // The recording error form opens at a fixed 474 by 197 size in every case.
        EXPECT_EQ(form.size(), QSize(474, 197));
        EXPECT_FALSE(form.WarningIcon()->pixmap().isNull());
    }
}

TEST_F(WarningFormsTest, RecordingErrorShowsOutsideTextAsPlainText)
{
    // The call text and the path carry markup tags. The label's PlainText format shows those tags
    // literally instead of rendering them.
    TCallRecErrForm* form = TCallRecErrForm::Open(nullptr, 2, "<b>Eve</b> (302)", "/tmp/<i>x</i>.wav");
    QPointer<TCallRecErrForm> watch(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->WarningLabel()->textFormat(), Qt::PlainText);
    QCoreApplication::processEvents();
    EXPECT_FALSE(SaveArtefact(*form, "call_rec_err_form").isEmpty());

    // Esc ends it with OK, and the opened form deletes itself.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Runs the pending deferred deletions. After that the QPointer becomes null only if the form
    // has deleted itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

// The note is process-wide: this is the only test that opens the time warning through OpenOnce.
TEST_F(WarningFormsTest, TimeWarningOpensOncePerRun)
{
    // The first call returns a visible form of fixed size 287 by 111.
    TTimeWarningForm* first = TTimeWarningForm::OpenOnce(nullptr);
    ASSERT_NE(first, nullptr);
    QPointer<TTimeWarningForm> watch(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), T("TIMEWARN_Caption"));
    EXPECT_EQ(first->WarningLabel()->text(), T("TIMEWARN_WarningMsg"));
    EXPECT_EQ(first->OkButton()->text(), T("TIMEWARN_OK"));
    EXPECT_EQ(first->size(), QSize(287, 111));
    QCoreApplication::processEvents();
    EXPECT_FALSE(SaveArtefact(*first, "time_warning_form").isEmpty());

    // A second report while it is open, and one after it closed, show nothing.
    EXPECT_EQ(TTimeWarningForm::OpenOnce(nullptr), nullptr);
    QTest::mouseClick(first->OkButton(), Qt::LeftButton);
    EXPECT_EQ(first->result(), QDialog::Accepted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    // Even after the first form is closed and deleted, a later call still returns null.
    EXPECT_EQ(TTimeWarningForm::OpenOnce(nullptr), nullptr);
}

}  // namespace
