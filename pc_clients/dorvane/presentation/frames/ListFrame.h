#pragma once
#include <QFont>
#include <QLine>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ElementPositions.h"
#include "pc_clients/dorvane/presentation/frames/ListGeometry.h"
#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/frames/ListSettings.h"
#include "pc_clients/dorvane/presentation/gui/Hdr.h"

class CommandParam;
class QMimeData;
class ListCanvas;

// One column of a list pane.
struct ListColumn {
    const char* captionKey;    // display-text key of the header caption
    int defaultWidth;          // used when a width key is missing
    int minWidth;              // the section's minimum
    const char* widthKeyName;  // "Ext": the width key is the prefix, "HSWidth" and this
    // false: the width is never read from or written to config.ini (a filler, whose width the
    // pane's fit works out each time).
    bool stored = true;
};

// One item of a row's popup menu, visible exactly when its command bit is among the commands the
// phone commander has available for the row's element.
struct ListPopupItem {
    const char* captionKey;  // display-text key of the caption
    std::uint32_t command;   // the commander's command bit
    // Dial and Answer: after the command the row's dial appearance follows as the commander's
    // parameter with owner kind 8 (the dial menu).
    bool withDialAppearance;
};

// What a pane tells the machinery about itself.
struct ListFrameSetup {
    const char* className;       // "TPhoneExtsFrame": the start of the pane's log lines
    const char* logSource;       // "PhoneExts"
    const char* settingsPrefix;  // "PhoneExts": the start of the pane's config.ini keys
    // The start of the width keys where the pane shares another pane's widths; null: settingsPrefix.
    const char* widthPrefix = nullptr;
    std::int8_t ownerKind;  // the commander's owner kind of the pane's selections
    std::vector<ListColumn> columns;
    std::vector<ListPopupItem> popupItems;  // in menu order; none: the rows have no popup
    bool dropTarget = false;                // rows take a call dragged from the my-calls pane
    bool dropSelects = true;                // a drop outlines the row it hands to the commander
    int rowMargin = 1;                      // the rows' inner margin a
    // False: the header's clicks do nothing and no sort keys are kept (the list keeps the
    // comparator's order, column 0).
    bool sortable = true;
    // False: a double click leaves the row selected after the default action.
    bool deselectAfterDefaultAction = true;
    int defaultSortColumn = 0;  // the sort column while config.ini has none
    // How many leading columns the rows cover (their widths are the rows' cells); 0: all. The
    // columns after them (a filler) are header only.
    std::size_t rowColumns = 0;
    // The last section's edge gives nothing: a drag of it applies the widths it had again (for
    // panes whose sections always fill the client width).
    bool lastEdgeFixed = false;
};

// Orders two elements of the pane's list.
using ElementLess = std::function<bool(const CommandParam*, const CommandParam*)>;

// The pane's comparator of its own element type, for getComparator.
template <class Element>
ElementLess SortBy(bool (*less)(const Element*, const Element*))
{
    return [less](const CommandParam* a, const CommandParam* b) {
        return less(static_cast<const Element*>(a), static_cast<const Element*>(b));
    };
}

