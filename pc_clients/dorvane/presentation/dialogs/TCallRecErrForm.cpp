/*
 * Builds the call-recording failure warning on top of TWarningForm, which supplies the warning
 * label and OK button. This class keeps the failure code, the call's text and the file path, and
 * composes the message from them in setDisplayTexts.
 */
#include "pc_clients/dorvane/presentation/dialogs/TCallRecErrForm.h"

#include <QLabel>
#include <QPushButton>

#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecCodes.h"
#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"

TCallRecErrForm::TCallRecErrForm(QWidget* owner, std::uint8_t result, const std::string& callText,
                                 const std::string& filePath)
    : TWarningForm(owner, {"#Call Recording Error", 474, 197, 25, Qt::AlignVCenter}),
      result_(result),
      callText_(callText),
      filePath_(filePath)
{
}

TCallRecErrForm* TCallRecErrForm::Open(QWidget* owner, std::uint8_t result, const std::string& callText,
                                       const std::string& filePath)
{
    auto* form = new TCallRecErrForm(owner, result, callText, filePath);
    openAndForget(form);
    return form;
}

QString TCallRecErrForm::WarningText() const
{
    QString text = dialogText("CALLRECERR_WarningMsgPart1") + QStringLiteral(" '") + QString::fromStdString(callText_) +
                   QStringLiteral("' ") + dialogText("CALLRECERR_Failed");
    // Any result other than the file error gives one sentence: the first part, the call text in
    // quotes, and the failed text with a full stop.
    if (result_ != kCallRecFileError)
        return text + QStringLiteral(".");
    // The file error adds two paragraphs separated by blank CR LF lines; the first of them names
    // the file path in quotes.
    return text + QStringLiteral(".\r\n\r\n") + dialogText("CALLRECERR_WarningMsgPart2") + QStringLiteral(" '") +
           QString::fromStdString(filePath_) + QStringLiteral("'.\r\n\r\n") + dialogText("CALLRECERR_WarningMsgPart3");
}

void TCallRecErrForm::setDisplayTexts()
{
    setWindowTitle(dialogText("CALLRECERR_Caption"));
    WarningLabel()->setText(WarningText());
    OkButton()->setText(dialogText("CALLRECERR_OK"));
}
