/*
 * Edits the user's favourites: a check list of the manager's favourite selections and a two-column
 * grid of other numbers, name and number. The constructor builds and lays out the widgets; the
 * first show fills them from FavsMgr. OK checks the grid rows, compares each check box against the
 * selection loaded at that index, gives the manager the changed selections and the grid's numbers,
 * and saves when anything changed; a failed save keeps the dialog open with an error, and the next
 * OK tries again.
 */
#include "pc_clients/dorvane/presentation/dialogs/TFavsSelForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"
#include "pc_clients/dorvane/presentation/dialogs/OtherNumberEdit.h"

namespace {

// Longest text of a cell in either column, enforced both by the editor and when the text is
// stored.
constexpr int kMaxCellLength = 41;
constexpr int kDefaultColumnWidth = 200;

// The grid's editors: a name of at most 41 characters, a number of the accepted characters. A
// number cell takes only an accepted number, whatever route the text came by.
class OtherNumsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The number column gets OtherNumberEdit, the name column a plain line edit; frameless so the
    // editor fits the cell.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QLineEdit* editor =
            index.column() == TFavsSelForm::kNumberColumn ? new OtherNumberEdit(parent) : new QLineEdit(parent);
        editor->setMaxLength(kMaxCellLength);
        editor->setFrame(false);
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // A rejected number leaves the cell with its previous text rather than storing a partial
        // one.
        if (index.column() == TFavsSelForm::kNumberColumn && !IsAcceptedOtherNumber(text)) {
            return;
        }
        model->setData(index, text.left(kMaxCellLength));
    }
};

}  // namespace

// The grid starts with one row so there is always a row to type into. The manager is the shared
// FavsMgr instance.
TFavsSelForm::TFavsSelForm(QWidget* owner)
    : QDialog(owner),
      manager_(FavsMgr::Instance()),
      lbSysExts_(makeDialogLabel(this)),
      chklstboxSysExts_(new QListWidget(this)),
      lbOtherPhoneNums_(makeDialogLabel(this)),
      strgridOtherPhoneNums_(new QTableWidget(1, 2, this)),
      btnAddNum_(MakeDialogButton(this)),
      btnDeleteNum_(MakeDialogButton(this)),
      lbErrorMsg_(makeDialogLabel(this, true)),
      btnOK_(MakeDialogButton(this)),
      btnCancel_(MakeDialogButton(this))
{
    ApplyDialogLook(*this, kClientWidth, kClientHeight);
    chklstboxSysExts_->setFrameShape(QFrame::NoFrame);
    strgridOtherPhoneNums_->setFrameShape(QFrame::NoFrame);
    strgridOtherPhoneNums_->verticalHeader()->hide();
    strgridOtherPhoneNums_->setColumnWidth(kNameColumn, kDefaultColumnWidth);
    strgridOtherPhoneNums_->setColumnWidth(kNumberColumn, kDefaultColumnWidth);
    strgridOtherPhoneNums_->setItemDelegate(new OtherNumsDelegate(strgridOtherPhoneNums_));
    // Any trigger, typing included, opens a cell editor, and Tab moves between cells.
    strgridOtherPhoneNums_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    strgridOtherPhoneNums_->setTabKeyNavigation(true);
    // Enter in the dialog runs OK.
    btnOK_->setDefault(true);

    auto* upper = new QWidget(this);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->addWidget(lbSysExts_);
    upperLayout->addWidget(chklstboxSysExts_);
    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->addWidget(lbOtherPhoneNums_);
    lowerLayout->addWidget(strgridOtherPhoneNums_);
    auto* gridButtons = new QHBoxLayout;
    gridButtons->addWidget(btnAddNum_);
    gridButtons->addWidget(btnDeleteNum_);
    gridButtons->addStretch();
    lowerLayout->addLayout(gridButtons);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(upper);
    splitter->addWidget(lower);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbErrorMsg_, 1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeDialogBanner(this));
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(btnAddNum_, &QPushButton::clicked, this, [this] { btnAddNumClick(); });
    connect(btnDeleteNum_, &QPushButton::clicked, this, [this] { btnDeleteNumClick(); });
    connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Any edit of the grid clears the error line.
    connect(strgridOtherPhoneNums_, &QTableWidget::itemChanged, lbErrorMsg_, [this] { lbErrorMsg_->clear(); });
}

void TFavsSelForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Filled only on the first show, so hiding and showing again keeps the user's unsaved edits.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFavsSelForm::setDisplayTexts()
{
    setWindowTitle(dialogText("FAVSEL_Caption"));
    lbSysExts_->setText(dialogText("FAVSEL_SysExts"));
    lbOtherPhoneNums_->setText(dialogText("FAVSEL_OtherNums"));
    strgridOtherPhoneNums_->setHorizontalHeaderLabels(
        {dialogText("FAVSEL_OtherNumsName"), dialogText("FAVSEL_OtherNumsNum")});
    btnAddNum_->setText(dialogText("FAVSEL_AddNum"));
    btnDeleteNum_->setText(dialogText("FAVSEL_DeleteNum"));
    btnOK_->setText(dialogText("FAVSEL_OK"));
    btnCancel_->setText(dialogText("FAVSEL_Cancel"));
    lbErrorMsg_->clear();
}

