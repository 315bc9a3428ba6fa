/*
 * Writes a grab of the widget as a PNG in the folder compiled in as DORVANE_ARTEFACTS, creating
 * the folder first; either failure gives an empty path.
 */
#include "tests/support_qt/Artefacts.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

QString SaveArtefact(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(DORVANE_ARTEFACTS);
    if (!QDir().mkpath(folder)) {
        return {};
    }
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget.grab().save(path, "PNG") ? path : QString();
}
