// The favourites selection dialog against the real favourites manager and favorites.xml: what it
// offers, what OK writes, the checks of the other numbers, and a store that cannot be written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "pc_clients/dorvane/presentation/dialogs/OtherNumberEdit.h"
#include "pc_clients/dorvane/presentation/dialogs/TFavsSelForm.h"
#include "tests/favorites/FavsTestEnv.h"
#include "tests/support_qt/Artefacts.h"

namespace {

// Fixture on FavsTest. Before each test it writes a favorites.xml that holds extension 202 and one
// external number, 5551234 described as Taxi, and then loads the manager from that file. Every
// dialog opened in these tests starts from that store.
class TFavsSelFormTest : public FavsTest {
protected:
    TFavsSelFormTest()
    {
        // The store is written before LoadedManager runs, because the manager reads favorites.xml
        // when it is loaded and every expectation below depends on these two entries.
        WriteFavs(
            {{"Extensions", "<ID>202</ID>"}, {"ExternalNums", "<ID>5551234<Description>Taxi</Description></ID>"}});
        LoadedManager();
    }

    // Shown builds the dialog with no parent, shows it and hands ownership to the caller. When the
    // unique_ptr goes out of scope the dialog ends, and the OK test relies on that to close its
    // first dialog before opening a second one.
    std::unique_ptr<TFavsSelForm> Shown()
    {
        auto form = std::make_unique<TFavsSelForm>(nullptr);
        form->show();
        return form;
    }
    // LineOf returns the row of the check-list line whose text matches exactly, or -1 if there is
    // none. With the list expected in the first test, "202 Carl" gives row 2.
    static int LineOf(TFavsSelForm& form, const QString& text)
    {
        const auto found = form.SysExtsList()->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? -1 : form.SysExtsList()->row(found.front());
    }
    // Toggle flips the tick on the line with exactly this text, as a user click would. The text
    // must name a listed line. Toggling the same line twice restores the stored state.
    static void Toggle(TFavsSelForm& form, const QString& text)
    {
        QListWidgetItem* line = form.SysExtsList()->item(LineOf(form, text));
        line->setCheckState(line->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    static void SetCell(TFavsSelForm& form, int row, int column, const QString& text)
    {
        form.OtherNumsGrid()->setItem(row, column, new QTableWidgetItem(text));
    }
    // Cell reads a cell that has no item as an empty string, so an emptied cell and a never-filled
    // cell compare the same.
    static QString Cell(TFavsSelForm& form, int row, int column)
    {
        const QTableWidgetItem* item = form.OtherNumsGrid()->item(row, column);
        return item != nullptr ? item->text() : QString();
    }
};

// The test reads every check-list line in order and appends " [x]" to each ticked one. Only "202
// Carl" is ticked, because 202 is the only stored extension.
TEST_F(TFavsSelFormTest, ShowsTheOfferedFavouritesCheckedAsStoredAndTheOtherNumbers)
{
    auto form = Shown();
    QStringList lines;
    for (int i = 0; i < form->SysExtsList()->count(); ++i) {
        const QListWidgetItem* line = form->SysExtsList()->item(i);
        lines << line->text() + (line->checkState() == Qt::Checked ? " [x]" : "");
    }
    EXPECT_EQ(lines, QStringList({" Hot Desk 9", "201 Desk 7", "202 Carl [x]", "203 Dee", "204 Nobody", "305 Dora",
                                  "999 Pizza", "Main Menu", "Sales", "Lobby"}));
    // The grid has one row, holding the one external number written by the fixture.
    ASSERT_EQ(form->OtherNumsGrid()->rowCount(), 1);
    EXPECT_EQ(Cell(*form, 0, TFavsSelForm::kNameColumn), "Taxi");
    EXPECT_EQ(Cell(*form, 0, TFavsSelForm::kNumberColumn), "5551234");
    QCoreApplication::processEvents();  // the check list lays its lines out late
    SaveArtefact(*form, "favs_selection_dialog");
}

// The inner block destroys the first dialog before the store is read back and before a second
// dialog reads it.
TEST_F(TFavsSelFormTest, OkWritesTheChoicesToFavoritesXmlAndTheNextDialogShowsThem)
{
    {
        auto form = Shown();
        // This unticks the stored extension 202 and ticks Sales, which starts unticked.
        Toggle(*form, "202 Carl");
        Toggle(*form, "Sales");
        // Adding a number appends row 1, which the next two cells fill.
        form->btnAddNumClick();
        SetCell(*form, 1, TFavsSelForm::kNameColumn, "Office");
        SetCell(*form, 1, TFavsSelForm::kNumberColumn, "*61#");
        form->btnOKClick();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_TRUE(form->GetChanged());
    }
    // The expected store after OK: no extensions remain, Sales appears under kFavCallQ as "*71",
    // and the external numbers are stored as "number|name" in grid order.
    EXPECT_EQ(Stored(kFavExtension), std::vector<std::string>{});
    EXPECT_EQ(Stored(kFavCallQ), std::vector<std::string>{"*71"});
    EXPECT_EQ(Stored(kFavExternalNum), (std::vector<std::string>{"5551234|Taxi", "*61#|Office"}));

    // A fresh dialog reads favorites.xml again, so the ticks and the two grid rows it shows come
    // from the saved file.
    auto again = Shown();
    EXPECT_EQ(again->SysExtsList()->item(LineOf(*again, "202 Carl"))->checkState(), Qt::Unchecked);
    EXPECT_EQ(again->SysExtsList()->item(LineOf(*again, "Sales"))->checkState(), Qt::Checked);
    EXPECT_EQ(again->OtherNumsGrid()->rowCount(), 2);
}

// Ticking and unticking Lobby leaves the choices equal to the stored ones. OK still accepts, but
// GetChanged reports no change.
TEST_F(TFavsSelFormTest, ATickUndoneBeforeOkIsNoChange)
{
    auto form = Shown();
    Toggle(*form, "Lobby");
    Toggle(*form, "Lobby");
    form->btnOKClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->GetChanged());
}

TEST_F(TFavsSelFormTest, EveryOtherNumberRowNeedsBothCellsExceptAnEmptyFirstRow)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QString>> rows;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"one empty row: no numbers", {{"", ""}}, true},
        {"name without number", {{"Taxi", ""}}, false},
        {"number without name", {{"", "555"}}, false},
        {"an added row left empty", {{"Taxi", "555"}, {"", ""}}, false},
        {"two full rows", {{"Taxi", "555"}, {"Home", "666"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Shown();
        // The grid gets exactly as many rows as the case lists. Column 0 takes the name and column
        // 1 the number, which matches the stored "number|name" form checked at the end.
        form->OtherNumsGrid()->setRowCount(static_cast<int>(c.rows.size()));
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            SetCell(*form, static_cast<int>(row), 0, c.rows[row].first);
            SetCell(*form, static_cast<int>(row), 1, c.rows[row].second);
        }
        form->btnOKClick();
        // Acceptance and the error label must agree: an accepted case leaves the label empty, and
        // a rejected case shows a message.
        EXPECT_EQ(form->result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(form->ErrorLabel()->text().isEmpty(), c.accepted);
        // The OK button stays enabled after a rejection, so the user can correct the rows and
        // press OK again.
        EXPECT_TRUE(form->OkButton()->isEnabled());
    }
    // Only accepted cases write to the store, and the last accepted case is "two full rows". Its
    // write replaces the empty store left by "one empty row", so 555|Taxi and 666|Home remain.
    EXPECT_EQ(Stored(kFavExternalNum), (std::vector<std::string>{"555|Taxi", "666|Home"}));
}

// Deleting the only row never leaves the grid with zero rows. It keeps one row with both cells
// empty.
TEST_F(TFavsSelFormTest, DeletingTheOnlyRowEmptiesIt)
{
    auto form = Shown();
    form->OtherNumsGrid()->setCurrentCell(0, 0);
    form->btnDeleteNumClick();
    EXPECT_EQ(form->OtherNumsGrid()->rowCount(), 1);
    EXPECT_EQ(Cell(*form, 0, 0), "");
    EXPECT_EQ(Cell(*form, 0, 1), "");
}

// The cases check the length limit at its edge: 41 nines pass and 42 fail. The empty text passes.
// Letters, a space, a plus sign, a dash and non-ASCII text all fail.
TEST(OtherNumberFilterTest, AcceptsOnlyDigitsStarAndHashUpTo41Characters)
{
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {"", true},
        {"0123456789", true},
        {"*61#", true},
        {QString(41, '9'), true},
        {QString(42, '9'), false},
        {"555a", false},
        {"555 123", false},
        {"+4930", false},
        {"12-34", false},
        {QString::fromUtf8("٣"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAcceptedOtherNumber(c.text), c.accepted) << c.text.toStdString();
    }
}

// OtherNumberEdit restores the last accepted text whenever an edit would bring in any other
// character. The edit routes tested are typing, paste() and Shift+Insert.
TEST(OtherNumberFilterTest, EveryEditRouteThatBringsAnotherCharacterIsUndoneToTheLastAcceptedText)
{
    OtherNumberEdit edit(nullptr);
    edit.setText("55");
    edit.show();
    // After setText the cursor sits at the end, so the typed keys are appended and "55" becomes
    // "555*".
    QTest::keyClicks(&edit, "5*");
    EXPECT_EQ(edit.text(), "555*");
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(edit.text(), "555*") << "typed letter";

    QApplication::clipboard()->setText("12ab");
    edit.paste();
    EXPECT_EQ(edit.text(), "555*") << "pasted (Ctrl+V and the context menu paste this way)";
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), "555*") << "Shift+Insert";

