#include "pc_clients/dorvane/presentation/mainwindow/FavsSetAsideNotice.h"

#include <QMessageBox>

#include "pc_clients/common/localization/DisplayText.h"

void ShowFavsSetAsideNotice(QWidget& window, const std::string& copyPath)
{
    DisplayText texts;
    // The path is the user's own file name: shown as plain text, on a line of its own.
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(texts.GetText("FAVS_SetAsideCaption")),
                                QString::fromStdString(texts.GetText("FAVS_SetAsideMsg") + "\n" + copyPath),
                                QMessageBox::Ok, &window);
    box->setObjectName(QStringLiteral("FavsSetAsideBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
