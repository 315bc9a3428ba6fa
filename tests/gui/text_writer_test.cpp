/*
 * Tests the interface font helpers and TextWriter, a cell that fits a text to a width with an
 * optional trailing "...", aligns it and draws it in its own style. Width measures with
 * QFontMetrics, so expected widths follow whatever font is installed rather than fixed numbers.
 * Two parameterised suites drive FitText and the alignment offsets from tables. The remaining
 * tests cover new bounds, changes made before the first drawing, a cell's style against the canvas
 * font, and clipping. They compare images made by Render pixel by pixel and use AnyInkOutside to
 * find ink beyond a rectangle.
 */
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "pc_clients/dorvane/presentation/gui/TextWriter.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

int Width(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

TEST(UiFontTest, VerdanaWhereInstalledElseDejaVuSans)
{
    // The expected family depends on what the machine has, so the test holds on hosts with or
    // without the preferred one.
    const QString expected =
        QFontDatabase::hasFamily(QStringLiteral("Verdana")) ? QStringLiteral("Verdana") : QStringLiteral("DejaVu Sans");
    EXPECT_EQ(look::FontFamily(), expected);
    const QFont font = look::Font();
    EXPECT_EQ(font.family(), expected);
    EXPECT_EQ(font.pixelSize(), 11);
    // QFontInfo reports the family actually matched, which differs from font.family() when a
    // substitute is used.
    EXPECT_EQ(QFontInfo(font).family(), expected) << "the font must really be installed";
}

TEST(UiFontTest, RowHeightComesFromTheFontMetrics)
{
    const int small = GetTextRowHeight(look::Font(11));
    EXPECT_EQ(small, QFontMetrics(look::Font(11)).height());
    // A row must be at least as tall as the 11 pixel size, and a larger font must give a taller
    // row.
    EXPECT_GE(small, 11);
    EXPECT_GT(GetTextRowHeight(look::Font(20)), small);
}

// FitText: the text, a shortened beginning with "...", or "..." alone.
enum class Fit { Unchanged, Shortened, DotsOnly };

// The cell width is derived from the text, so the same case holds with any installed font.
struct FitCase {
    const char* name;
    QString text;
    int extraWidth;  // the cell width relative to the width of the full text
    Fit expected;
};
// gtest prints a parameter through PrintTo; printing only the name keeps failure output short.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class FitTextTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTextTest, ShortensOnlyWhatDoesNotFit)
{
    const FitCase& c = GetParam();
    const QFont font = look::Font();
    // A large negative extraWidth is clamped to 0, so NothingButTheDots asks for a width of max(0,
    // w - 1000), which is 0 for this 9-character text.
    const int width = std::max(0, Width(font, c.text) + c.extraWidth);
    const QString fitted = TextWriter::FitText(font, width, c.text);
    switch (c.expected) {
    case Fit::Unchanged:
        EXPECT_EQ(fitted.toStdString(), c.text.toStdString());
        break;
    case Fit::DotsOnly:
        EXPECT_EQ(fitted.toStdString(), "...");
        break;
    case Fit::Shortened: {
        // The longest beginning of the text that fits together with the dots.
        ASSERT_TRUE(fitted.endsWith(QStringLiteral("..."))) << fitted.toStdString();
        // Removing the three dots leaves the part of the text that was kept.
        const QString kept = fitted.chopped(3);
        EXPECT_FALSE(kept.isEmpty());
        EXPECT_TRUE(c.text.startsWith(kept));
        EXPECT_LE(Width(font, fitted), width);
        // One more character plus the dots must overflow, which proves the kept beginning is the
        // longest that fits, not merely one that fits.
        EXPECT_GT(Width(font, c.text.left(kept.size() + 1) + QStringLiteral("...")), width);
        break;
    }
    }
}

// An extraWidth of 0 is exactly the text's width and -1 is one pixel short, so both sides of the
// boundary are checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTextTest,
    testing::Values(FitCase{"Fits", QStringLiteral("Reception"), 0, Fit::Unchanged},
                    FitCase{"FitsWithRoom", QStringLiteral("Reception"), 30, Fit::Unchanged},
                    FitCase{"Empty", QString(), 0, Fit::Unchanged},
                    FitCase{"OnePixelOver", QStringLiteral("Reception desk"), -1, Fit::Shortened},
                    FitCase{"MuchTooLong", QStringLiteral("Accounts payable, second floor"), -100, Fit::Shortened},
                    FitCase{"NothingButTheDots", QStringLiteral("Reception"), -1000, Fit::DotsOnly}),
    [](const testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

TEST(FitTextTest, NeverCutsACharacterOfTwoUnitsInHalf)
{
    const QFont font = look::Font();
    // U+1F4DE lies outside the Basic Multilingual Plane, so it takes two UTF-16 units and
    // text.at(2) is its high surrogate.
    const QString text = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F4DE") + QStringLiteral("cd");
    // Trying every width below the full one reaches every possible cut point.
    for (int width = 0; width < Width(font, text); ++width) {
        const QString fitted = TextWriter::FitText(font, width, text);
        // A kept part ending in the high surrogate alone would mean the pair had been split.
        ASSERT_FALSE(fitted.chopped(3).endsWith(QChar(text.at(2)))) << "width " << width;
    }
}

struct AlignCase {
    const char* name;
    TextWriter::Alignment alignment;
    int spare;  // cell width minus text width
    bool ellipsis;
    // The expected x offset of the text inside the cell.
    int expectedOffset;
};
void PrintTo(const AlignCase& c, std::ostream* out) { *out << c.name; }

class TextWriterAlignTest : public testing::TestWithParam<AlignCase> {};

TEST_P(TextWriterAlignTest, OffsetFollowsTheFullTextsWidth)
{
    const AlignCase& c = GetParam();
    const QFont font = look::Font();
    const QString text = QStringLiteral("Front desk");
    // The offsets are relative to the cell, so its top of 3 and left of 5 do not enter the
    // expected values.
    TextWriter cell(font, 3, 5, Width(font, text) + c.spare, c.ellipsis, c.alignment, 0);
    cell.SetText(text);
    EXPECT_EQ(cell.GetXOffset(), c.expectedOffset);
    EXPECT_EQ(cell.GetYOffset(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextWriterAlignTest,
                         testing::Values(AlignCase{"Left", TextWriter::kLeft, 40, true, 0},
                                         AlignCase{"Right", TextWriter::kRight, 40, true, 40},
                                         AlignCase{"Centre", TextWriter::kCentre, 41, true, 20},
                                         AlignCase{"RightTooWide", TextWriter::kRight, -10, true, 0},
                                         AlignCase{"CentreTooWide", TextWriter::kCentre, -10, false, 0}),
                         [](const testing::TestParamInfo<AlignCase>& param) { return std::string(param.param.name); });

TEST(TextWriterTest, ARightAlignedCellOf100ShortensAWideTextAndDrawsItFromTheLeft)
{
    const QFont font = look::Font();
    TextWriter cell(font, 0, 0, 100, true, TextWriter::kRight, 0);
    cell.SetText(QStringLiteral("Conference room on the third floor"));
    // Only the shown text is shortened; GetText still returns the whole text below.
    EXPECT_TRUE(cell.GetShownText().endsWith(QStringLiteral("...")));
    EXPECT_LE(Width(font, cell.GetShownText()), 100);
    // The shortened text fills the cell, so a right-aligned cell draws it from offset 0.
    EXPECT_EQ(cell.GetXOffset(), 0);
    EXPECT_EQ(cell.GetText(), QStringLiteral("Conference room on the third floor"));

    // Without the ellipsis the text stays whole (and is clipped when drawn).
    TextWriter plain(font, 0, 0, 100, false, TextWriter::kRight, 0);
    plain.SetText(QStringLiteral("Conference room on the third floor"));
    EXPECT_EQ(plain.GetShownText(), plain.GetText());
}

TEST(TextWriterTest, NewBoundsMoveTheCellKeepTheRowHeightAndFitTheTextAgain)
{
    const QFont font = look::Font();
    const QString text = QStringLiteral("Shipping and receiving");
    TextWriter cell(font, 0, 0, Width(font, text), true, TextWriter::kLeft, 0);
    cell.SetText(text);
    ASSERT_EQ(cell.GetShownText(), text);
    const int rowHeight = cell.GetRowHeight();
    EXPECT_EQ(rowHeight, GetTextRowHeight(font));
    // The rectangle's height is the row height from the font; the constructor has no height
    // argument.
    EXPECT_EQ(cell.GetRect(), QRect(0, 0, Width(font, text), rowHeight));

    cell.SetBounds(30, 12, 60);
    // SetBounds takes top, left and width: (30, 12, 60) becomes x 12, y 30, width 60.
    EXPECT_EQ(cell.GetRect(), QRect(12, 30, 60, rowHeight));
    // Narrowing to 60 fits the text again at once, without another SetText.
    EXPECT_TRUE(cell.GetShownText().endsWith(QStringLiteral("...")));
    EXPECT_LE(Width(font, cell.GetShownText()), 60);
}

// Renders a cell on a white image with a black pen.
QImage Render(const QFont& canvasFont, const std::function<void(QPainter&)>& paint)
{
    // RGB32 makes two equal drawings compare equal pixel for pixel.
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(canvasFont);
    painter.setPen(Qt::black);
    paint(painter);
    return image;
}

// Every pixel that is not pure white counts as ink, including antialiasing fringes.
bool AnyInkOutside(const QImage& image, const QRect& rect)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!rect.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255)) {
                return true;
            }
        }
    }
    return false;
}

