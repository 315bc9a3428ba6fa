#include "tests/app/ScreenText.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

// Darker than this is ink: the panes draw dark text on light rows.
constexpr int kInkGray = 140;
// The blank around a text, beside it and above and below it.
constexpr int kMarginX = 3;
constexpr int kMarginY = 1;

// Which pixels of an image are ink, row by row.
struct InkMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;

    explicit InkMask(const QImage& image) : width(image.width()), height(image.height())
    {
        ink.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                ink.push_back(qGray(image.pixel(x, y)) < kInkGray ? 1 : 0);
        }
    }
    std::uint8_t At(int x, int y) const
    {
        return ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The text drawn in the panes' font on their rows, cut to its ink with the blank margin around it.
QImage Drawn(const std::string& text)
{
    const QFont font = look::Font();
    const QFontMetrics metrics(font);
    const QString words = QString::fromStdString(text);
    QImage canvas(metrics.horizontalAdvance(words) + 20, metrics.height() + 20, QImage::Format_RGB32);
    // On the rows' colour: how dark a pixel the text only partly covers is depends on it.
    canvas.fill(look::ListRow());
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(10, 10 + metrics.ascent(), words);
    }
    QRect inked;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qGray(canvas.pixel(x, y)) < kInkGray)
                inked |= QRect(x, y, 1, 1);
        }
    }
    return canvas.copy(inked.adjusted(-kMarginX, -kMarginY, kMarginX, kMarginY));
}

// Whether the screen shows the text with its top left corner at (left, top): blank where the
// margin is, and ink for ink within the pixels anti-aliasing may change.
bool ShowsAt(const InkMask& screen, const InkMask& text, int left, int top, int tolerance)
{
    int differing = 0;
    for (int y = 0; y < text.height; ++y) {
        for (int x = 0; x < text.width; ++x) {
            const std::uint8_t shown = screen.At(left + x, top + y);
            const bool margin =
                x < kMarginX || x >= text.width - kMarginX || y < kMarginY || y >= text.height - kMarginY;
            if (margin ? shown != 0 : shown != text.At(x, y) && ++differing > tolerance)
                return false;
        }
    }
    return true;
}

}  // namespace

ScreenText::ScreenText()
{
    static char program[] = "app_tests";
    static char platformSwitch[] = "-platform";
    static char platform[] = "offscreen";
    argv_[0] = program;
    argv_[1] = platformSwitch;
    argv_[2] = platform;
    argv_[3] = nullptr;
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

ScreenText::~ScreenText() = default;

std::optional<ShownText> ScreenText::Shown(const std::string& screenshot, const QRect& area,
                                           const std::vector<std::string>& texts) const
{
    QImage image;
    if (!image.load(QString::fromStdString(screenshot)))
        return std::nullopt;
    const QRect within = area.intersected(image.rect());
    const InkMask screen(image.copy(within));
    for (const std::string& text : texts) {
        const InkMask drawn(Drawn(text));
        const int inked = static_cast<int>(std::count(drawn.ink.begin(), drawn.ink.end(), 1));
        const int tolerance = std::max(2, inked / 12);
        for (int top = 0; top + drawn.height <= screen.height; ++top) {
            for (int left = 0; left + drawn.width <= screen.width; ++left) {
                if (ShowsAt(screen, drawn, left, top, tolerance))
                    return ShownText{text, within.topLeft() + QPoint(left + drawn.width / 2, top + drawn.height / 2)};
            }
        }
    }
    return std::nullopt;
}