    // The remembered number follows every accepted edit, never an older one.
    QApplication::clipboard()->setText("#9");
    edit.paste();
    EXPECT_EQ(edit.text(), "555*#9");
    QApplication::clipboard()->setText("?");
    edit.paste();
    EXPECT_EQ(edit.text(), "555*#9");
    // The remembered number is the text after the last accepted paste, "555*#9". The rejected "?"
    // paste leaves it unchanged.
    EXPECT_EQ(edit.GetRememberedNumber(), "555*#9");
}

TEST_F(TFavsSelFormTest, AStoreThatCannotBeWrittenKeepsTheDialogOpenWithTheChoicesAndOkTriesAgain)
{
    auto form = Shown();
    Toggle(*form, "Lobby");
    // favorites.xml replaced by a folder with something in it: no save can replace it.
    const std::filesystem::path path = home_.File("favorites.xml");
    // A non-empty directory now stands at the store's path, so saving to favorites.xml fails while
    // it exists.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path / "blocker");

    form->btnOKClick();
    // A failed save does not accept the dialog. The dialog shows the FAVSEL_SaveFailed text, keeps
    // the user's tick on Lobby and leaves OK enabled.
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->ErrorLabel()->text().toStdString(), DisplayText().GetText("FAVSEL_SaveFailed"));
    EXPECT_EQ(form->SysExtsList()->item(LineOf(*form, "Lobby"))->checkState(), Qt::Checked);
    EXPECT_TRUE(form->OkButton()->isEnabled());

    // Removing the folder lets the second OK save the choices still held in the dialog.
    std::filesystem::remove_all(path);
    form->btnOKClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(form->GetChanged());
    // The retried save keeps both the new tick, stored under kFavCallMon as "9100", and the
    // untouched extension 202.
    EXPECT_EQ(Stored(kFavCallMon), std::vector<std::string>{"9100"});
    EXPECT_EQ(Stored(kFavExtension), std::vector<std::string>{"202"});
}

}  // namespace
