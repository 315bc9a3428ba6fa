#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <numeric>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/presentation/gui/Border.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

// The width key names of the stored columns.
std::vector<std::string> StoredNames(const std::vector<ListColumn>& columns)
{
    std::vector<std::string> names;
    for (const ListColumn& column : columns) {
        if (column.stored) {
            names.emplace_back(column.widthKeyName);
        }
    }
    return names;
}

// The entries of the stored columns.
std::vector<int> StoredOnly(const std::vector<ListColumn>& columns, const std::vector<int>& widths)
{
    std::vector<int> stored;
    for (std::size_t column = 0; column < columns.size() && column < widths.size(); ++column) {
        if (columns[column].stored) {
            stored.push_back(widths[column]);
        }
    }
    return stored;
}

QString Text(const char* key) { return QString::fromStdString(DisplayText().GetText(key)); }

}  // namespace

// The frame's scrolled surface: the background behind the rows, which paints the rows too and
// hands the user's actions to the frame. The header's paint box is its child at the top.
class ListCanvas : public QWidget {
public:
    ListCanvas(QWidget* parent, ListFrame& frame) : QWidget(parent), frame_(frame)
    {
        setAcceptDrops(frame.GetSetup().dropTarget);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        frame_.paintCanvas(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            pressPoint_ = event->position().toPoint();
            dragPending_ = true;
            frame_.ClickAt(pressPoint_);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag begins only once the pointer has moved past the system's drag distance.
        if (dragPending_ && (event->buttons() & Qt::LeftButton) != 0 &&
            (event->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            dragPending_ = false;
            frame_.StartDragAt(pressPoint_);
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragPending_ = false; }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            frame_.DoubleClickAt(event->position().toPoint());
        }
    }
    void contextMenuEvent(QContextMenuEvent* event) override { frame_.PopupAt(event->pos(), event->globalPos()); }
    void dragEnterEvent(QDragEnterEvent* event) override { judgeDrag(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { judgeDrag(*event); }
    void dropEvent(QDropEvent* event) override
    {
        if (frame_.DropAt(event->position().toPoint(), event->source(), event->mimeData())) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QString hint = frame_.HintAt(help->pos());
            if (hint.isEmpty()) {
                QToolTip::hideText();
                event->ignore();
            } else {
                // Outside texts stay plain: the hint is escaped into a preformatted paragraph.
                const ListRow* row = frame_.RowAt(help->pos());
                QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(hint, Qt::WhiteSpaceNoWrap), this,
                                   row != nullptr ? row->GetRect() : QRect());
            }
            return true;
        }
        return QWidget::event(event);
    }

private:
    QPoint pressPoint_;
    bool dragPending_ = false;

    void judgeDrag(QDropEvent& event)
    {
        if (frame_.CanDropAt(event.position().toPoint(), event.source(), event.mimeData())) {
            event.acceptProposedAction();
        } else {
            event.ignore();
        }
    }

    ListFrame& frame_;
};

ListFrame::ListFrame(QWidget* owner, ListFrameSetup setup)
    : QScrollArea(owner),
      setup_(std::move(setup)),
      settings_(setup_.settingsPrefix, StoredNames(setup_.columns),
                setup_.widthPrefix != nullptr ? setup_.widthPrefix : ""),
      font_(look::Font()),
      canvas_(new ListCanvas(this, *this)),
      rowHeight_(GetTextRowHeight(font_) + 8)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setWidget(canvas_);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    viewport()->setPalette(white);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
    canvas_->setFont(font_);

    // The header, its sections with their captions, and the sort settings.
    header_ = std::make_unique<Hdr>(canvas_, this);
    header_->SetLeft(0);
    header_->SetTop(0);
    header_->SetHeight(listgeom::kHeaderHeight);
    header_->SetSizable(true);
    header_->SetClickable(setup_.sortable);
    for (const ListColumn& column : setup_.columns) {
        HdrSection* section = header_->AddSection();
        section->SetText(column.captionKey != nullptr ? Text(column.captionKey) : QString());
        section->SetMinWidth(column.minWidth);
        section->SetWidth(0);
        sections_.push_back(section);
        columnWidths_.push_back(section->GetWidth());
    }
    header_->SetWidth(std::accumulate(columnWidths_.begin(), columnWidths_.end(), 0));
    canvas_->resize(header_->GetWidth(), listgeom::kHeaderHeight);
    if (setup_.sortable) {
        settings_.ReadSort(sortColumn_, sortOrder_, setup_.defaultSortColumn);
    }
}

