/*
 * Tests for TSwbOptsForm. SetTabs(available, selected) decides which tab boxes are enabled and
 * which are checked, and GetSelectedTabs reads back the checked ones. OK refuses to close until at
 * least one tab box is checked and shows its refusal in the error label. A click or a key on any
 * box empties that label. The dial pad box has its own setter and getter and never counts as a
 * tab. One form_ is reused across the table cases, so each SetTabs call must reset every box.
 */
#include "pc_clients/dorvane/presentation/dialogs/TSwbOptsForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/support_qt/Artefacts.h"

namespace {

using namespace SWBTABOPTS;

// Keeps the order of DefaultTabs and drops only the one id, so the result can be compared element
// by element with what the form reports.
TabSelection AllBut(SwbTabID missing)
{
    TabSelection tabs;
    for (SwbTabID id : DefaultTabs()) {
        if (id != missing)
            tabs.push_back(id);
    }
    return tabs;
}

// A click on the box's indicator, at its left end (the box is wider than its text).
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

class SwbOptsFormTest : public ::testing::Test {
protected:
    // initTabNames runs in the constructor body, so it runs after env_ and form_ have been built,
    // because members are initialised before the body.
    SwbOptsFormTest() { initTabNames(); }

    // Returns the error label's text as a std::string, so it can be compared with "" or with a
    // converted shipped text.
    std::string Error() const { return form_.ErrorLabel()->text().toStdString(); }

    LoginDialogsEnv env_;
    TSwbOptsForm form_{nullptr};
};

// Availability alone decides which boxes are enabled. A box is checked only when its tab is both
// available and selected. The result comes back in the form's order whatever order was stored, so
// {kTabFav, kTabDir} reads back as {kTabDir, kTabFav}.
TEST_F(SwbOptsFormTest, BoxesFollowAvailableAndSelectedTabs)
{
    const struct {
        const char* label;
        TabSelection available;
        TabSelection selected;
        TabSelection enabled;
        TabSelection checked;
    } cases[] = {
        {"all selected, active calls hidden", AllBut(kTabActCall), DefaultTabs(), AllBut(kTabActCall),
         AllBut(kTabActCall)},
        {"a selected tab that is not available shows unchecked",
         AllBut(kTabActCall),
         {kTabActCall, kTabDir},
         AllBut(kTabActCall),
         {kTabDir}},
        {"stored order does not matter", DefaultTabs(), {kTabFav, kTabDir}, DefaultTabs(), {kTabDir, kTabFav}},
        {"nothing available", {}, DefaultTabs(), {}, {}},
    };
    // form_ is shared by every case, so a box left checked or enabled by the previous case would
    // show up in this one.
    for (const auto& c : cases) {
        form_.SetTabs(c.available, c.selected);
        TabSelection enabled;
        // Enabled boxes are collected in DefaultTabs order, the same order the expected lists use.
        for (SwbTabID id : DefaultTabs()) {
            if (form_.TabBox(id)->isEnabled())
                enabled.push_back(id);
        }
        TabSelection checked;
        form_.GetSelectedTabs(checked);
        EXPECT_EQ(enabled, c.enabled) << c.label;
        EXPECT_EQ(checked, c.checked) << c.label;
    }
}

TEST_F(SwbOptsFormTest, ShowsTheTextsOfItsKeys)
{
    form_.SetTabs(AllBut(kTabActCall), DefaultTabs());
    // The dial pad option passed here is read back below through the box's checked state.
    form_.SetDialPadDisplay({true});
    form_.show();
    EXPECT_EQ(form_.windowTitle().toStdString(), Shipped("SWBOPTS_Caption").toStdString());
    EXPECT_EQ(form_.TabBox(kTabHist)->text().toStdString(), Shipped("SWBOPTS_HistCall").toStdString());
    EXPECT_EQ(form_.DialPadBox()->text().toStdString(), Shipped("SWBOPTS_Dialpad").toStdString());
    EXPECT_EQ(form_.OkButton()->text().toStdString(), Shipped("SWBOPTS_OK").toStdString());
    EXPECT_EQ(form_.size(), QSize(TSwbOptsForm::kClientWidth, TSwbOptsForm::kClientHeight));
    EXPECT_TRUE(form_.DialPadBox()->isChecked());
    // A non-empty result from SaveArtefact is the only check made on the saved image.
    EXPECT_FALSE(SaveArtefact(form_, "swb_opts_form").isEmpty());
}

// Every tab is available but none is selected, so OK must refuse.
TEST_F(SwbOptsFormTest, OkNeedsAtLeastOneTab)
{
    form_.SetTabs(DefaultTabs(), {});
    form_.SetDialPadDisplay({true});
    form_.show();
    QTest::mouseClick(form_.OkButton(), Qt::LeftButton);
    EXPECT_EQ(Error(), Shipped("SWBOPTS_InvalidSelection").toStdString());
    EXPECT_TRUE(form_.isVisible());
    EXPECT_FALSE(SaveArtefact(form_, "swb_opts_form_no_tab").isEmpty());

    // A press on a box clears the message; one checked tab lets OK through.
    ClickBox(form_.TabBox(kTabCallQ));
    EXPECT_EQ(Error(), "");
    QTest::mouseClick(form_.OkButton(), Qt::LeftButton);
    EXPECT_EQ(form_.result(), QDialog::Accepted);
    TabSelection tabs;
    form_.GetSelectedTabs(tabs);
    // Only the one box that was clicked comes back as a selected tab.
    EXPECT_EQ(tabs, TabSelection{kTabCallQ});
}

// With no tab selected, checking the dial pad box still leaves OK refused. GetDialPadDisplay
// reports the box's new state, true. A Space key then toggles the box back off and empties the
// error.
TEST_F(SwbOptsFormTest, TheDialPadBoxIsNoTab)
{
    form_.SetTabs(DefaultTabs(), {});
    form_.SetDialPadDisplay({false});
    form_.show();
    ClickBox(form_.DialPadBox());
    QTest::mouseClick(form_.OkButton(), Qt::LeftButton);
    EXPECT_EQ(Error(), Shipped("SWBOPTS_InvalidSelection").toStdString());
    DisplayOptions options;
    form_.GetDialPadDisplay(options);
    EXPECT_EQ(options, DisplayOptions{true});

    // A key on the dial pad box clears the message too.
    form_.DialPadBox()->setFocus();
    QTest::keyClick(form_.DialPadBox(), Qt::Key_Space);
    EXPECT_EQ(Error(), "");
    EXPECT_FALSE(form_.DialPadBox()->isChecked());
}

}  // namespace
