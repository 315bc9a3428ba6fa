#pragma once
#include <QColor>
#include <QPoint>
#include <QRect>
#include <array>

class QPainter;

// The lines round the content area of the page control, open under the selected tab. Each further
// line lies one pixel inside the one before. GUI thread.
class PageCtlBorder {
public:
    PageCtlBorder(int lineCount, QColor colour) : lineCount_(lineCount), colour_(colour) {}

    // The content rectangle (right and bottom exclusive).
    void SetRect(const QRect& content);
    // The top edge stays open from start to start + width - 1.
    void SetGap(int start, int width);
    // Without a gap the outline is closed.
    void ClearGap() { hasGap_ = false; }
    void Draw(QPainter& painter) const;

    bool HasGap() const { return hasGap_; }

private:
    using Outline = std::array<QPoint, 6>;

    int lineCount_;
    QColor colour_;
    Outline points_{};
    bool hasGap_ = false;
};
