/*
 * Tracks which tabs the strip shows and drives the two scroll buttons. The offset is the first tab
 * shown, visibleCount is how many fit, and the tab count is lastIndex + 1. SetVisible,
 * SetVisibleCount and Scroll each end in updateStates, which activates the left button while the
 * offset is above 0 and the right one while tabs lie past those shown. HitTest answers only for
 * active buttons. The buttons take their pictures from the image list by index.
 */
#include "pc_clients/dorvane/presentation/frames/PageCtlTabScroller.h"

#include <QPainter>
#include <QRect>
#include <algorithm>

#include "pc_clients/common/utilities/AppError.h"

namespace {

const PageCtlImageList& CheckedList(const PageCtlImageList* imageList)
{
    if (imageList == nullptr)
        THROW_APP_ERROR("Invalid scroll buttons image list");
    return *imageList;
}

// An index past the list's end gives a null image, which ScrollBtn's constructor then rejects.
QImage Picture(const PageCtlImageList& list, std::size_t index) { return index < list.size() ? list[index] : QImage(); }

// The list is checked before either picture is taken: the order in which a call's arguments are
// evaluated is the compiler's choice.
ScrollBtn ButtonOf(const PageCtlImageList* imageList, std::size_t inactive, std::size_t active)
{
    const PageCtlImageList& list = CheckedList(imageList);
    return ScrollBtn(Picture(list, inactive), Picture(list, active));
}

}  // namespace

// The button's size comes from the inactive picture; both pictures are drawn at the same place.
ScrollBtn::ScrollBtn(const QImage& inactive, const QImage& active)
    : inactiveImage_(inactive), activeImage_(active), width_(inactive.width()), height_(inactive.height())
{
    if (inactive.isNull() || active.isNull())
        THROW_APP_ERROR("Invalid scroll button bitmap pointer");
}

// The hit area runs from x_ to x_ + width_ - 1 and from y_ to y_ + height_ - 1.
bool ScrollBtn::Contains(QPoint point) const { return QRect(x_, y_, width_, height_).contains(point); }

// buttonWidth_ is declared after left_, so it reads an already built button. Both buttons start
// inactive until the first updateStates.
PageCtlTabScroller::PageCtlTabScroller(int lastIndex, const PageCtlImageList* imageList)
    : lastIndex_(lastIndex),
      left_(ButtonOf(imageList, 2, 1)),
      right_(ButtonOf(imageList, 0, 3)),
      buttonWidth_(left_.Width())
{
}

void PageCtlTabScroller::SetVisible(bool visible)
{
    visible_ = visible;
    if (!visible)
        offset_ = 0;
    updateStates();
}

void PageCtlTabScroller::SetVisibleCount(int count)
{
    // Growing from 4 to 6 with offset 3 gives offset 1, so the extra room shows earlier tabs. A
    // shrinking count leaves the offset as it is.
    const int growth = count - visibleCount_;
    if (growth > 0)
        offset_ = std::max(0, offset_ - growth);
    visibleCount_ = count;
    updateStates();
}

void PageCtlTabScroller::SetPositions(int width)
{
    left_.SetPosition(0, 0);
    right_.SetPosition(width - right_.Width(), 0);
}

bool PageCtlTabScroller::Scroll(Direction direction, int count)
{
    const int before = offset_;
    // Each step checks its bound again. With 10 tabs, 4 shown and offset 5, Forward 3 moves only
    // to 6 (6 + 4 = 10) and returns true.
    for (int step = 0; step < count; ++step) {
        if (direction == Direction::Back && offset_ >= 1) {
            --offset_;
        } else if (direction == Direction::Forward && offset_ + visibleCount_ < tabCount()) {
            ++offset_;
        }
    }
    updateStates();
    return offset_ != before;
}

PageCtlTabScroller::Direction PageCtlTabScroller::HitTest(QPoint point) const
{
    if (left_.IsActive() && left_.Contains(point))
        return Direction::Back;
    if (right_.IsActive() && right_.Contains(point))
        return Direction::Forward;
    return Direction::None;
}

void PageCtlTabScroller::Draw(QPainter& painter) const
{
    // Each button shows the picture that matches its state as updateStates last set it.
    painter.drawImage(left_.X(), left_.Y(), left_.GetImage());
    painter.drawImage(right_.X(), right_.Y(), right_.GetImage());
}

void PageCtlTabScroller::updateStates()
{
    left_.SetActive(offset_ != 0);
    right_.SetActive(offset_ + visibleCount_ < tabCount());
}