ListFrame::~ListFrame()
{
    delete popup_.data();
    destroyRows();
    pool_.clear();
    header_.reset();
}

QWidget* ListFrame::GetCanvas() const { return canvas_; }

void ListFrame::Start()
{
    std::vector<int> userWidths = hdrWidthsToApply(defaultWidths());
    storeHdrWidths(atSectionMinimums(userWidths));
    applyUserWidths(std::move(userWidths));
    started_ = true;
}

void ListFrame::Stop()
{
    started_ = false;
    setUpdatesEnabled(false);
    destroyRows();
    dropExtraHeaders();
    gridLines_.clear();
    plan_ = listgeom::ColumnPlan{};
    setUpdatesEnabled(true);
    elements_.clear();
    canvas_->update();
}

void ListFrame::DeselectItem(std::uint32_t id)
{
    for (const auto& row : rows_) {
        if (row != nullptr && row->MatchesId(id)) {
            row->Deselect();
            return;
        }
    }
}

void ListFrame::ClearSelection()
{
    for (const auto& row : rows_) {
        if (row != nullptr && row->IsSelected()) {
            row->Deselect();
            return;
        }
    }
}

void ListFrame::listChanged(std::vector<CommandParam*> elements)
{
    if (!started_) {
        return;
    }
    setUpdatesEnabled(false);
    elements_ = std::move(elements);
    sortElements();
    // Rows that come to need the vertical scroll bar, or no longer need it, change the width the
    // columns fill.
    if (clientWidth() != fittedClientWidth_) {
        applyHdrWidths();
    }
    relayout();
    setUpdatesEnabled(true);
}

void ListFrame::elementChanged(const CommandParam* element)
{
    if (!started_) {
        return;
    }
    if (ListRow* row = madeRowOf(element)) {
        row->UpdateTexts();
    }
}

void ListFrame::sortElements()
{
    std::stable_sort(elements_.begin(), elements_.end(), getComparator(sortColumn_, sortOrder_));
}

ListRow* ListFrame::RowOf(const CommandParam* element) const
{
    const std::optional<int> index = positions_.Find(element);
    return index ? &rowAt(*index) : nullptr;
}

ListRow* ListFrame::madeRowOf(const CommandParam* element) const
{
    const std::optional<int> index = positions_.Find(element);
    return index ? rows_[static_cast<std::size_t>(*index)].get() : nullptr;
}

ListRow* ListFrame::RowAt(QPoint point) const
{
    const std::optional<int> index = listgeom::IndexAt(plan_, rowHeight_, GetRowCount(), point);
    return index ? &rowAt(*index) : nullptr;
}

CommandParam* ListFrame::listedElement(const CommandParam* element, std::uint32_t id) const
{
    const auto found = std::find(elements_.begin(), elements_.end(), element);
    // Only a pointer of the current list is touched: the one compared may be long deleted.
    return found != elements_.end() && (*found)->GetID() == id ? *found : nullptr;
}

// --- Layout -------------------------------------------------------------------------------------

void ListFrame::relayout()
{
    const bool wasInRelayout = inRelayout_;
    inRelayout_ = true;
    // Only ids are kept: the elements the rows showed may be deleted by now.
    std::vector<std::uint32_t> outlinedIds;
    for (const auto& row : rows_) {
        if (row != nullptr && row->IsSelected()) {
            outlinedIds.push_back(row->GetElementId());
        }
    }

    const int scrolled = verticalScrollBar()->value();

    recycleRows();
    gridLines_.clear();
    dropExtraHeaders();
    layout();
    showNeededScrollBars();
    keepScrollPosition(scrolled);
    makeRowsInView();
    restoreOutlines(outlinedIds);
    canvas_->update();
    inRelayout_ = wasInRelayout;
}

