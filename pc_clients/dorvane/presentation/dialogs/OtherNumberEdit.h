#pragma once
#include <QLineEdit>
#include <QString>

// Another phone number as the user may type it: only the digits, "*" and "#", at most 41 characters.
bool IsAcceptedOtherNumber(const QString& text);

// The editor of a number cell of the favourites selection dialog. Every edit, whether typed or
// pasted (Ctrl+V, Shift+Insert or the context menu), is judged as a whole: a text that is not an
// accepted number is undone to the text of the last accepted edit, with a beep. GUI thread.
class OtherNumberEdit : public QLineEdit {
public:
    explicit OtherNumberEdit(QWidget* parent);

    // The text the next refused edit goes back to: the field's text after its last accepted edit.
    const QString& GetRememberedNumber() const { return remembered_; }

private:
    void judgeEdit(const QString& text);

    QString remembered_;
};