void TFavsSelForm::FormShow()
{
    setDisplayTexts();
    // List item i stands for selections_[i]; btnOKClick relies on this order.
    selections_ = manager_.GetFavSelections();
    chklstboxSysExts_->clear();
    for (const FavSelection& row : selections_) {
        // Extensions, handsets and speed dials show their number before the name, for example
        // "201" followed by the name; other kinds show the name alone.
        const bool numbered = row.kind == kFavExtension || row.kind == kFavHandset || row.kind == kFavSpeedDial;
        auto* line = new QListWidgetItem(QString::fromStdString(numbered ? row.number + " " + row.name : row.name),
                                         chklstboxSysExts_);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        line->setCheckState(row.selected ? Qt::Checked : Qt::Unchecked);
    }
    const std::vector<FavID>& numbers = manager_.GetExternalNumFavIDs();
    // One empty row when there are no other numbers, exactly the stored ones otherwise.
    strgridOtherPhoneNums_->setRowCount(std::max<int>(1, static_cast<int>(numbers.size())));
    for (std::size_t row = 0; row < numbers.size(); ++row) {
        setCellText(static_cast<int>(row), kNameColumn, QString::fromStdString(numbers[row].GetDescription()));
        setCellText(static_cast<int>(row), kNumberColumn, QString::fromStdString(numbers[row].GetIDText()));
    }
}

QString TFavsSelForm::cellText(int row, int column) const
{
    const QTableWidgetItem* item = strgridOtherPhoneNums_->item(row, column);
    // Rows never given an item read as empty.
    return item != nullptr ? item->text() : QString();
}

void TFavsSelForm::setCellText(int row, int column, const QString& text)
{
    strgridOtherPhoneNums_->setItem(row, column, new QTableWidgetItem(text));
}

void TFavsSelForm::btnAddNumClick()
{
    // The new row goes at the end with empty items, and the cursor is put on its name cell.
    const int row = strgridOtherPhoneNums_->rowCount();
    strgridOtherPhoneNums_->setRowCount(row + 1);
    setCellText(row, kNameColumn, {});
    setCellText(row, kNumberColumn, {});
    strgridOtherPhoneNums_->setCurrentCell(row, kNameColumn);
    strgridOtherPhoneNums_->setFocus();
}

void TFavsSelForm::btnDeleteNumClick()
{
    const int rows = strgridOtherPhoneNums_->rowCount();
    // With no current row, currentRow gives -1 and the first row is deleted.
    const int current = std::max(0, strgridOtherPhoneNums_->currentRow());
    if (rows < 1) {
        return;
    }
    // The last data row is emptied, never removed.
    if (rows == 1) {
        setCellText(0, kNameColumn, {});
        setCellText(0, kNumberColumn, {});
        return;
    }
    strgridOtherPhoneNums_->removeRow(current);
}

void TFavsSelForm::showError(const char* key) { lbErrorMsg_->setText(dialogText(key)); }

bool TFavsSelForm::collectNumbers(std::vector<FavID>& numbers)
{
    for (int row = 0; row < strgridOtherPhoneNums_->rowCount(); ++row) {
        const QString name = cellText(row, kNameColumn);
        const QString number = cellText(row, kNumberColumn);
        // A row counts only with both name and number. Row 0 may be wholly empty, as after
        // FormShow with no stored numbers; any other empty or half-filled row fails the whole
        // grid. For example rows ("Home", "555") and ("", "") fail on the second.
        if (!name.isEmpty() && !number.isEmpty()) {
            numbers.emplace_back(kFavExternalNum, number.toStdString(), name.toStdString());
        } else if (!(row == 0 && name.isEmpty() && number.isEmpty())) {
            showError("FAVSEL_EmptyOtherNum");
            return false;
        }
    }
    return true;
}

void TFavsSelForm::btnOKClick()
{
    // An open cell editor hands its text to the grid first.
    strgridOtherPhoneNums_->setCurrentItem(nullptr);
    // Both buttons stay disabled while the manager works, and are enabled again on each path out.
    btnOK_->setEnabled(false);
    btnCancel_->setEnabled(false);
    lbErrorMsg_->clear();
    std::vector<FavID> numbers;
    if (!collectNumbers(numbers)) {
        btnOK_->setEnabled(true);
        btnCancel_->setEnabled(true);
        return;
    }
    bool selectionsChanged = false;
    for (std::size_t row = 0; row < selections_.size(); ++row) {
        const bool checked = chklstboxSysExts_->item(static_cast<int>(row))->checkState() == Qt::Checked;
        // changed marks each selection whose check differs from what was loaded, so the manager
        // gets only real changes.
        selections_[row].changed = checked != selections_[row].selected;
        selectionsChanged = selectionsChanged || selections_[row].changed;
    }
    if (selectionsChanged) {
        manager_.SetFavSelections(selections_);
        // changed_ is never cleared, so after a failed save the next OK saves again even when
        // nothing new was edited.
        changed_ = true;
    }
    if (manager_.SetExternalNumFavIDs(numbers)) {
        changed_ = true;
    }
    btnOK_->setEnabled(true);
    btnCancel_->setEnabled(true);
    if (changed_ && !manager_.SaveFavs()) {
        // The manager holds the choices now: they become the baseline, so that OK tries the save
        // again without applying them twice. The check list and the grid stay as the user left them.
        selections_ = manager_.GetFavSelections();
        manager_.GetExternalNumFavIDs();
        showError("FAVSEL_SaveFailed");
        return;
    }
    // Reached when the save succeeded or nothing changed.
    accept();
}