void ListFrame::keepScrollPosition(int scrolled)
{
    // A long list that relists at every busy-lamp change stays where the user scrolled it; a
    // list now too short for that place starts at the top.
    QScrollBar& bar = *verticalScrollBar();
    bar.setValue(scrolled <= bar.maximum() ? scrolled : 0);
}

void ListFrame::makeRowsInView() const
{
    // The whole frame from the scrolled place: the view, whichever scroll bars take room from it.
    const QRect view(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), size());
    for (const int index : listgeom::IndexesIn(plan_, rowHeight_, GetRowCount(), view)) {
        rowAt(index);
    }
}

void ListFrame::restoreOutlines(const std::vector<std::uint32_t>& outlinedIds)
{
    if (outlinedIds.empty()) {
        return;
    }
    // A row outlined before the rebuild may since have lost its place in the commander to the
    // user's next click, whose removal report is still on its way: the commander decides, by the
    // element itself and not by its id alone, and the rebuild never selects anything itself.
    PhoneCtrlCmdr commander;
    for (std::size_t index = 0; index < elements_.size(); ++index) {
        const CommandParam& element = *elements_[index];
        const std::uint32_t id = element.GetID();
        if (std::find(outlinedIds.begin(), outlinedIds.end(), id) != outlinedIds.end() &&
            commander->HoldsCmdParam(element, setup_.ownerKind, id)) {
            rowAt(static_cast<int>(index)).RestoreSelection();
        }
    }
}

void ListFrame::recycleRows()
{
    // In reverse, so that rows taken from the end of the pool come back in list order: an
    // unchanged list finds every row showing its element already.
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row) {
        if (*row != nullptr) {
            (*row)->Recycle();
            pool_.push_back(std::move(*row));
        }
    }
    rows_.clear();
    positions_.Clear();
}

void ListFrame::destroyRows()
{
    positions_.Clear();
    rows_.clear();
}

ListRow& ListFrame::rowAt(int index) const
{
    std::unique_ptr<ListRow>& slot = rows_.at(static_cast<std::size_t>(index));
    if (slot != nullptr) {
        return *slot;
    }
    std::unique_ptr<ListRow> row = takeRow(elements_.at(static_cast<std::size_t>(index)));
    {
        const QScopedValueRollback<bool> making(makingRow_, true);
        row->UpdateTexts();
    }
    const QRect rect = listgeom::RowRect(plan_, rowHeight_, index);
    row->SetPosition(rect.top(), rect.left());
    const std::vector<int> rowWidths = GetRowWidths();
    if (row->GetWidths() != rowWidths || row->GetMargin() != setup_.rowMargin) {
        row->SetWidths(setup_.rowMargin, rowWidths);
    }
    slot = std::move(row);
    return *slot;
}

std::unique_ptr<ListRow> ListFrame::takeRow(CommandParam* element) const
{
    std::unique_ptr<ListRow> row;
    // The last pooled row that may show the element: the end of the pool when any row may.
    const auto fits = std::find_if(pool_.rbegin(), pool_.rend(),
                                   [&](const std::unique_ptr<ListRow>& pooled) { return rowFits(*pooled, element); });
    if (fits != pool_.rend()) {
        row = std::move(*fits);
        pool_.erase(std::next(fits).base());
        row->ResetShownTexts();
    } else {
        // The pane's factory is not const: rows are made on demand while painting.
        row = const_cast<ListFrame*>(this)->makeRowFor(element);
    }
    row->SetElement(element);
    return row;
}

std::unique_ptr<ListRow> ListFrame::makeRowFor(CommandParam*) { return makeRow(); }

bool ListFrame::rowFits(const ListRow&, const CommandParam*) const { return true; }

const std::vector<ListPopupItem>& ListFrame::popupItemsOf(const ListRow&) const { return setup_.popupItems; }

