/*
 * Implements a header of sections laid out from left to right by their widths, drawn on a child
 * widget of the parent that forwards paints and left-button events. Each pointer move runs
 * hitTest, which records either the nearest draggable edge or the section under the pointer. A
 * press then starts either an edge drag, shown as a black vertical line on the parent, or a
 * section press. The release turns the drag into a new width and a resize callback, or the press
 * into a click callback.
 */
#include "pc_clients/dorvane/presentation/gui/Hdr.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

// The header's surface: hands paints and the left button's presses, moves and releases to the
// header. It follows the pointer even without a button, so that the edge cursor shows.
class HdrPaintBox : public QWidget {
public:
    HdrPaintBox(QWidget* parent, Hdr& hdr) : QWidget(parent), hdr_(hdr) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        hdr_.onPaint(painter);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            hdr_.onMouseDown(event->position().toPoint().x());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override { hdr_.onMouseMove(event->position().toPoint().x()); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            hdr_.onMouseUp(event->position().toPoint().x());
        }
    }

private:
    Hdr& hdr_;
};

// Neither dimension goes below the section's minimum, so dragging an edge past its section's left
// side gives the minimum width.
void HdrSection::SetWidth(int width) { width_ = std::max(width, minWidth_); }

void HdrSection::SetHeight(int height) { height_ = std::max(height, minHeight_); }

// The paint box is a child of the header's parent rather than of the header, so its geometry is in
// the parent's coordinates.
Hdr::Hdr(QWidget* parent, HdrCallback* callback)
    : parent_(parent), callback_(callback), paintBox_(new HdrPaintBox(parent, *this))
{
    paintBox_->setVisible(true);
    paintBox_->setEnabled(true);
    applyBounds();
}

Hdr::~Hdr()
{
    sections_.clear();
    // dragLine_ is a QPointer, so it reads null once the line is gone, and the delete then does
    // nothing.
    delete dragLine_.data();
    // The parent may already have deleted its children.
    delete paintBox_.data();
}

void Hdr::SetLeft(int left)
{
    if (left != left_) {
        left_ = left;
        applyBounds();
    }
}

void Hdr::SetTop(int top)
{
    if (top != top_) {
        top_ = top;
        applyBounds();
    }
}

void Hdr::SetWidth(int width)
{
    if (width != width_) {
        width_ = width;
        applyBounds();
    }
}

void Hdr::SetHeight(int height)
{
    if (height == height_) {
        return;
    }
    height_ = height;
    // Each section clamps the new height to its own minimum.
    for (auto& section : sections_) {
        section->SetHeight(height);
    }
    applyBounds();
}

void Hdr::SetShowSections(bool show)
{
    if (show != showSections_) {
        showSections_ = show;
        Invalidate();
    }
}

HdrSection* Hdr::AddSection()
{
    sections_.push_back(std::make_unique<HdrSection>());
    sections_.back()->SetHeight(height_);
    return sections_.back().get();
}

// Grows the list with default sections up to the index, so index 3 on an empty header creates four
// sections; a negative index returns null.
HdrSection* Hdr::GetSection(int index)
{
    while (static_cast<int>(sections_.size()) <= index) {
        sections_.push_back(std::make_unique<HdrSection>());
    }
    return index < 0 ? nullptr : sections_[static_cast<std::size_t>(index)].get();
}

void Hdr::Invalidate()
{
    if (paintBox_) {
        paintBox_->update();
    }
}

QWidget* Hdr::GetPaintBox() const { return paintBox_.data(); }

int Hdr::GetDragLineX() const { return dragLine_ && dragLine_->isVisible() ? dragLine_->x() : -1; }

void Hdr::applyBounds()
{
    if (paintBox_) {
        paintBox_->setGeometry(left_, top_, width_, height_);
    }
}

void Hdr::onPaint(QPainter& painter)
{
    if (!showSections_ || callback_ == nullptr) {
        return;
    }
    int x = 0;
    // Each section gets its own rect, so widths of 40 and 107 give rects starting at x=0 and x=40.
    // Nothing is painted while sections are hidden or there is no callback.
    for (auto& section : sections_) {
        callback_->PaintSection(*this, *section, painter, QRect(x, 0, section->GetWidth(), section->GetHeight()));
        x += section->GetWidth();
    }
}

