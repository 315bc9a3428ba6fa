#pragma once
#include <QImage>
#include <QPoint>
#include <vector>

class QPainter;

// The image lists of the page control: pictures by index.
using PageCtlImageList = std::vector<QImage>;

// One scroll button: its two pictures and its place. GUI thread.
class ScrollBtn {
public:
    // Throws AppError "Invalid scroll button bitmap pointer" when either picture is missing.
    ScrollBtn(const QImage& inactive, const QImage& active);

    const QImage& GetImage() const { return active_ ? activeImage_ : inactiveImage_; }
    bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    void SetPosition(int x, int y)
    {
        x_ = x;
        y_ = y;
    }
    bool Contains(QPoint point) const;
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    QImage inactiveImage_;
    QImage activeImage_;
    int x_ = 0;
    int y_ = 0;
    int width_;
    int height_;
    bool active_ = false;
};

// The two scroll buttons of the page control and which tabs they let show: the offset (the first
// tab shown) and how many fit between the buttons. A button is active while it can move the
// offset. GUI thread.
class PageCtlTabScroller {
public:
    enum class Direction { None, Back, Forward };

    // Left button: inactive picture 2, active 1 of the list; right button: inactive 0, active 3.
    // Throws AppError "Invalid scroll buttons image list" without a list, and ScrollBtn's error when
    // the list lacks a picture.
    PageCtlTabScroller(int lastIndex, const PageCtlImageList* imageList);

    // Hiding also sets the offset back to 0.
    void SetVisible(bool visible);
    // A count grown by d lowers the offset by d, not below 0.
    void SetVisibleCount(int count);
    // The left button at x 0, the right one at the width less its own width, both at y 0.
    void SetPositions(int width);
    // Steps the offset count times in the direction as far as it can go; true when it moved.
    bool Scroll(Direction direction, int count);
    // The direction of the active button under the point; None elsewhere.
    Direction HitTest(QPoint point) const;
    void Draw(QPainter& painter) const;

    bool IsVisible() const { return visible_; }
    int Offset() const { return offset_; }
    int VisibleCount() const { return visibleCount_; }
    int ButtonWidth() const { return buttonWidth_; }
    const ScrollBtn& LeftButton() const { return left_; }
    const ScrollBtn& RightButton() const { return right_; }

private:
    void updateStates();
    int tabCount() const { return lastIndex_ + 1; }

    int lastIndex_;
    ScrollBtn left_;
    ScrollBtn right_;
    int offset_ = 0;
    int visibleCount_ = 0;
    int buttonWidth_;
    bool visible_ = true;
};