std::int8_t ListFrame::dropOwnerKind(const ListRow&) const { return setup_.ownerKind; }

std::vector<int> ListFrame::GetRowWidths() const
{
    const std::size_t count =
        setup_.rowColumns == 0 ? columnWidths_.size() : std::min(setup_.rowColumns, columnWidths_.size());
    return {columnWidths_.begin(), columnWidths_.begin() + static_cast<std::ptrdiff_t>(count)};
}

listgeom::ColumnPlan ListFrame::planColumns(int count) const
{
    const std::vector<int> rowWidths = GetRowWidths();
    const int width = std::accumulate(rowWidths.begin(), rowWidths.end(), 0);
    return listgeom::PlanColumns(count, width, width + 1, 1);
}

void ListFrame::layout()
{
    const int count = static_cast<int>(elements_.size());
    plan_ = planColumns(count);

    // The background: the content, and no less than the room the scroll bars it needs leave, so
    // it fills the view without making the view scroll. The gap after the last column lies at
    // the frame's edge: it never makes the content wider.
    const QSize content(std::max(header_->GetLeft() + header_->GetWidth(), plan_.usedColumns * plan_.columnPitch - 1),
                        contentHeight(plan_.LongestColumn()));
    const QSize area(frameWidth(), frameHeight());
    const int bar = scrollBarWidth();
    canvas_->resize(
        content.expandedTo(listgeom::ClientSize(area, listgeom::NeededScrollBars(area, content, bar), bar)));
    gridLines_ = listgeom::GridLines(plan_, rowHeight_);
    buildExtraHeaders(plan_);

    // The rows themselves are made as they are painted or asked for.
    rows_.resize(elements_.size());
    positions_.Assign(elements_);
}

int ListFrame::frameWidth() const { return std::max(width(), 0); }
int ListFrame::frameHeight() const { return std::max(height(), 0); }
int ListFrame::scrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

int ListFrame::contentHeight(int rows) const { return listgeom::RowTop(rows, rowHeight_); }

int ListFrame::clientWidth() const
{
    const int longest = planColumns(static_cast<int>(elements_.size())).LongestColumn();
    const bool scrolls = contentHeight(longest) > frameHeight();
    return std::max(frameWidth() - (scrolls ? scrollBarWidth() : 0), 0);
}