// Edges are cumulative right sides. With widths of 40 and 107, the edges are at 40 and 147, and
// section 0 covers x from 1 to 40. An edge hit and a section hit never both hold, and when several
// edges are in reach the nearest one wins.
void Hdr::hitTest(int x)
{
    edgeHit_ = false;
    edgeSection_ = -1;
    edgeX_ = -1;
    hitSection_ = -1;
    int edgeDistance = 0;
    int edge = 0;
    for (int i = 0; i < static_cast<int>(sections_.size()); ++i) {
        const int sectionLeft = edge + 1;
        edge += sections_[static_cast<std::size_t>(i)]->GetWidth();
        const int distance = std::abs(x - edge);
        if (distance <= kEdgeReach) {
            // Near an edge the pointer is on no section, even where the edges cannot be dragged.
            if (sizable_ && (!edgeHit_ || distance < edgeDistance)) {
                edgeHit_ = true;
                edgeSection_ = i;
                edgeX_ = edge;
                edgeDistance = distance;
            }
        } else if (!edgeHit_ && x >= sectionLeft && x <= edge) {
            hitSection_ = i;
            break;
        }
    }
    if (paintBox_) {
        if (edgeHit_) {
            paintBox_->setCursor(Qt::SplitHCursor);
        } else {
            paintBox_->unsetCursor();
        }
    }
}

// Uses the state left by the last move's hitTest, so a press starts either a drag or a press,
// never both.
void Hdr::onMouseDown(int x)
{
    if (sizable_ && edgeHit_) {
        beginDrag(x);
    }
    if (clickable_ && hitSection_ >= 0) {
        pressed_ = true;
        pressedSection_ = hitSection_;
    }
}

void Hdr::onMouseMove(int x)
{
    hitTest(x);
    if (dragging_) {
        // The line keeps the pointer's offset from the original edge: with the edge at 40, a press
        // at 42 and the pointer at 60, it shows at 58.
        showLine(dragEdgeX_ + (x - dragStartX_));
    }
}

void Hdr::onMouseUp(int x)
{
    if (dragging_) {
        dragging_ = false;
        endDrag();
        // A release at the press point leaves the width unchanged.
        if (x == dragStartX_) {
            return;
        }
        HdrSection& section = *sections_[static_cast<std::size_t>(dragSection_)];
        // The width grows by the pointer's travel: width 40, a press at 42 and a release at 60
        // give 58, before the minimum clamp.
        section.SetWidth(x + section.GetWidth() - dragStartX_);
        if (callback_ != nullptr) {
            callback_->SectionResized(*this, section);
        }
        // The edges have moved under the pointer, so the hit state and the cursor are recomputed.
        hitTest(x);
        Invalidate();
    } else if (pressed_) {
        pressed_ = false;
        // A click is reported only when the button is released over the section it was pressed on.
        if (hitSection_ == pressedSection_ && callback_ != nullptr) {
            callback_->SectionClick(*sections_[static_cast<std::size_t>(pressedSection_)]);
        }
    }
}

void Hdr::beginDrag(int x)
{
    dragging_ = true;
    dragStartX_ = x;
    // The edge state is copied, because the hitTest of each later move overwrites edgeSection_ and
    // edgeX_.
    dragSection_ = edgeSection_;
    dragEdgeX_ = edgeX_;
    // A dark one-pixel line over the parent's full height, above the other children.
    dragLine_ = new QWidget(parent_);
    dragLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragLine_->setAutoFillBackground(true);
    QPalette palette = dragLine_->palette();
    palette.setColor(QPalette::Window, Qt::black);
    dragLine_->setPalette(palette);
    showLine(dragEdgeX_);
}

// The QPointer becomes null, so any later showLine does nothing until the next drag.
void Hdr::endDrag() { delete dragLine_.data(); }

void Hdr::showLine(int x)
{
    if (!dragLine_) {
        return;
    }
    // Offset by the header's left in the parent's coordinates; the line spans the parent's height,
    // or the header's height when there is no parent.
    dragLine_->setGeometry(left_ + x, 0, 1, parent_ != nullptr ? parent_->height() : height_);
    dragLine_->raise();
    dragLine_->show();
}
