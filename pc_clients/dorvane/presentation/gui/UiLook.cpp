/*
 * Makes the program's fonts from one family picked at first use, sized in pixels and styled by bit
 * flags; BarFont keeps a family of its own for the toolbars.
 */
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

#include <QFontDatabase>

namespace look {

QString FontFamily()
{
    // Looked up once, so a family installed while the program runs is not seen until it restarts.
    static const QString family =
        QFontDatabase::hasFamily(QStringLiteral("Verdana")) ? QStringLiteral("Verdana") : QStringLiteral("DejaVu Sans");
    return family;
}

QFont Font(int pixelHeight, int styleFlags)
{
    QFont font(FontFamily());
    font.setPixelSize(pixelHeight);
    return WithStyle(font, styleFlags);
}

QFont BarFont()
{
    static const QString family =
        QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma") : FontFamily();
    QFont font(family);
    font.setPixelSize(kTextPixelHeight);
    return font;
}

QFont WithStyle(QFont font, int styleFlags)
{
    font.setBold((styleFlags & kStyleBold) != 0);
    font.setItalic((styleFlags & kStyleItalic) != 0);
    font.setUnderline((styleFlags & kStyleUnderline) != 0);
    return font;
}

}  // namespace look