void ListFrame::showNeededScrollBars()
{
    // Decided from the whole area, never from the view the bars leave: with the bars left to
    // themselves, bars once shown keep a canvas as large as the whole area scrolling, and stay.
    const listgeom::ScrollBars bars = listgeom::NeededScrollBars(size(), canvas_->size(), scrollBarWidth());
    const auto policy = [](bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    if (horizontalScrollBarPolicy() != policy(bars.horizontal)) {
        setHorizontalScrollBarPolicy(policy(bars.horizontal));
    }
    if (verticalScrollBarPolicy() != policy(bars.vertical)) {
        setVerticalScrollBarPolicy(policy(bars.vertical));
    }
}

void ListFrame::resizeEvent(QResizeEvent* event)
{
    // Also called for the view's own resizes, which showing or hiding a scroll bar makes.
    QScrollArea::resizeEvent(event);
    if (inRelayout_) {
        return;
    }
    if (!started_) {
        showNeededScrollBars();
        return;
    }
    try {
        applyHdrWidths();
        relayout();
    } catch (...) {
        // A failed rebuild leaves the last one on screen; the next resize or list change retries.
    }
}

void ListFrame::paintCanvas(QPainter& painter, const QRect& exposed) const
{
    // The frame is white beside the headers; the background starts below them.
    const QRect headerStrip(0, 0, canvas_->width(), listgeom::kHeaderHeight);
    painter.fillRect(exposed.intersected(headerStrip), Qt::white);
    painter.fillRect(exposed.intersected(QRect(0, listgeom::kHeaderHeight, canvas_->width(), canvas_->height())),
                     look::ListBackground());
    painter.setPen(QPen(look::GridLine(), 1, Qt::SolidLine));
    for (const QLine& line : listgeom::GridLinesIn(gridLines_, plan_, exposed)) {
        painter.drawLine(line);
    }
    for (const int index : listgeom::IndexesIn(plan_, rowHeight_, GetRowCount(), exposed)) {
        try {
            rowAt(index).Paint(painter);
        } catch (...) {
            // A row that cannot paint leaves its background; the others still paint.
        }
    }
}

void ListFrame::RepaintRow(const QRect& rect)
{
    if (!makingRow_) {
        canvas_->update(rect);
    }
}

// --- Header -------------------------------------------------------------------------------------

int ListFrame::headerWidth() const { return clientWidth(); }

std::vector<int> ListFrame::defaultWidths() const
{
    std::vector<int> defaults;
    for (const ListColumn& column : setup_.columns) {
        defaults.push_back(column.defaultWidth);
    }
    return defaults;
}

std::vector<int> ListFrame::atSectionMinimums(std::vector<int> widths) const
{
    for (std::size_t column = 0; column < sections_.size() && column < widths.size(); ++column) {
        widths[column] = std::max(widths[column], sections_[column]->GetMinWidth());
    }
    return widths;
}

std::vector<int> ListFrame::readStoredWidths(const std::vector<int>& defaults) const
{
    const std::vector<int> stored = settings_.ReadWidths(StoredOnly(setup_.columns, defaults));
    std::vector<int> widths = defaults;
    auto next = stored.begin();
    for (std::size_t column = 0; column < setup_.columns.size() && next != stored.end(); ++column) {
        if (setup_.columns[column].stored) {
            widths[column] = *next++;
        }
    }
    return widths;
}

std::vector<int> ListFrame::hdrWidthsToApply(const std::vector<int>& defaults) { return readStoredWidths(defaults); }

std::vector<int> ListFrame::fitWidths(const WidthFit& fit) const { return fit.widths; }

void ListFrame::applyHdrWidths() { applyUserWidths(hdrWidthsToApply(defaultWidths())); }

void ListFrame::applyUserWidths(std::vector<int> widths)
{
    showHdrWidths(fitHdrWidths(std::move(widths)));
    header_->SetWidth(headerWidth());
}

std::vector<int> ListFrame::fitHdrWidths(std::vector<int> widths)
{
    WidthFit fit;
    fit.widths = std::move(widths);
    fit.clientWidth = clientWidth();
    fittedClientWidth_ = fit.clientWidth;
    return fitWidths(fit);
}

void ListFrame::showHdrWidths(const std::vector<int>& widths)
{
    for (std::size_t column = 0; column < sections_.size() && column < widths.size(); ++column) {
        sections_[column]->SetWidth(widths[column]);
        columnWidths_[column] = sections_[column]->GetWidth();
    }
    header_->Invalidate();
}

void ListFrame::saveHdrWidths(const std::vector<int>& widths)
{
    showHdrWidths(widths);
    storeHdrWidths(columnWidths_);
}

void ListFrame::storeHdrWidths(const std::vector<int>& widths)
{
    settings_.WriteWidths(StoredOnly(setup_.columns, widths));
}

int ListFrame::mainSectionIndex(const HdrSection& section) const
{
    const auto found = std::find(sections_.begin(), sections_.end(), &section);
    return found == sections_.end() ? -1 : static_cast<int>(found - sections_.begin());
}

void ListFrame::paintSection(HdrSection& section, QPainter& painter, QRect rect, const SectionLook& sectionLook) const
{
    painter.fillRect(rect, look::HeaderSection());
    const int sides =
        Border::kBottom | (sectionLook.leftLine ? Border::kLeft : 0) | (sectionLook.rightLine ? Border::kRight : 0);
    Border(rect, sides, 1, look::HeaderLine()).Draw(painter);
    const QRect inner = rect.adjusted(4, 2, -4, -2);
    TextWriter caption(font_, inner.top(), inner.left(), inner.width() + sectionLook.captionWidthAdjust,
                       sectionLook.captionEllipsis, static_cast<TextWriter::Alignment>(section.GetAlignment()),
                       look::kStyleBold);
    caption.SetText(section.GetText());
    painter.save();
    painter.setPen(sectionLook.captionColour);
    caption.Draw(painter);
    painter.restore();
}

void ListFrame::PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect)
{
    SectionLook sectionLook;
    sectionLook.leftLine = !(&hdr == header_.get() && mainSectionIndex(section) == 0);
    paintSection(section, painter, rect, sectionLook);
}

