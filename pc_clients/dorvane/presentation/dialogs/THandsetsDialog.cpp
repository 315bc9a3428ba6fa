/*
 * Offers the handsets a server login returned and reports the one the user picks. The constructor
 * copies the non-null records into handsets_, putting the handset whose MAC matches the saved one
 * first, and builds one list line per copy so that list row i is handsets_[i]. Each showing sets
 * the texts from the language table and preselects the first line if it was the saved handset. OK
 * accepts only with a line selected. After the dialog ends, GetSelectedHandset reads the selected
 * row back into a server record.
 */
#include "pc_clients/dorvane/presentation/dialogs/THandsetsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "pc_clients/dorvane/presentation/dialogs/LoginDialogsLook.h"

namespace {

// Lower bound in pixels for a list line's height; a font taller than 11 pixels makes the line
// taller.
constexpr int kItemHeight = 13;

THandsetsDialog::TUserHandset copyOf(const CfgLoggedOnUserHandset& record)
{
    // The list keeps its own copies, so the dialog does not depend on the caller's records after
    // construction.
    return {record.id, record.name, record.macAddress, record.ipAddress, record.port};
}

}  // namespace

THandsetsDialog::THandsetsDialog(QWidget* owner, const UserHandsetVec& handsets, const std::string& savedMac)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lbHandsets_(makeDialogLabel(this)),
      listHandsets_(new QListWidget(this)),
      lbPrompt_(makeDialogLabel(this)),
      btnOk_(new QPushButton(this)),
      btnCancel_(new QPushButton(this))
{
    setObjectName(QStringLiteral("THandsetsDialog"));
    applyDialogLook(*this);

    // The last handset with the saved MAC comes first; all others, earlier matches included,
    // keep the server's order after it.
    int saved = -1;
    // Keeps the last match. For example, with A (MAC X), B (MAC Y) and C (MAC X) and savedMac X,
    // saved becomes 2 and the list reads C, A, B.
    for (std::size_t i = 0; i < handsets.size(); ++i) {
        if (handsets[i] != nullptr && handsets[i]->macAddress == savedMac)
            saved = static_cast<int>(i);
    }
    if (saved != -1) {
        handsets_.push_back(copyOf(*handsets[static_cast<std::size_t>(saved)]));
        // The saved handset is always placed at index 0, so only that row is ever preselected;
        // without a match nothing is.
        preselect_ = 0;
    }
    for (std::size_t i = 0; i < handsets.size(); ++i) {
        // Null records are skipped in both passes, so handsets_ and the list can be shorter than
        // the input.
        if (handsets[i] != nullptr && static_cast<int>(i) != saved)
            handsets_.push_back(copyOf(*handsets[i]));
    }

    lbHandsets_->setObjectName(QStringLiteral("lbHandsets"));
    listHandsets_->setObjectName(QStringLiteral("listHandsets"));
    listHandsets_->setSelectionMode(QAbstractItemView::SingleSelection);
    listHandsets_->setFont(dialogFont(11));
    for (const TUserHandset& handset : handsets_) {
        auto* item = new QListWidgetItem(QString::fromStdString(handset.name), listHandsets_);
        item->setSizeHint(QSize(0, std::max(kItemHeight, listHandsets_->fontMetrics().height() + 2)));
    }
    lbPrompt_->setObjectName(QStringLiteral("lbPrompt"));
    lbPrompt_->setFont(dialogFont(11, true));
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnOk_->setDefault(true);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));

    QVBoxLayout* content = makeBannerLayout(*this, QMargins(10, 6, 10, 8));
    content->addWidget(lbHandsets_);
    content->addWidget(listHandsets_);
    content->addWidget(lbPrompt_);
    content->addLayout(makeOkCancelRow(btnOk_, btnCancel_));
    setMinimumWidth(260);

    connect(btnOk_, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Any click on a line removes the prompt or the no-selection message.
    connect(listHandsets_, &QListWidget::itemClicked, this, [this] { lbPrompt_->clear(); });
}

void THandsetsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void THandsetsDialog::FormActivate()
{
    // Texts are set at each showing, not in the constructor.
    setWindowTitle(dialogText("HSET_Caption"));
    lbHandsets_->setText(dialogText("HSET_Edit_Caption"));
    lbPrompt_->setText(dialogText("HSET_Select_Str"));
    btnOk_->setText(dialogText("HSET_Ok_Str"));
    btnCancel_->setText(dialogText("HSET_Cancel_Str"));
    if (preselect_ != -1)
        listHandsets_->setCurrentRow(preselect_);
    btnOk_->setFocus();
}

void THandsetsDialog::btnOkClick()
{
    // With SingleSelection, at most one item is selected; none leaves the dialog open with a hint
    // instead of closing.
    if (listHandsets_->selectedItems().isEmpty()) {
        lbPrompt_->setText(dialogText("HSET_NoSelect_Str"));
        return;
    }
    accept();
}

bool THandsetsDialog::GetSelectedHandset(CfgLoggedOnUserHandset& out) const
{
    // The record is reset first, so a false return leaves it default-constructed.
    out = CfgLoggedOnUserHandset();
    const QList<QListWidgetItem*> selected = listHandsets_->selectedItems();
    if (selected.isEmpty())
        return false;
    const int row = listHandsets_->row(selected.front());
    // Guards against a selected item whose row has no copy behind it.
    if (row < 0 || static_cast<std::size_t>(row) >= handsets_.size())
        return false;
    const TUserHandset& handset = handsets_[static_cast<std::size_t>(row)];
    out.id = handset.id;
    out.name = handset.name;
    out.macAddress = handset.macAddress;
    out.ipAddress = handset.ipAddress;
    out.port = handset.port;
    return true;
}
