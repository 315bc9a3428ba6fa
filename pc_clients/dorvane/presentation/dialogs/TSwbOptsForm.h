#pragma once
#include <QDialog>
#include <array>

#include "pc_clients/dorvane/presentation/dialogs/SWBTABOPTS.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The switchboard options: which of the eight tabs show, and whether the dial pad opens by itself
// for a call being dialled. The opener fills it before showing and reads it back after OK.
// GUI thread.
class TSwbOptsForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 272;
    static constexpr int kClientHeight = 326;

    explicit TSwbOptsForm(QWidget* owner);

    // A box is enabled exactly when its tab is available, and checked exactly when it is enabled
    // and selected.
    void SetTabs(const SWBTABOPTS::TabSelection& available, const SWBTABOPTS::TabSelection& selected);
    void SetDialPadDisplay(const SWBTABOPTS::DisplayOptions& options);
    // The checked tabs in id order.
    void GetSelectedTabs(SWBTABOPTS::TabSelection& tabs) const;
    void GetDialPadDisplay(SWBTABOPTS::DisplayOptions& options) const;

    QCheckBox* TabBox(SWBTABOPTS::SwbTabID id) const { return tabBoxes_[static_cast<std::size_t>(id)]; }
    QCheckBox* DialPadBox() const { return ckboxDialpadDisplay_; }
    QLabel* ErrorLabel() const { return lbErrorMsg_; }
    QPushButton* OkButton() const { return btnOK_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void setDisplayTexts();
    void btnOKClick();
    // A mouse or key press on any of the nine boxes clears the error.
    void ckboxPressed();

    std::array<QCheckBox*, SWBTABOPTS::kTabCount> tabBoxes_{};
    QLabel* lbSelectTabs_;
    QLabel* lbDisplayOptions_;
    QCheckBox* ckboxDialpadDisplay_;
    QLabel* lbErrorMsg_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};
