#pragma once
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QWidget;
class Hdr;
class HdrPaintBox;

// One column of a painted header. The width and height never go below their minimums.
class HdrSection {
public:
    const QString& GetText() const { return text_; }
    void SetText(const QString& text) { text_ = text; }
    int GetWidth() const { return width_; }
    void SetWidth(int width);
    int GetMinWidth() const { return minWidth_; }
    // The frames set the minimum directly; the width is not changed by it.
    void SetMinWidth(int minWidth) { minWidth_ = minWidth; }
    int GetHeight() const { return height_; }
    void SetHeight(int height);
    int GetMinHeight() const { return minHeight_; }
    void SetMinHeight(int minHeight) { minHeight_ = minHeight; }
    // Caption alignment: 0 left, 1 centre, 2 right (TextWriter::Alignment).
    int GetAlignment() const { return alignment_; }
    void SetAlignment(int alignment) { alignment_ = alignment; }

private:
    QString text_;
    int width_ = 20;
    int minWidth_ = 5;
    int height_ = 20;
    int minHeight_ = 5;
    int alignment_ = 0;
};

// What a header asks of the frame that owns it. The frame paints each section (background, lines,
// caption); the header draws nothing of its own.
class HdrCallback {
public:
    // rect: the section's place in the header's own coordinates.
    virtual void PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect) = 0;
    // The user dragged the section's right edge to a new width.
    virtual void SectionResized(Hdr& hdr, HdrSection& section) = 0;
    // The user pressed and released the mouse on the section.
    virtual void SectionClick(HdrSection& section) = 0;

protected:
    ~HdrCallback() = default;
};

// The list panes' own column header: a row of sections painted on one widget (the paint box) in
// the parent, with edges the user can drag (when sizable: a line follows the pointer over the
// parent's full height, and the release sets the width) and sections the user can click (when
// clickable). Within 5 pixels of a right edge the pointer is on the edge, never on a section.
// The header owns its sections and its paint box. GUI thread only.
class Hdr {
public:
    static constexpr int kEdgeReach = 5;

    Hdr(QWidget* parent, HdrCallback* callback);
    ~Hdr();
    Hdr(const Hdr&) = delete;
    Hdr& operator=(const Hdr&) = delete;

    int GetLeft() const { return left_; }
    int GetTop() const { return top_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    // Also sets every section's height (each kept at or above its minimum).
    void SetHeight(int height);
    bool GetShowSections() const { return showSections_; }
    // When false the header paints nothing, but still reacts to the mouse.
    void SetShowSections(bool show);
    bool IsSizable() const { return sizable_; }
    void SetSizable(bool sizable) { sizable_ = sizable; }
    bool IsClickable() const { return clickable_; }
    void SetClickable(bool clickable) { clickable_ = clickable; }

    // A new section with the defaults and the header's height, appended.
    HdrSection* AddSection();
    // The section at the index, appending default sections until it exists.
    HdrSection* GetSection(int index);
    int GetSectionCount() const { return static_cast<int>(sections_.size()); }
    void Invalidate();

    // The header's surface, a child of the parent.
    QWidget* GetPaintBox() const;
    // The section under the pointer at the last hit test, -1 for none.
    int GetHitSection() const { return hitSection_; }
    // The section whose right edge the pointer was on at the last hit test, -1 for none.
    int GetEdgeSection() const { return edgeHit_ ? edgeSection_ : -1; }
    bool IsDragging() const { return dragging_; }
    // While dragging: the x of the line in the parent's coordinates, -1 when none is shown.
    int GetDragLineX() const;

private:
    friend class HdrPaintBox;

    void applyBounds();
    void onPaint(QPainter& painter);
    void onMouseDown(int x);
    void onMouseMove(int x);
    void onMouseUp(int x);
    void hitTest(int x);
    void beginDrag(int x);
    void endDrag();
    void showLine(int x);

    int left_ = 0;
    int top_ = 0;
    int width_ = 20;
    int height_ = 20;
    bool showSections_ = true;
    std::vector<std::unique_ptr<HdrSection>> sections_;
    QWidget* parent_;
    HdrCallback* callback_;
    bool sizable_ = false;
    bool clickable_ = false;
    QPointer<HdrPaintBox> paintBox_;
    bool edgeHit_ = false;
    int edgeSection_ = -1;
    int edgeX_ = -1;
    int hitSection_ = -1;
    bool dragging_ = false;
    int dragStartX_ = 0;
    int dragEdgeX_ = -1;
    int dragSection_ = -1;
    // The line that follows the pointer during a drag; it exists only while dragging.
    QPointer<QWidget> dragLine_;
    bool pressed_ = false;
    int pressedSection_ = -1;
};
