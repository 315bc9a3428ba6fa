#pragma once
#include <QColor>
#include <QLine>
#include <QRect>
#include <array>
#include <vector>

class QPainter;

// One-pixel lines on chosen sides of a rectangle, several lines deep: line i lies i pixels inside
// the rectangle, so a border of n lines is n nested outlines of the chosen sides. Header sections,
// the border frame and the list frames paint with it. GUI thread only.
class Border {
public:
    enum Side : int { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8, kAllSides = 15 };

    // rect: the pixels the border may cover (its right and bottom edges included).
    Border(const QRect& rect, int sideMask, int lineCount, const QColor& colour);

    // Draws line 0 to n-1, each on the chosen sides in the order top, bottom, left, right, with a
    // one-pixel pen of the colour. The painter's pen is as before afterwards.
    void Draw(QPainter& painter) const;

private:
    static int sideIndex(Side side);
    void computeLines();

    QRect rect_;
    QColor colour_;
    int lineCount_;
    int sideMask_;
    std::array<std::vector<QLine>, 4> lines_;  // top, bottom, left, right
};