// The machinery every list pane repeats: a scrolling frame that shows one directory model as
// painted rows under a painted column header.
//
// A pane derives from it and from its model's viewer interface, and adds only its own: the
// columns, popup items and drop flag of its setup, its row class (makeRow), its comparators
// (getComparator), and where it differs, its column plan (planColumns), further headers and
// header painting. Its viewer operations call listChanged and elementChanged.
//
// What the machinery does:
// - Rows: the frame keeps its own copy of the model's list, sorted; each list entry is shown by a
//   row (ListRow). The rows in view are made with the list; the others when they are first
//   painted, hit or asked for, so that a long list costs rows only for what has been on screen.
//   A change of an element whose row is not made yet changes nothing: the row reads the element
//   when it is made. A rebuild (relayout) moves every row to a pool and takes them back from its
//   end as rows are needed again, making new ones only when the pool is empty. A pooled row
//   forgets its element, which the model may have deleted, and starts unselected; a rebuild
//   outlines again a row the user had outlined only while the commander still holds its element
//   (that very element, under the pane's owner kind and its command-parameter id), and never
//   selects anything itself. It keeps the
//   vertical scroll position while the new content still reaches it.
// - Painting: the rows are drawn on one background widget (the canvas, below the header), which
//   paints only the rows that meet the exposed rectangle, from texts and colours worked out when
//   the data changed; the white grid lines in the gaps are computed once per layout.
// - Header: a Hdr at the top, one section per column, sizable and clickable; a click on a section
//   sorts by it (again: flips the order); a drag of a section's edge resizes it against its right
//   neighbour. Widths and sort keys live in config.ini (ListSettings). The stored widths are the
//   user's: written at Start (the defaults where keys were missing) and by a drag of an edge. A
//   pane may fit them to its width before they are applied (fitWidths), for display only: a pane
//   squeezed by a small window stores nothing, and widened again it shows the user's widths. A
//   pane may end its header with a filler whose width is not stored, and sort by another column
//   than the first until the user clicks one.
// - Selection: a click selects the row (its element goes to the phone commander with the pane's
//   owner kind); a click on empty space, ClearSelection and DeselectItem deselect. A double click
//   selects, gives the default action (1024) and deselects.
// - Popup: one menu, owned by the frame, with the setup's items shown by the commands available
//   for the row's element. The menu opens without a nested event loop; the model may relist while
//   it is open, and a chosen item then acts only when its element is still listed.
// - Drop: rows of a drop-target pane accept only a call dragged from this program's my-calls pane
//   (MyCallsDragObj); a drop gives the transfer command (64) with the row's element on top, and
//   outlines the row only in panes whose setup says so. A row whose element is no longer listed
//   refuses the drop.
// - Hints: the hint of the row under the pointer, as plain text.
// - Scroll bars: exactly the ones the rows and headers need in the frame's whole area, decided
//   at each rebuild whatever showed before; the background fills the room they leave. While the
//   rows are taller than the frame, the columns fit the width beside the vertical bar, and a new
//   list that brings the bar or takes it away fits them again.
//
// The frame is stopped after construction: viewer calls and resizes change nothing before Start
// and after Stop. GUI thread only; it never calls back into its model.
class ListFrame : public QScrollArea, public HdrCallback, public ListRowHost {
public:
    ~ListFrame() override;
    ListFrame(const ListFrame&) = delete;
    ListFrame& operator=(const ListFrame&) = delete;

    // Applies the stored widths (the defaults when any is missing) and starts serving the model.
    virtual void Start();
    // Stops serving; deletes the rows on screen, the further headers and the grid lines, and
    // empties the list. It deselects nothing: the main window clears the model afterwards.
    virtual void Stop();
    bool IsStarted() const { return started_; }
    // Deselects the row whose element has the command-parameter id (the commander dropped it).
    void DeselectItem(std::uint32_t id);
    void ClearSelection();

    // The user's actions at a point of the canvas (frame coordinates); the canvas's mouse, menu,
    // hint and drag events come here.
    void ClickAt(QPoint point);
    void DoubleClickAt(QPoint point);
    // Selects the row under the point and opens its popup at the screen position; false when
    // there is no row or no item is available.
    bool PopupAt(QPoint point, QPoint globalPosition);
    // A drag from source carrying data may be dropped at the point.
    bool CanDropAt(QPoint point, const QObject* source, const QMimeData* mimeData) const;
    // Drops it; false when refused.
    bool DropAt(QPoint point, const QObject* source, const QMimeData* mimeData);
    // The left button went down at the point and the pointer moved past the drag distance: a pane
    // whose rows are drag sources starts the row's drag. False when nothing was dragged.
    bool StartDragAt(QPoint point);
    // The hint of the row under the point; empty over no row.
    QString HintAt(QPoint point) const;

    // What the frame shows, for the main window and the tests.
    int GetRowHeight() const { return rowHeight_; }
    const std::vector<int>& GetColumnWidths() const { return columnWidths_; }
    // The widths of the columns the rows cover (the leading ones).
    std::vector<int> GetRowWidths() const;
    int GetSortColumn() const { return sortColumn_; }
    int GetSortOrder() const { return sortOrder_; }
    Hdr& GetHeader() { return *header_; }
    const listgeom::ColumnPlan& GetPlan() const { return plan_; }
    const std::vector<QLine>& GetGridLines() const { return gridLines_; }
    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    int GetPooledRowCount() const { return static_cast<int>(pool_.size()); }
    // The row of the list index, made if it was not yet.
    ListRow& GetRow(int index) { return rowAt(index); }
    // The row showing the element, made if it was not yet, or null when the element is not listed.
    ListRow* RowOf(const CommandParam* element) const;
    ListRow* RowAt(QPoint point) const;
    QWidget* GetCanvas() const;
    // The popup menu while it exists (made at the first popup).
    QMenu* GetPopup() const { return popup_; }
    const ListFrameSetup& GetSetup() const { return setup_; }

