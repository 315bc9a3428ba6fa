#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

#include <QFontMetrics>
#include <QPainter>

#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

const QString kEllipsis = QStringLiteral("...");

int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

}  // namespace

// Every line of a font is as high as its ascent plus descent, whatever its characters, so the
// height of "XX" is the line height.
int GetTextRowHeight(const QFont& font) { return QFontMetrics(font).height(); }

TextWriter::TextWriter(const QFont& font, int top, int left, int width, bool ellipsis, Alignment alignment,
                       int styleFlags)
    // The cell measures with the font it draws with: a bold text measured in the regular font
    // would be clipped instead of shortened.
    : font_(look::WithStyle(font, styleFlags)),
      width_(width),
      rowHeight_(GetTextRowHeight(font)),
      ellipsis_(ellipsis),
      alignment_(alignment),
      rect_(left, top, width, rowHeight_)
{
}

void TextWriter::SetText(const QString& text)
{
    text_ = text;
    fitted_ = false;
}

void TextWriter::fit() const
{
    if (fitted_) {
        return;
    }
    fitted_ = true;
    shownText_ = ellipsis_ ? FitText(font_, width_, text_) : text_;
    const int spare = width_ - TextWidth(font_, text_);
    switch (alignment_) {
    case kCentre:
        xOffset_ = spare > 0 ? spare / 2 : 0;
        break;
    case kRight:
        xOffset_ = spare > 0 ? spare : 0;
        break;
    default:
        xOffset_ = 0;
        break;
    }
}

void TextWriter::SetBounds(int top, int left, int width)
{
    width_ = width;
    rect_ = QRect(left, top, width, rowHeight_);
    SetText(text_);
}

void TextWriter::Draw(QPainter& painter) const
{
    fit();
    painter.save();
    painter.setFont(font_);
    painter.setClipRect(rect_, Qt::IntersectClip);
    const QFontMetrics metrics(font_);
    painter.drawText(QPoint(rect_.left() + xOffset_, rect_.top() + yOffset_ + metrics.ascent()), shownText_);
    painter.restore();
}

QString TextWriter::FitText(const QFont& font, int width, const QString& text)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    for (qsizetype length = text.size() - 1; length >= 0; --length) {
        // Never cut a character in two.
        if (length > 0 && text.at(length - 1).isHighSurrogate()) {
            continue;
        }
        QString candidate = text.left(length) + kEllipsis;
        if (metrics.horizontalAdvance(candidate) <= width) {
            return candidate;
        }
    }
    return kEllipsis;
}
