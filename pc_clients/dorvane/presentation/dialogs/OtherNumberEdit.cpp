/*
 * Checks other phone numbers and keeps a number cell's editor to accepted texts. Each user edit is
 * judged as a whole: accepted texts are remembered, and a refused one is replaced by the last
 * remembered text, with a beep.
 */
#include "pc_clients/dorvane/presentation/dialogs/OtherNumberEdit.h"

#include <QApplication>

namespace {

constexpr int kMaxOtherNumberLength = 41;

}  // namespace

bool IsAcceptedOtherNumber(const QString& text)
{
    // Length is checked first; an empty text passes, because the loop finds nothing to refuse.
    if (text.size() > kMaxOtherNumberLength) {
        return false;
    }
    for (const QChar c : text) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('*') && c != QLatin1Char('#')) {
            return false;
        }
    }
    return true;
}

OtherNumberEdit::OtherNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    // The text a cell starts with is remembered once the delegate has set it.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // isModified is false for texts set by code, so an accepted text set by the delegate
        // becomes the fallback; user edits go through judgeEdit instead.
        if (!isModified() && IsAcceptedOtherNumber(text)) {
            remembered_ = text;
        }
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { judgeEdit(text); });
}

void OtherNumberEdit::judgeEdit(const QString& text)
{
    if (IsAcceptedOtherNumber(text)) {
        remembered_ = text;
        return;
    }
    QApplication::beep();
    // setText clears the modified flag and does not emit textEdited, so the undo does not come
    // back into judgeEdit.
    setText(remembered_);
}