    // HdrCallback: section painting (white, a bottom line, a left line except on the first
    // section of the first header, a bold black caption), resizing and sort toggling on the main
    // header.
    void PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect) override;
    void SectionResized(Hdr& hdr, HdrSection& section) override;
    void SectionClick(HdrSection& section) override;

    // ListRowHost
    std::int8_t OwnerKind() const override { return setup_.ownerKind; }
    void RepaintRow(const QRect& rect) override;
    const QFont& RowFont() const override { return font_; }

protected:
    ListFrame(QWidget* owner, ListFrameSetup setup);

    // For the pane's viewer operations: a new list (copied and sorted), or one changed element
    // (its row refreshes; the list is not sorted again).
    void listChanged(std::vector<CommandParam*> elements);
    void elementChanged(const CommandParam* element);

    // A new row of the pane's row class.
    virtual std::unique_ptr<ListRow> makeRow() = 0;
    // Panes whose rows are of several classes: a new row for the element (by default makeRow),
    // whether a pooled row may show the element (by default any), the popup items of a row (by
    // default the setup's) and the owner kind a drop on a row hands over (by default the pane's).
    virtual std::unique_ptr<ListRow> makeRowFor(CommandParam* element);
    virtual bool rowFits(const ListRow& row, const CommandParam* element) const;
    virtual const std::vector<ListPopupItem>& popupItemsOf(const ListRow& row) const;
    virtual std::int8_t dropOwnerKind(const ListRow& row) const;
    // The comparator of the column (any index) and order (1 ascending, anything else descending).
    virtual ElementLess getComparator(int column, int order) const = 0;
    // How the list's rows are spread; by default one column as wide as the rows' columns.
    virtual listgeom::ColumnPlan planColumns(int count) const;
    // What a pane fits its section widths from.
    struct WidthFit {
        // One per column: the user's (hdrWidthsToApply) at Start, at a resize of the frame and
        // when the vertical scroll bar comes or goes, or as a drag of a section's edge left them.
        std::vector<int> widths;
        int clientWidth = 0;  // the frame's client width, beside the vertical bar while it shows
    };
    // The width of every section, before it is applied and stored; by default the widths as
    // they are. Panes whose columns share the client width fit them here.
    virtual std::vector<int> fitWidths(const WidthFit& fit) const;
    // The header's width once the widths are applied; by default the frame's client width.
    virtual int headerWidth() const;
    // Further headers for the plan's columns after the first, and their removal at each rebuild.
    virtual void buildExtraHeaders(const listgeom::ColumnPlan&) {}
    virtual void dropExtraHeaders() {}
    // How a section of a header is painted, for panes that differ from the default.
    struct SectionLook {
        bool leftLine = true;
        bool rightLine = false;
        QColor captionColour = Qt::black;
        int captionWidthAdjust = 0;
        // A caption too long for its section ends in "..." rather than in a cut letter.
        bool captionEllipsis = true;
    };
    void paintSection(HdrSection& section, QPainter& painter, QRect rect, const SectionLook& sectionLook) const;
    // The index of the section among the main header's, -1 when it is not one of them.
    int mainSectionIndex(const HdrSection& section) const;

    // The user's widths, which applyHdrWidths hands to fitWidths: by default the stored ones, or
    // the defaults when any is missing. Called at Start (the frame not yet started), at every
    // resize and when the vertical scroll bar comes or goes.
    virtual std::vector<int> hdrWidthsToApply(const std::vector<int>& defaults);
    // Whether the popup item can show at all for this pane (the mask decides the rest).
    virtual bool offersPopupItem(const ListPopupItem&) const { return true; }
    // A chosen popup item's action on the row's element; by default the item's command.
    virtual void runPopupItem(const ListPopupItem& item, CommandParam& element);
    // A drag of the row's element, for panes whose rows are drag sources; none by default.
    virtual bool startRowDrag(ListRow&) { return false; }

    // Writes the user's widths of the stored columns to config.ini: at Start and after a drag; a
    // pane that keeps the user's widths otherwise stores them itself.
    virtual void storeHdrWidths(const std::vector<int>& widths);

    // Has the pane fit the user's widths to its width and applies them; stores nothing.
    void applyHdrWidths();
    // Applies the widths as they are; stores nothing.
    void showHdrWidths(const std::vector<int>& widths);
    // Applies and stores the widths, as a section drag does.
    void saveHdrWidths(const std::vector<int>& widths);
    void relayout();
    // The scroll area's whole width and height, its scroll bars' room included.
    int frameWidth() const;
    int frameHeight() const;
    int scrollBarWidth() const;
    // The width the columns fill: the frame's width less the vertical scroll bar while the rows
    // are taller than the frame.
    int clientWidth() const;
    // How tall the content is with so many rows in the longest column; a pane with more below its
    // rows says so.
    virtual int contentHeight(int rows) const;

    void resizeEvent(QResizeEvent* event) override;

    const std::vector<CommandParam*>& elements() const { return elements_; }

