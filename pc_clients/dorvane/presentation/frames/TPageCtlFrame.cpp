#include "pc_clients/dorvane/presentation/frames/TPageCtlFrame.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

// The pictures live in a resource of this static library, which the linker would drop unless
// something refers to it; Q_INIT_RESOURCE must be called outside any namespace.
static void InitPageCtlImages()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(PageCtlImages);
        return true;
    }();
    (void)done;
}

namespace {

QImage DrawPicture(const char* name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QSvgRenderer renderer(QStringLiteral(":/frames/images/%1.svg").arg(QLatin1String(name)));
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

// The paint box under the content frames: it draws the tabs, the scroll buttons and the border and
// takes the mouse presses on the strip.
class TPageCtlFrame::Strip : public QWidget {
public:
    explicit Strip(TPageCtlFrame& owner) : QWidget(&owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        owner_.onStripPaint(painter);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        owner_.onStripMouseDown(event->position().toPoint(), event->button());
    }

private:
    TPageCtlFrame& owner_;
};

TPageCtlFrame::TPageCtlFrame(QWidget* owner) : QWidget(owner)
{
    InitPageCtlImages();
    constexpr QSize kTabTemplate(30, 20);
    constexpr QSize kScrollButton(30, 26);
    imglstTabBitmaps_ = {DrawPicture("tab_selected", kTabTemplate), DrawPicture("tab_normal", kTabTemplate)};
    imglstScrollBtnBitmaps_ = {
        DrawPicture("scroll_right_inactive", kScrollButton), DrawPicture("scroll_left_active", kScrollButton),
        DrawPicture("scroll_left_inactive", kScrollButton), DrawPicture("scroll_right_active", kScrollButton)};
}

// Only the list goes: the tabs, which the caller may already have deleted, are not touched, and
// the content frames still alive are handed back unparented rather than deleted with this widget.
TPageCtlFrame::~TPageCtlFrame()
{
    for (const QPointer<QWidget>& frame : attachedFrames_) {
        if (frame && frame->parentWidget() == this)
            frame->setParent(nullptr);
    }
}

void TPageCtlFrame::SetTabs(const std::vector<PageCtlTab*>& tabs)
{
    active_ = true;
    selected_ = -1;
    tabs_ = tabs;
    totalWidth_ = 0;
    for (const PageCtlTab* tab : tabs_) {
        tabHeight_ = std::max(tabHeight_, tab->Height());
        widestTab_ = std::max(widestTab_, tab->Width());
        totalWidth_ += tab->Width() + 1;
    }
    scroller_ = std::make_unique<PageCtlTabScroller>(static_cast<int>(tabs_.size()) - 1, &imglstScrollBtnBitmaps_);
    computeLayout(width(), height());
    layoutTabs();
    for (PageCtlTab* tab : tabs_)
        attachContent(tab->ContentFrame());
    rebuildStrip();
    selectFirstVisible();
}

void TPageCtlFrame::ClearTabs()
{
    active_ = false;
    destroyStrip();
    scroller_.reset();
    for (PageCtlTab* tab : tabs_) {
        tab->ContentFrame()->hide();
        tab->ContentFrame()->setEnabled(false);
    }
    selected_ = -1;
}

void TPageCtlFrame::SelectTab(int index)
{
    PageCtlTab& tab = tabAt(index);
    hideSelectedContent();
    selected_ = index;
    setGapUnderSelected();
    tab.ContentFrame()->show();
}

void TPageCtlFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FrameResize();
}

void TPageCtlFrame::FrameResize()
{
    if (!active_)
        return;
    computeLayout(width(), height());
    layoutTabs();
    for (PageCtlTab* tab : tabs_)
        placeContent(tab->ContentFrame());
    rebuildStrip();
    // A control too narrow for any tab selected none; the first tab to come into view takes over.
    if (selected_ < 0)
        selectFirstVisible();
}

void TPageCtlFrame::computeLayout(int width, int height)
{
    size_ = QSize(width, height);
    stripRect_ = QRect(0, 0, width, tabHeight_);
    // Without any tab yet the border starts at the top rather than above it.
    contentRect_ = QRect(QPoint(0, std::max(0, tabHeight_ - 2)), QPoint(width - 1, height - 1));
    scroller_->SetPositions(width);
    if (width >= totalWidth_) {
        scroller_->SetVisible(false);
        return;
    }
    scroller_->SetVisible(true);
    const int count = widestTab_ == 0 ? 0 : std::max(0, (width - 2 * scroller_->ButtonWidth() - 2) / (widestTab_ + 1));
    scroller_->SetVisibleCount(count);
    // With no room counted between the buttons there is no view to keep the selection in.
    if (selected_ < 0 || count == 0)
        return;
    const int offset = scroller_->Offset();
    if (selected_ < offset) {
        scroller_->Scroll(PageCtlTabScroller::Direction::Back, offset - selected_);
    } else if (selected_ >= offset + count) {
        scroller_->Scroll(PageCtlTabScroller::Direction::Forward, selected_ - offset - count + 1);
    }
}

void TPageCtlFrame::layoutTabs()
{
    const bool scrolling = scroller_->IsVisible();
    int x = scrolling ? scroller_->ButtonWidth() + 1 : 0;
    const int end = scrolling ? size_.width() - (scroller_->ButtonWidth() + 1) : size_.width();
    const int offset = scrolling ? scroller_->Offset() : 0;
    for (int index = 0; index < static_cast<int>(tabs_.size()); ++index) {
        PageCtlTab& tab = *tabs_[static_cast<std::size_t>(index)];
        if (index < offset || x + tab.Width() > end) {
            tab.Hide();
            continue;
        }
        tab.Place(x, 0);
        x += tab.Width() + 1;
    }
}

void TPageCtlFrame::attachContent(QWidget* frame)
{
    frame->setEnabled(false);
    if (frame->parentWidget() != this)
        attachedFrames_.emplace_back(frame);
    frame->setParent(this);
    placeContent(frame);
    frame->hide();
    frame->setEnabled(true);
}

// Inside the content rectangle, 2 pixels in on every side, following every resize.
void TPageCtlFrame::placeContent(QWidget* frame)
{
    frame->setGeometry(contentRect_.adjusted(kContentInset, kContentInset, -kContentInset, -kContentInset));
}

// The border is made anew; the paint box stays and is fitted to the size and repainted, since a
// widget deleted inside its own mouse handler would be used by the toolkit after it is gone.
void TPageCtlFrame::rebuildStrip()
{
    destroyStrip();
    createStrip();
}

void TPageCtlFrame::destroyStrip()
{
    border_.reset();
    if (strip_)
        strip_->hide();
}

void TPageCtlFrame::createStrip()
{
    if (!strip_)
        strip_ = std::make_unique<Strip>(*this);
    strip_->setGeometry(0, 0, size_.width(), size_.height());
    // Under the content frames, which cover it but for the strip and the border's margin.
    strip_->lower();
    strip_->show();
    border_ = std::make_unique<PageCtlBorder>(kBorderLines, look::PaneBorder());
    border_->SetRect(contentRect_);
    setGapUnderSelected();
    strip_->update();
}

void TPageCtlFrame::setGapUnderSelected()
{
    if (!border_)
        return;
    if (selected_ >= 0 && tabAt(selected_).IsVisible()) {
        const PageCtlTab& tab = tabAt(selected_);
        border_->SetGap(tab.X() + 2, tab.Width() - 4);
    } else {
        border_->ClearGap();
    }
    if (strip_)
        strip_->update();
}

void TPageCtlFrame::onStripPaint(QPainter& painter)
{
    if (scroller_ && scroller_->IsVisible())
        scroller_->Draw(painter);
    for (int index = static_cast<int>(tabs_.size()) - 1; index >= 0; --index) {
        const PageCtlTab& tab = *tabs_[static_cast<std::size_t>(index)];
        if (index != selected_ && tab.IsVisible())
            painter.drawImage(tab.X(), 0, tab.NormalImage());
    }
    if (selected_ >= 0 && tabAt(selected_).IsVisible()) {
        painter.drawImage(tabAt(selected_).X(), 0, tabAt(selected_).SelectedImage());
    }
    if (border_)
        border_->Draw(painter);
}

void TPageCtlFrame::onStripMouseDown(QPoint point, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !active_)
        return;
    if (scroller_->IsVisible()) {
        const PageCtlTabScroller::Direction direction = scroller_->HitTest(point);
        if (direction != PageCtlTabScroller::Direction::None) {
            scroller_->Scroll(direction, 1);
            afterScroll();
            return;
        }
    }
    for (int index = 0; index < static_cast<int>(tabs_.size()); ++index) {
        const PageCtlTab& tab = *tabs_[static_cast<std::size_t>(index)];
        if (tab.IsVisible() && QRect(tab.X(), tab.Y(), tab.Width(), tab.Height()).contains(point)) {
            SelectTab(index);
            rebuildStrip();
            return;
        }
    }
}

