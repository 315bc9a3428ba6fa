/*
 * These tests drive the legend form with manually advanced timers, so blinking depends only on
 * clock_.Advance and not on real time. The tests check each row label against its shipped text,
 * the form's fixed size, and the hold picture blinking every half second. They also check that the
 * picture blinks only while the form is shown and restarts from whole on each showing. Finally,
 * OK, Esc and the close box all hide the same form, and each show sets the row texts anew.
 */
#include "pc_clients/dorvane/presentation/dialogs/TLegendForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/dialogs/ManualDialogTimers.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// There are fourteen row label keys. Each key must have a label on the form, and its text must
// equal the shipped text for that key.
constexpr const char* kRowKeys[] = {"LEGEND_MYCALLS_RINGING", "LEGEND_MYCALLS_ACTIVE",     "LEGEND_MYCALLS_HOLD",
                                    "LEGEND_MYCALLS_PARKED",  "LEGEND_MYCALLS_ENDED",      "LEGEND_DIR_IDLE",
                                    "LEGEND_DIR_RINGING",     "LEGEND_DIR_INUSE",          "LEGEND_DIR_DND",
                                    "LEGEND_DIR_HANDSET",     "LEGEND_DIR_HOTDESKHANDSET", "LEGEND_LINES_IDLE",
                                    "LEGEND_LINES_RINGING",   "LEGEND_LINES_INUSE"};

class LegendFormTest : public ::testing::Test {
protected:
    LoginDialogsEnv env_;
    ManualDialogTimers clock_;
    // form_ is declared after clock_, so clock_ already exists when its factory is handed to the
    // form.
    TLegendForm form_{nullptr, clock_.Factory()};
};

TEST_F(LegendFormTest, ShowsEveryRowText)
{
    form_.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form_.windowTitle().toStdString(), Shipped("LEGEND_Caption").toStdString());
    EXPECT_EQ(form_.OkButton()->text().toStdString(), Shipped("LEGEND_OK").toStdString());
    for (const char* key : kRowKeys) {
        ASSERT_NE(form_.RowLabel(key), nullptr) << key;
        EXPECT_EQ(form_.RowLabel(key)->text().toStdString(), Shipped(key).toStdString()) << key;
    }
    // The form keeps a fixed size of 181 by 557 once shown.
    EXPECT_EQ(form_.size(), QSize(181, 557));
    EXPECT_FALSE(SaveArtefact(form_, "legend_form").isEmpty());
}

TEST_F(LegendFormTest, HoldPictureBlinksEveryHalfSecondWhileShown)
{
    form_.show();
    QCoreApplication::processEvents();
    QLabel* hold = form_.HoldImage();
    const QPoint labelPlace = form_.RowLabel("LEGEND_MYCALLS_HOLD")->pos();
    const struct {
        int advanceMs;
        bool shown;
    } steps[] = {{499, true}, {1, false}, {499, false}, {1, true}, {1000, true}, {500, false}};
    for (const auto& step : steps) {
        clock_.Advance(step.advanceMs);
        EXPECT_EQ(hold->isVisibleTo(&form_), step.shown) << "after " << step.advanceMs;
    }
    QCoreApplication::processEvents();
    // Blanking the picture does not move the hold row's text.
    EXPECT_EQ(form_.RowLabel("LEGEND_MYCALLS_HOLD")->pos(), labelPlace);  // the row does not move

    // Hidden with the picture blanked: it is whole again and nothing blinks until the next showing.
    ASSERT_FALSE(hold->isVisibleTo(&form_));
    form_.hide();
    EXPECT_TRUE(hold->isVisibleTo(&form_));
    // The form stays hidden for 2000 ms in all, and the picture stays whole throughout.
    for (int hiddenMs : {500, 500, 1000}) {
        clock_.Advance(hiddenMs);
        EXPECT_TRUE(hold->isVisibleTo(&form_)) << "hidden, after " << hiddenMs;
    }
    form_.show();
    const struct {
        int advanceMs;
        bool shown;
    } again[] = {{499, true}, {1, false}, {500, true}};
    for (const auto& step : again) {
        clock_.Advance(step.advanceMs);
        EXPECT_EQ(hold->isVisibleTo(&form_), step.shown) << "shown again, after " << step.advanceMs;
    }
}

// A form that has never been shown does not blink, however far the clock moves.
TEST_F(LegendFormTest, MadeHiddenItDoesNotBlink)
{
    QLabel* hold = form_.HoldImage();
    for (int ms : {500, 500, 500}) {
        clock_.Advance(ms);
        EXPECT_TRUE(hold->isVisibleTo(&form_));
    }
}

TEST_F(LegendFormTest, OkEscAndCloseHideTheSameForm)
{
    const struct {
        const char* how;
        std::function<void(TLegendForm&)> close;
    } ways[] = {
        {"OK", [](TLegendForm& f) { QTest::mouseClick(f.OkButton(), Qt::LeftButton); }},
        {"Esc", [](TLegendForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close box", [](TLegendForm& f) { f.close(); }},
    };
    for (const auto& way : ways) {
        form_.show();
        ASSERT_TRUE(form_.isVisible()) << way.how;
        // The stale text is set so that the following show can be seen to restore the shipped
        // text.
        form_.RowLabel("LEGEND_DIR_DND")->setText("stale");
        way.close(form_);
        EXPECT_FALSE(form_.isVisible()) << way.how;
        form_.show();  // texts set anew
        EXPECT_EQ(form_.RowLabel("LEGEND_DIR_DND")->text().toStdString(), Shipped("LEGEND_DIR_DND").toStdString())
            << way.how;
        form_.hide();
    }
}

}  // namespace
