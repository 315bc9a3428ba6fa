/*
 * Builds an unopened message box parented to owner with only an Ok button. The plain-text format
 * keeps markup in the caption and text from being interpreted, and an empty detail adds no
 * informative text.
 */
#include "pc_clients/dorvane/presentation/mainwindow/WindowNotice.h"

QMessageBox* MakeWindowNotice(QWidget* owner, QMessageBox::Icon icon, const std::string& caption,
                              const std::string& text, const char* objectName, const std::string& detail)
{
    auto* box =
        new QMessageBox(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, owner);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setTextFormat(Qt::PlainText);
    if (!detail.empty())
        box->setInformativeText(QString::fromStdString(detail));
    return box;
}
