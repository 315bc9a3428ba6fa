/*
 * Builds the switchboard options dialog: one check box per tab, with the box at index id standing
 * for tab id, plus the dial-pad box, an error label and OK and Cancel. The opener pushes its state
 * in through SetTabs and SetDialPadDisplay, and reads the boxes back through GetSelectedTabs and
 * GetDialPadDisplay once the dialog is accepted. Texts are set on each show rather than at
 * construction, so the placeholder title set in the constructor is replaced before the dialog
 * appears. OK refuses to accept while no tab box is checked and shows an error instead, and a
 * press on any box clears that error through the event filter.
 */
#include "pc_clients/dorvane/presentation/dialogs/TSwbOptsForm.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"

namespace {

// The caption keys of the tab boxes, in id order.
constexpr const char* kTabBoxKeys[SWBTABOPTS::kTabCount] = {"SWBOPTS_Dir",     "SWBOPTS_AutoAtt", "SWBOPTS_PkgOrb",
                                                            "SWBOPTS_CallQ",   "SWBOPTS_CallMon", "SWBOPTS_HistCall",
                                                            "SWBOPTS_ActCall", "SWBOPTS_Fav"};
// Indexed by the same tab id as kTabBoxKeys, so both arrays must list the tabs in the same order.
constexpr const char* kTabBoxNames[SWBTABOPTS::kTabCount] = {"ckboxDir",     "ckboxAutoAtt", "ckboxPkgOrb",
                                                             "ckboxCallQ",   "ckboxCallMon", "ckboxHistCall",
                                                             "ckboxActCall", "ckboxFavs"};

// A linear search over the ids; a duplicate id in the selection makes no difference.
bool Contains(const SWBTABOPTS::TabSelection& tabs, int id)
{
    return std::find(tabs.begin(), tabs.end(), id) != tabs.end();
}

}  // namespace

TSwbOptsForm::TSwbOptsForm(QWidget* owner) : QDialog(owner)
{
    ApplyDialogLook(*this, kClientWidth, kClientHeight);
    setWindowTitle(QStringLiteral("#Switchboard Options"));

    auto* tabsGroup = MakeDialogGroup(this);
    auto* tabsLayout = new QVBoxLayout(tabsGroup);
    tabsLayout->setSpacing(2);
    lbSelectTabs_ = new QLabel(tabsGroup);
    tabsLayout->addWidget(lbSelectTabs_);
    // The array slot equals the tab id, which SetTabs, GetSelectedTabs, setDisplayTexts and TabBox
    // all rely on.
    for (int id = 0; id < SWBTABOPTS::kTabCount; ++id) {
        auto* box = new QCheckBox(tabsGroup);
        box->setObjectName(QString::fromLatin1(kTabBoxNames[id]));
        // The dialog filters the box's events, so eventFilter sees a press before the box handles
        // it.
        box->installEventFilter(this);
        tabsLayout->addWidget(box);
        tabBoxes_[static_cast<std::size_t>(id)] = box;
    }

    auto* displayGroup = MakeDialogGroup(this);
    auto* displayLayout = new QVBoxLayout(displayGroup);
    lbDisplayOptions_ = new QLabel(displayGroup);
    ckboxDialpadDisplay_ = new QCheckBox(displayGroup);
    ckboxDialpadDisplay_->setObjectName(QStringLiteral("ckboxDialpadDisplay"));
    ckboxDialpadDisplay_->installEventFilter(this);
    displayLayout->addWidget(lbDisplayOptions_);
    displayLayout->addWidget(ckboxDialpadDisplay_);

    lbErrorMsg_ = makeDialogLabel(this, true);
    btnOK_ = MakeDialogButton(this);
    // As the default button, Enter also goes through btnOKClick and its check.
    btnOK_->setDefault(true);
    btnCancel_ = MakeDialogButton(this);
    connect(btnOK_, &QPushButton::clicked, this, &TSwbOptsForm::btnOKClick);
    // Cancel rejects without any check.
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    QVBoxLayout* content = makeBannerLayout(*this, QMargins(8, 4, 8, 8), 0);
    content->addWidget(tabsGroup);
    content->addWidget(displayGroup);
    content->addWidget(lbErrorMsg_);
    content->addStretch();
    content->addLayout(makeOkCancelRow(btnOK_, btnCancel_));
}

