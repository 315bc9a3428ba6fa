#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The one design the time warning and the recording error share: a thin red banner line, the
// system's warning icon beside a word-wrapping message, and one OK button that is both the default
// and the cancel button. However it closes (OK, Enter, Esc, the close box), it ends with OK.
// GUI thread.
class TWarningForm : public QDialog {
    Q_OBJECT
public:
    struct Design {
        const char* captionPlaceholder;
        int clientWidth;
        int clientHeight;
        int labelOffset;  // from the icon to the message
        Qt::Alignment labelAlignment;
    };

    QLabel* WarningLabel() const { return lbWarning_; }
    QLabel* WarningIcon() const { return imgWarnIcon_; }
    QPushButton* OkButton() const { return btnOk_; }

    void reject() override { accept(); }

protected:
    TWarningForm(QWidget* owner, const Design& design);

    void showEvent(QShowEvent* event) override;
    // Sets the caption, the message and the button's text.
    virtual void setDisplayTexts() = 0;

    // Opens the form without a nested loop, as handlers and timers must, and deletes it when it
    // closes.
    static void openAndForget(TWarningForm* form);

private:
    void FormShow();
    void showWarningIcon();

    QLabel* imgWarnIcon_;
    QLabel* lbWarning_;
    QPushButton* btnOk_;
};