private:
    friend class ListCanvas;

    void sortElements();
    // The widths config.ini holds (the defaults for all when any is missing), one per column.
    std::vector<int> readStoredWidths(const std::vector<int>& defaults) const;
    // The defaults of the columns, one per column.
    std::vector<int> defaultWidths() const;
    // The widths, none below its section's minimum.
    std::vector<int> atSectionMinimums(std::vector<int> widths) const;
    // The widths fitted by the pane to its client width.
    std::vector<int> fitHdrWidths(std::vector<int> widths);
    // Applies the user's widths as the pane fits them.
    void applyUserWidths(std::vector<int> widths);
    void resizeHdrSections(int index, HdrSection& section);
    void recycleRows();
    // The vertical scroll position a rebuild had, while the new content still reaches it.
    void keepScrollPosition(int scrolled);
    // Makes the rows in view at once, so that they show the list as it was when it came; the rows
    // further on show their elements as they are when they come into view.
    void makeRowsInView() const;
    // Outlines the rows of the ids that were outlined before a rebuild whose elements the
    // commander still holds.
    void restoreOutlines(const std::vector<std::uint32_t>& outlinedIds);
    void destroyRows();
    void layout();
    // Shows exactly the scroll bars the canvas needs in the frame's whole area, whatever bars
    // showed before.
    void showNeededScrollBars();
    // The row of the list index, made (placed, sized and filled from its element) if it was not.
    ListRow& rowAt(int index) const;
    // The made row showing the element, or null when it is not listed or its row not made yet.
    ListRow* madeRowOf(const CommandParam* element) const;
    std::unique_ptr<ListRow> takeRow(CommandParam* element) const;
    void paintCanvas(QPainter& painter, const QRect& exposed) const;
    void buildPopup(const std::vector<ListPopupItem>& items);
    void popupItemChosen(std::size_t item);
    // The element still listed under the pointer and id, or null.
    CommandParam* listedElement(const CommandParam* element, std::uint32_t id) const;

    ListFrameSetup setup_;
    ListSettings settings_;
    QFont font_;
    std::vector<CommandParam*> elements_;
    // One slot per listed element, null until its row is made: rows are made while painting and
    // hit-testing, hence mutable.
    mutable std::vector<std::unique_ptr<ListRow>> rows_;
    ElementPositions positions_;
    mutable std::vector<std::unique_ptr<ListRow>> pool_;
    // A row being made draws nothing yet: its repaint requests are dropped.
    mutable bool makingRow_ = false;
    ListCanvas* canvas_;
    bool started_ = false;
    bool inRelayout_ = false;
    int rowHeight_;
    std::vector<int> columnWidths_;
    int fittedClientWidth_ = -1;  // the client width the columns were last fitted to
    std::vector<QLine> gridLines_;
    listgeom::ColumnPlan plan_;
    std::unique_ptr<Hdr> header_;
    std::vector<HdrSection*> sections_;
    int sortOrder_ = ListSettings::kAscending;
    int sortColumn_ = 0;
    QPointer<QMenu> popup_;
    // The items the popup was built with; it is built again for a row with other items.
    const std::vector<ListPopupItem>* popupItems_ = nullptr;
    // The element whose popup is open, compared by pointer and id when an item is chosen.
    const CommandParam* popupElement_ = nullptr;
    std::uint32_t popupElementId_ = 0;
};
