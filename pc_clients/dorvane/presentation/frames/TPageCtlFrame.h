#pragma once
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/PageCtlBorder.h"
#include "pc_clients/dorvane/presentation/frames/PageCtlTab.h"
#include "pc_clients/dorvane/presentation/frames/PageCtlTabScroller.h"

// The switchboard: a page control that paints its own strip of tabs, shows the content frame of
// the selected tab inside a two-line border that stays open under that tab, and adds two scroll
// buttons when the tabs do not fit, showing only the tabs that fit between them.
//
// The tabs and their content frames belong to the caller; the page control keeps pointers and
// parents the frames to itself (they stay its children, hidden, after ClearTabs; its destructor
// hands the living ones back unparented and never touches the tabs). It has no notification of its own: a tab
// change only swaps the visible content frame. GUI thread.
class TPageCtlFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorderLines = 2;
    static constexpr int kContentInset = 2;

    explicit TPageCtlFrame(QWidget* owner);
    ~TPageCtlFrame() override;

    // The tab templates (30 x 20): picture 0 that of the selected tab, picture 1 that of the others.
    const PageCtlImageList& TabBitmaps() const { return imglstTabBitmaps_; }

    // Installs the tabs and selects the first one the layout shows. An empty list leaves nothing
    // selected and the border closed. Call ClearTabs before every installation but the first.
    void SetTabs(const std::vector<PageCtlTab*>& tabs);
    // Removes the strip, the border and the scroller, and hides every content frame. The tabs
    // themselves stay the caller's.
    void ClearTabs();
    // Throws AppError for an index that is not an installed tab.
    void SelectTab(int index);

    bool IsActive() const { return active_; }
    // -1 while no tab is selected.
    int SelectedIndex() const { return selected_; }
    // Null while no tabs are installed.
    const PageCtlTabScroller* Scroller() const { return scroller_.get(); }
    const PageCtlBorder* Border() const { return border_.get(); }
    QRect StripRect() const { return stripRect_; }
    QRect ContentRect() const { return contentRect_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Strip;

    void FrameResize();
    void computeLayout(int width, int height);
    void layoutTabs();
    void attachContent(QWidget* frame);
    void placeContent(QWidget* frame);
    void rebuildStrip();
    void destroyStrip();
    void createStrip();
    void setGapUnderSelected();
    void afterScroll();
    void selectFirstVisible();
    void hideSelectedContent();
    PageCtlTab& tabAt(int index) const;

    // From the strip.
    void onStripPaint(QPainter& painter);
    void onStripMouseDown(QPoint point, Qt::MouseButton button);

    PageCtlImageList imglstTabBitmaps_;
    PageCtlImageList imglstScrollBtnBitmaps_;
    std::vector<PageCtlTab*> tabs_;
    bool active_ = false;
    int selected_ = -1;
    std::unique_ptr<Strip> strip_;
    QSize size_;
    QRect stripRect_;
    QRect contentRect_;
    std::unique_ptr<PageCtlBorder> border_;
    int tabHeight_ = 0;
    int widestTab_ = 0;
    int totalWidth_ = 0;
    std::unique_ptr<PageCtlTabScroller> scroller_;
    // Every frame ever parented here, to hand back at destruction.
    std::vector<QPointer<QWidget>> attachedFrames_;
};