// A row of a long list gets its texts and places set many times before it is first drawn, if ever.
TEST(TextWriterTest, ChangesBeforeTheFirstDrawingDrawAsACellMadeWithTheLastOnes)
{
    const QFont font = look::Font();
    const QString longText = QStringLiteral("Conference room on the third floor");
    // The constructor's 0, 0, 100 and the first text and bounds are all replaced before anything
    // is drawn, so only the last SetText and SetBounds should count.
    TextWriter changed(font, 0, 0, 100, true, TextWriter::kCentre, 0);
    changed.SetText(QStringLiteral("Lobby"));
    changed.SetBounds(2, 4, 40);
    changed.SetText(longText);
    changed.SetBounds(3, 5, 90);

    TextWriter fresh(font, 3, 5, 90, true, TextWriter::kCentre, 0);
    fresh.SetText(longText);
    EXPECT_EQ(changed.GetShownText(), fresh.GetShownText());
    EXPECT_EQ(changed.GetXOffset(), fresh.GetXOffset());
    // Comparing the renders also catches state that the getters above do not expose.
    EXPECT_EQ(Render(font, [&](QPainter& p) { changed.Draw(p); }), Render(font, [&](QPainter& p) { fresh.Draw(p); }));

    // Drawn once, then changed again: the next drawing follows.
    changed.SetText(QStringLiteral("Lobby"));
    TextWriter shortText(font, 3, 5, 90, true, TextWriter::kCentre, 0);
    shortText.SetText(QStringLiteral("Lobby"));
    EXPECT_EQ(Render(font, [&](QPainter& p) { changed.Draw(p); }),
              Render(font, [&](QPainter& p) { shortText.Draw(p); }));
    // "Lobby" is narrower than 90 and centred, so its offset is positive.
    EXPECT_GT(changed.GetXOffset(), 0);
}