void ListFrame::SectionResized(Hdr& hdr, HdrSection& section)
{
    if (&hdr != header_.get()) {
        return;
    }
    const int index = mainSectionIndex(section);
    if (index < 0) {
        AppLogger().Error(setup_.logSource, "%s::resizeHdrSections() section not found\n", setup_.className);
        return;
    }
    resizeHdrSections(index, section);
}

void ListFrame::resizeHdrSections(int index, HdrSection& section)
{
    std::vector<int> widths = columnWidths_;
    const auto at = static_cast<std::size_t>(index);
    if (at + 1 == sections_.size() && setup_.lastEdgeFixed) {
        // The widths it had are applied again.
    } else if (at + 1 < sections_.size()) {
        // The right neighbour gives what the section takes, down to its minimum.
        const int delta = section.GetWidth() - widths[at];
        const int neighbourMin = sections_[at + 1]->GetMinWidth();
        int neighbour = widths[at + 1] - delta;
        int own = section.GetWidth();
        if (neighbour < neighbourMin) {
            own -= neighbourMin - neighbour;
            neighbour = neighbourMin;
        }
        widths[at] = own;
        widths[at + 1] = neighbour;
    } else {
        widths[at] = section.GetWidth();
    }
    saveHdrWidths(fitHdrWidths(std::move(widths)));
    header_->SetWidth(headerWidth());
    relayout();
}

void ListFrame::SectionClick(HdrSection& section)
{
    if (!setup_.sortable) {
        return;
    }
    const int index = mainSectionIndex(section);
    if (index < 0) {
        AppLogger().Error(setup_.logSource, "%s::SectionClick() section not found\n", setup_.className);
        return;
    }
    if (index == sortColumn_) {
        sortOrder_ = sortOrder_ == ListSettings::kAscending ? ListSettings::kDescending : ListSettings::kAscending;
    } else {
        sortColumn_ = index;
        sortOrder_ = ListSettings::kAscending;
    }
    settings_.WriteSort(sortColumn_, sortOrder_);
    sortElements();
    if (started_) {
        relayout();
    }
}

// --- The user's actions -------------------------------------------------------------------------

void ListFrame::ClickAt(QPoint point)
{
    ListRow* row = RowAt(point);
    if (row == nullptr) {
        ClearSelection();
        return;
    }
    row->Select();
}

void ListFrame::DoubleClickAt(QPoint point)
{
    ListRow* row = RowAt(point);
    if (row == nullptr) {
        return;
    }
    CommandParam* element = row->GetElement();
    const std::uint32_t id = row->GetElementId();
    row->Select();
    PhoneCtrlCmdr()->AddCommand(kCmdrDefaultAction);
    if (!setup_.deselectAfterDefaultAction) {
        return;
    }
    // The default action may have made the model relist: deselect wherever the element is now.
    if (const CommandParam* listed = listedElement(element, id)) {
        if (ListRow* now = RowOf(listed)) {
            now->Deselect();
        }
    }
}

void ListFrame::buildPopup(const std::vector<ListPopupItem>& items)
{
    delete popup_.data();
    popup_ = new QMenu(this);
    popupItems_ = &items;
    for (std::size_t item = 0; item < items.size(); ++item) {
        QAction* action = popup_->addAction(Text(items[item].captionKey));
        connect(action, &QAction::triggered, this, [this, item] { popupItemChosen(item); });
    }
}