// Example: available {0, 2}, selected {2, 5}: box 0 is enabled and unchecked, box 2 is enabled and
// checked, and box 5 stays disabled and unchecked even though it was selected.
void TSwbOptsForm::SetTabs(const SWBTABOPTS::TabSelection& available, const SWBTABOPTS::TabSelection& selected)
{
    for (int id = 0; id < SWBTABOPTS::kTabCount; ++id) {
        const bool enabled = Contains(available, id);
        QCheckBox* box = tabBoxes_[static_cast<std::size_t>(id)];
        box->setEnabled(enabled);
        box->setChecked(enabled && Contains(selected, id));
    }
}

void TSwbOptsForm::SetDialPadDisplay(const SWBTABOPTS::DisplayOptions& options)
{
    // Only the first option counts; an empty list leaves the box unchecked.
    ckboxDialpadDisplay_->setChecked(!options.empty() && options.front());
}

void TSwbOptsForm::GetSelectedTabs(SWBTABOPTS::TabSelection& tabs) const
{
    // Cleared first, so the result holds only the boxes' state and nothing the caller passed in.
    tabs.clear();
    for (int id = 0; id < SWBTABOPTS::kTabCount; ++id) {
        // Walking the ids upwards gives ascending order: boxes 1 and 3 checked give {1, 3}.
        if (tabBoxes_[static_cast<std::size_t>(id)]->isChecked())
            tabs.push_back(static_cast<SWBTABOPTS::SwbTabID>(id));
    }
}

void TSwbOptsForm::GetDialPadDisplay(SWBTABOPTS::DisplayOptions& options) const
{
    options.clear();
    // Always exactly one entry, the one SetDialPadDisplay reads back.
    options.push_back(ckboxDialpadDisplay_->isChecked());
}

void TSwbOptsForm::showEvent(QShowEvent* event)
{
    // Texts are filled before the base handler, so the dialog never appears with the placeholder
    // texts.
    FormShow();
    QDialog::showEvent(event);
}

bool TSwbOptsForm::eventFilter(QObject* watched, QEvent* event)
{
    // Any key counts, so Tab moving focus off a box also clears the error.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        ckboxPressed();
    // The event is passed on rather than consumed, so the box still toggles.
    return QDialog::eventFilter(watched, event);
}

void TSwbOptsForm::FormShow() { setDisplayTexts(); }

void TSwbOptsForm::setDisplayTexts()
{
    setWindowTitle(dialogText("SWBOPTS_Caption"));
    lbSelectTabs_->setText(dialogText("SWBOPTS_SelectTabs"));
    for (int id = 0; id < SWBTABOPTS::kTabCount; ++id) {
        tabBoxes_[static_cast<std::size_t>(id)]->setText(dialogText(kTabBoxKeys[id]));
    }
    lbDisplayOptions_->setText(dialogText("SWBOPTS_DisplayEnabled"));
    ckboxDialpadDisplay_->setText(dialogText("SWBOPTS_Dialpad"));
    // A dialog shown again starts without the last error.
    lbErrorMsg_->clear();
    btnOK_->setText(dialogText("SWBOPTS_OK"));
    btnCancel_->setText(dialogText("SWBOPTS_Cancel"));
}

void TSwbOptsForm::btnOKClick()
{
    // Only the tab boxes count; the dial-pad box alone does not satisfy the check.
    const bool anyTab =
        std::any_of(tabBoxes_.begin(), tabBoxes_.end(), [](QCheckBox* box) { return box->isChecked(); });
    // With no tab checked the dialog stays open, showing the error, until a box is pressed or the
    // user cancels.
    if (!anyTab) {
        lbErrorMsg_->setText(dialogText("SWBOPTS_InvalidSelection"));
        return;
    }
    accept();
}

void TSwbOptsForm::ckboxPressed() { lbErrorMsg_->clear(); }
