#pragma once
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>

class QPainter;

// The height of one text row in the font: the height of "XX" by the font's metrics. The list
// panes make their rows this height plus 8 pixels.
int GetTextRowHeight(const QFont& font);

// One cell of text at a fixed place: every list row, header section, page-control tab and the dial
// pad draw their texts with it. The cell measures its text once after the text or its place
// changed, when it is first drawn or asked for what it shows: a long list sets the texts of every
// row but measures only those that come into view. A text wider than the cell may be shortened
// with "..." (three full stops).
// The cell paints no background of its own and draws with the painter's pen.
//
// Outside texts are drawn as they are: nothing in them is interpreted as markup.
// GUI thread only.
class TextWriter {
public:
    enum Alignment : std::uint8_t { kLeft = 0, kCentre = 1, kRight = 2 };

    // font: the canvas font, which the cell measures and draws with, restyled by styleFlags
    // (look::StyleFlag: bold, italic, underline). The row height is that of the unstyled font.
    TextWriter(const QFont& font, int top, int left, int width, bool ellipsis, Alignment alignment, int styleFlags);

    void SetText(const QString& text);
    void SetText(const std::string& utf8Text) { SetText(QString::fromStdString(utf8Text)); }
    // A new place; the row height stays and the text is fitted again to the new width.
    void SetBounds(int top, int left, int width);
    // Draws the shown text clipped to the cell, at the cell's left plus the x offset. The painter's
    // font and clip are as before afterwards.
    void Draw(QPainter& painter) const;

    // The text when it fits the width in the font; else the longest beginning of it followed by
    // "..." that fits; else "...". Each try costs one measurement.
    static QString FitText(const QFont& font, int width, const QString& text);

    const QString& GetText() const { return text_; }
    const QString& GetShownText() const
    {
        fit();
        return shownText_;
    }
    // Left and top as given, width as given, height the row height.
    QRect GetRect() const { return rect_; }
    int GetRowHeight() const { return rowHeight_; }
    // From the alignment and the width of the full text (not the shown one): a shortened text is
    // therefore drawn from the left edge whatever the alignment.
    int GetXOffset() const
    {
        fit();
        return xOffset_;
    }
    int GetYOffset() const { return yOffset_; }
    const QFont& GetFont() const { return font_; }

private:
    // The shown text and the offset from the text, the font and the width; measured on demand.
    void fit() const;

    QFont font_;
    int width_;
    int rowHeight_;
    bool ellipsis_;
    Alignment alignment_;
    QRect rect_;
    int yOffset_ = 0;
    mutable bool fitted_ = true;
    mutable int xOffset_ = 0;
    QString text_;
    mutable QString shownText_;
};
