/*
 * Places one tile per outside line on a background widget that the scroll area owns, and rebuilds
 * every tile whenever the sorted line list or the pane size changes. computeGrid chooses the
 * columns and whether a scroll bar is needed, tilePlace turns a sorted index into a position, and
 * layout builds the background and tiles from both. A single line's change only repaints its
 * tiles.
 */
#include "pc_clients/dorvane/presentation/frames/TLinesFrame.h"

#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/directory/OutsideLine.h"
#include "pc_clients/dorvane/presentation/frames/LinesDispElem.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

// Byte-wise by name, the shorter first on a common prefix: upper case before lower case.
bool byLineName(const OutsideLine* a, const OutsideLine* b) { return a->GetLineName() < b->GetLineName(); }

}  // namespace

// The first pass uses the full width; only when the rows then overflow the height is the grid
// refitted without the scroll bar's width, and that can only add rows, so the bar stays. Example
// with columnPitch 107: width 330 gives (330 - 7) / 107 = 3 columns, and 10 lines give fullRows 3
// and extra 1, four rows in all.
TLinesFrame::Grid TLinesFrame::computeGrid(int lines, int width, int height, int scrollBarWidth, int columnPitch,
                                           int rowPitch)
{
    Grid grid;
    auto fit = [&](int usableWidth) {
        // At least one column, even in a pane narrower than a tile, so the divisions below never
        // see zero.
        grid.columns = std::max(1, (usableWidth - kGap) / columnPitch);
        grid.fullRows = lines / grid.columns;
        grid.extra = lines % grid.columns;
    };
    fit(width);
    const int needed = (grid.fullRows + (grid.extra > 0 ? 1 : 0)) * rowPitch + kGap;
    if (height < needed) {
        grid.scrolls = true;
        fit(width - scrollBarWidth);
    }
    return grid;
}

QPoint TLinesFrame::tilePlace(const Grid& grid, int index, int columnPitch, int rowPitch)
{
    // The first `extra` columns hold fullRows + 1 tiles, the rest fullRows.
    const int tallColumns = grid.extra;
    const int tallHeight = grid.fullRows + 1;
    int column = 0;
    int place = 0;
    // Example with 3 columns, fullRows 3 and extra 1: indices 0 to 3 fill column 0, then index 4
    // opens column 1 and index 7 opens column 2. The max(1, …) below only guards the division;
    // with fullRows 0 every index falls in this first branch.
    if (index < tallColumns * tallHeight) {
        column = index / tallHeight;
        place = index % tallHeight;
    } else {
        const int rest = index - tallColumns * tallHeight;
        column = tallColumns + rest / std::max(1, grid.fullRows);
        place = rest % std::max(1, grid.fullRows);
    }
    return {kGap + column * columnPitch, kGap + place * rowPitch};
}

// The pitches read the vault, which the header declares before them, so it is built first.
TLinesFrame::TLinesFrame(QWidget* owner)
    : QScrollArea(owner),
      rowPitch_(lineStateImgVault_.GetImageHeight() + kGap),
      columnPitch_(lineStateImgVault_.GetImageWidth() + kGap)
{
    setObjectName(QStringLiteral("LinesFrame"));
    resize(320, 240);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    setFont(look::Font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

TLinesFrame::~TLinesFrame() { clearTiles(); }

void TLinesFrame::Start() { started_ = true; }

void TLinesFrame::Stop()
{
    started_ = false;
    clearTiles();
    lines_.clear();
}

void TLinesFrame::LinesChanged(const std::vector<OutsideLine*>& lines)
{
    // Lines reported while stopped are not kept, so after Start the pane stays empty until the
    // next full report.
    if (!started_)
        return;
    lines_ = lines;
    std::stable_sort(lines_.begin(), lines_.end(), byLineName);
    relayout();
}

void TLinesFrame::LineChanged(OutsideLine* line)
{
    if (!started_)
        return;
    for (LinesDispElem* tile : tiles_) {
        if (tile->ShowsLine(line))
            tile->UpdateImage();
    }
}

void TLinesFrame::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    FrameResize();
}

void TLinesFrame::FrameResize()
{
    if (started_ && !relayingOut_)
        relayout();
}

void TLinesFrame::relayout()
{
    // A resize caused by the relayout itself (the scroll bar coming or going) starts no other.
    relayingOut_ = true;
    clearTiles();
    layout();
    relayingOut_ = false;
}

void TLinesFrame::clearTiles()
{
    tiles_.clear();
    // Deleting the background also deletes the tiles, its children; tiles_ held only pointers to
    // them.
    if (QWidget* old = takeWidget())
        delete old;  // with its tiles
    background_ = nullptr;
}

void TLinesFrame::layout()
{
    const int count = static_cast<int>(lines_.size());
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const Grid grid = computeGrid(count, width(), height(), scrollBarWidth, columnPitch_, rowPitch_);
    const int rows = grid.fullRows + (grid.extra > 0 ? 1 : 0);

    background_ = new QWidget;
    background_->setObjectName(QStringLiteral("background"));
    background_->setAutoFillBackground(true);
    QPalette palette = background_->palette();
    palette.setColor(QPalette::Window, look::ListBackground());
    background_->setPalette(palette);
    // Narrower by the scroll bar only when the grid scrolls, and at least as tall as the pane so
    // the list colour fills it.
    const int contentWidth = grid.scrolls ? width() - scrollBarWidth : width();
    background_->resize(std::max(0, contentWidth), std::max(height(), rows * rowPitch_ + kGap));
    for (int i = 0; i < count; ++i) {
        const QPoint place = tilePlace(grid, i, columnPitch_, rowPitch_);
        tiles_.push_back(new LinesDispElem(background_, *lines_[static_cast<std::size_t>(i)], lineStateImgVault_,
                                           place.y(), place.x()));
    }
    setWidget(background_);
    // Every rebuild shows the top again.
    verticalScrollBar()->setValue(0);
}