TEST(TextWriterTest, ABoldCellDrawsBoldOnAnItalicCanvasAndLeavesTheCanvasItalic)
{
    const QFont italic = look::Font(11, look::kStyleItalic);
    TextWriter cell(italic, 4, 6, 100, true, TextWriter::kLeft, look::kStyleBold);
    cell.SetText(QStringLiteral("Name"));
    // The cell's own style replaces the italic of the font it was given instead of adding to it.
    EXPECT_TRUE(cell.GetFont().bold());
    EXPECT_FALSE(cell.GetFont().italic());

    QFont after;
    const QImage drawn = Render(italic, [&](QPainter& painter) {
        cell.Draw(painter);
        after = painter.font();
    });
    // Draw must leave the painter's font as it found it, so later drawing on the same canvas keeps
    // the canvas style.
    EXPECT_TRUE(after.italic());
    EXPECT_FALSE(after.bold());

    const QImage expected = Render(italic, [&](QPainter& painter) {
        painter.setFont(look::Font(11, look::kStyleBold));
        // The cell was built with top 4 and left 6, so the baseline is at x 6 and y 4 plus the
        // ascent of the bold font.
        painter.drawText(QPoint(6, 4 + QFontMetrics(painter.font()).ascent()), QStringLiteral("Name"));
    });
    EXPECT_EQ(drawn, expected);
}

TEST(TextWriterTest, ACellTooNarrowForTheDotsDrawsThemClippedToItsRectangle)
{
    const QFont font = look::Font();
    // A width of 6 is narrower than the dots themselves, so even the "..." cannot be drawn whole.
    TextWriter cell(font, 5, 10, 6, true, TextWriter::kLeft, 0);
    cell.SetText(QStringLiteral("Warehouse"));
    EXPECT_EQ(cell.GetShownText(), QStringLiteral("..."));

    const QImage image = Render(font, [&](QPainter& painter) { cell.Draw(painter); });
    EXPECT_FALSE(AnyInkOutside(image, cell.GetRect()));
    // An empty QRect contains no point, so this only asks whether anything was drawn at all.
    EXPECT_TRUE(AnyInkOutside(image, QRect())) << "the dots that fit are drawn";
}

}  // namespace