bool ListFrame::PopupAt(QPoint point, QPoint globalPosition)
{
    ListRow* row = RowAt(point);
    if (row == nullptr || popupItemsOf(*row).empty()) {
        return false;
    }
    const std::vector<ListPopupItem>& items = popupItemsOf(*row);
    if (popup_ == nullptr || popupItems_ != &items) {
        buildPopup(items);
    }
    row->Select();
    const std::uint32_t mask = PhoneCtrlCmdr()->GetAvailableCommands();
    bool anyVisible = false;
    const QList<QAction*> actions = popup_->actions();
    for (std::size_t item = 0; item < items.size(); ++item) {
        const ListPopupItem& popupItem = items[item];
        const bool visible = (mask & popupItem.command) != 0 && offersPopupItem(popupItem);
        actions[static_cast<qsizetype>(item)]->setVisible(visible);
        anyVisible = anyVisible || visible;
    }
    popupElement_ = row->GetElement();
    popupElementId_ = row->GetElementId();
    if (!anyVisible) {
        return false;
    }
    popup_->popup(globalPosition);
    return true;
}

void ListFrame::popupItemChosen(std::size_t item)
{
    const ListPopupItem chosen = popupItems_->at(item);
    CommandParam* element = listedElement(popupElement_, popupElementId_);
    ListRow* row = element != nullptr ? RowOf(element) : nullptr;
    if (!started_ || row == nullptr) {
        AppLogger().Warn(setup_.logSource, "%s::popupItemChosen() the row's element is no longer listed\n",
                         setup_.className);
        return;
    }
    runPopupItem(chosen, *element);
    if (!chosen.withDialAppearance) {
        return;
    }
    PhoneCtrlCmdr commander;
    // The command may have made the model relist: look for the element's row again.
    if (const CommandParam* listed = listedElement(element, popupElementId_)) {
        if (ListRow* now = RowOf(listed)) {
            StationCallApp& appearance = now->DialAppearance();
            commander->AddCmdParam(&appearance, kOwnerDialMenu, appearance.GetID());
        }
    }
}

void ListFrame::runPopupItem(const ListPopupItem& item, CommandParam&) { PhoneCtrlCmdr()->AddCommand(item.command); }

bool ListFrame::StartDragAt(QPoint point)
{
    ListRow* row = RowAt(point);
    return row != nullptr && startRowDrag(*row);
}

bool ListFrame::CanDropAt(QPoint point, const QObject* source, const QMimeData* mimeData) const
{
    return setup_.dropTarget && RowAt(point) != nullptr && MyCallsDragObj::DraggedCallId(source, mimeData).has_value();
}

bool ListFrame::DropAt(QPoint point, const QObject* source, const QMimeData* mimeData)
{
    if (!CanDropAt(point, source, mimeData)) {
        return false;
    }
    const ListRow* row = RowAt(point);
    const std::uint32_t id = row->GetElementId();
    const std::int8_t ownerKind = dropOwnerKind(*row);
    const CommandParam* shown = row->GetElement();
    const auto refused = [this] {
        AppLogger().Warn(setup_.logSource, "%s::DropAt() the row's element is no longer listed\n", setup_.className);
        return false;
    };
    if (listedElement(shown, id) == nullptr) {
        return refused();
    }
    // The dragged call is already the commander's parameter: the element goes on top of it.
    PhoneCtrlCmdr commander;
    commander->AddCommand(kCmdrTransfer);
    // The commander's reports may have made the model relist: a transfer without its target
    // would wait for whatever the user picks next, so it is withdrawn.
    CommandParam* element = listedElement(shown, id);
    if (element == nullptr) {
        commander->AddCommand(kCmdrCancelTransfer);
        return refused();
    }
    commander->AddCmdParam(element, ownerKind, id);
    // Handed over for another pane, the element is deselected there, never here.
    if (setup_.dropSelects && ownerKind == setup_.ownerKind) {
        if (const CommandParam* listed = listedElement(element, id)) {
            if (ListRow* now = RowOf(listed)) {
                now->ShowSelected();
            }
        }
    }
    return true;
}

QString ListFrame::HintAt(QPoint point) const
{
    const ListRow* row = RowAt(point);
    return row != nullptr ? row->GetHint() : QString();
}