// The selection follows the scrolling, so the tab shown selected is always one in view: the first
// tab shown when it fell out at the front, the last one shown when it fell out at the back.
void TPageCtlFrame::afterScroll()
{
    layoutTabs();
    if (selected_ < 0 || !tabAt(selected_).IsVisible()) {
        int first = -1;
        int last = -1;
        for (int index = 0; index < static_cast<int>(tabs_.size()); ++index) {
            if (!tabs_[static_cast<std::size_t>(index)]->IsVisible())
                continue;
            if (first < 0)
                first = index;
            last = index;
        }
        if (first < 0) {
            hideSelectedContent();
            selected_ = -1;
        } else {
            SelectTab(selected_ < first ? first : last);
        }
    }
    rebuildStrip();
}

void TPageCtlFrame::selectFirstVisible()
{
    for (int index = 0; index < static_cast<int>(tabs_.size()); ++index) {
        if (tabs_[static_cast<std::size_t>(index)]->IsVisible()) {
            SelectTab(index);
            return;
        }
    }
    setGapUnderSelected();
}

void TPageCtlFrame::hideSelectedContent()
{
    if (selected_ >= 0 && selected_ < static_cast<int>(tabs_.size())) {
        tabs_[static_cast<std::size_t>(selected_)]->ContentFrame()->hide();
    }
}

PageCtlTab& TPageCtlFrame::tabAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(tabs_.size()))
        THROW_APP_ERROR("TPageCtlFrame: tab index out of range");
    return *tabs_[static_cast<std::size_t>(index)];
}
