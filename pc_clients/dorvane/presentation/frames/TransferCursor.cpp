/*
 * Changes the top override cursor when one exists instead of pushing another, so repeated shows
 * never stack; hiding pops only an existing override.
 */
#include "pc_clients/dorvane/presentation/frames/TransferCursor.h"

#include <QCursor>
#include <QGuiApplication>

void ShowTransferCursor()
{
    if (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::changeOverrideCursor(Qt::PointingHandCursor);
    } else {
        QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    }
}

void HideTransferCursor()
{
    if (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}
