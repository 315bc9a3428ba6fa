#pragma once
#include <QDialog>
#include <memory>

#include "pc_clients/dorvane/presentation/gui/DialogTimer.h"

class QLabel;
class QPushButton;

// Explains the state pictures of the panes: my calls, directory entries and outside lines. The
// main window makes it once, hidden, and keeps it; the Legend button shows it without a modal loop
// and OK, Esc or the close box hide it again. The on-hold picture blinks while the form is shown,
// starting whole at each showing. GUI thread.
class TLegendForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 500;

    explicit TLegendForm(QWidget* owner, const DialogTimerFactory& timers = QtDialogTimers());
    ~TLegendForm() override;

    QLabel* HoldImage() const { return imgMyCallsHold_; }
    QPushButton* OkButton() const { return btnOK_; }
    // The row label of a key (null for a key that is not a row).
    QLabel* RowLabel(const char* key) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Row;

    void FormShow();
    void setDisplayTexts();
    void timerBlinkTimer();
    void btnOKClick();

    std::vector<Row> rows_;
    std::vector<std::pair<QLabel*, const char*>> headers_;
    QLabel* imgMyCallsHold_ = nullptr;
    QPushButton* btnOK_;
    std::unique_ptr<DialogTimer> timerBlink_;
};
