/*
 * Feeds the call-history tab from the model's reports and draws its direction column header. A
 * whole list, one added call or one removed call each lead to listChanged with the complete new
 * list. The single-call cases copy elements(), edit the copy and go through relist so the scroll
 * position survives. The first header section has no text and gets a painted picture of both
 * direction arrows instead. Sorting defaults to the time column, and widths are fitted with no
 * filler column.
 */
#include "pc_clients/dorvane/presentation/frames/THistCallsFrame.h"

#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/calls/HistCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/presentation/frames/ColumnWidthFit.h"
#include "pc_clients/dorvane/presentation/frames/HistCallsDispElem.h"
#include "pc_clients/dorvane/presentation/gui/Border.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

constexpr const char* kPrefix = "HistCalls";
constexpr int kTimeColumn = 3;

ListFrameSetup Setup()
{
    ListFrameSetup setup;
    setup.className = "THistCallsFrame";
    setup.logSource = "HistCalls";
    setup.settingsPrefix = kPrefix;
    setup.ownerKind = kOwnerCallHistory;
    setup.columns = {
        {nullptr, 26, 5, "Dir"},
        {"HISTCALL_NameHeader", 130, 5, "Name"},
        {"HISTCALL_NumHeader", 130, 5, "Num"},
        {"HISTCALL_Time_Header", 195, 5, "Time"},
    };
    setup.popupItems = {{"HISTCALL_Dial", kCmdrDialNumber, true}};
    // The history sorts by time until the user chooses another column.
    setup.defaultSortColumn = kTimeColumn;
    setup.lastEdgeFixed = true;
    return setup;
}

// 23 by 11 on white: the inbound arrow on the left, the outbound one on the right.
QPixmap DirectionsPicture()
{
    QPixmap picture(23, 11);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(208, 24, 24));
    painter.drawPolygon(QPolygon({{3, 0}, {7, 0}, {7, 5}, {10, 5}, {5, 11}, {0, 5}, {3, 5}}));
    painter.setBrush(QColor(24, 64, 208));
    painter.drawPolygon(QPolygon({{15, 11}, {19, 11}, {19, 6}, {22, 6}, {17, 0}, {12, 6}, {15, 6}}));
    return picture;
}

}  // namespace

THistCallsFrame::THistCallsFrame(QWidget* owner) : ListFrame(owner, Setup()), headerPicture_(DirectionsPicture())
{
    setObjectName(QStringLiteral("HistCallsFrame"));
}

void THistCallsFrame::HistCallsChanged(const std::vector<HistCall*>& calls)
{
    listChanged(std::vector<CommandParam*>(calls.begin(), calls.end()));
}

void THistCallsFrame::HistCallAdded(HistCall& call)
{
    if (!IsStarted()) {
        return;
    }
    // The call is added to a copy of the listed calls; a tab that has not started ignores the
    // report.
    std::vector<CommandParam*> calls = elements();
    calls.push_back(&call);
    relist(std::move(calls));
}

void THistCallsFrame::HistCallRemoved(HistCall& call)
{
    if (!IsStarted()) {
        return;
    }
    std::vector<CommandParam*> calls = elements();
    // Every listed pointer to this call is removed.
    calls.erase(std::remove(calls.begin(), calls.end(), &call), calls.end());
    if (ListRow* row = RowOf(&call)) {
        // The call's row is deselected while it still shows this call, before the rows are
        // rebuilt.
        row->Deselect();
    }
    relist(std::move(calls));
}

void THistCallsFrame::relist(std::vector<CommandParam*> calls)
{
    const int position = verticalScrollBar()->value();
    listChanged(std::move(calls));
    // The old offset is kept only when it is below the new maximum: 500 with a new maximum of 300,
    // or of 500, goes back to the top.
    verticalScrollBar()->setValue(position < verticalScrollBar()->maximum() ? position : 0);
}

void THistCallsFrame::PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect)
{
    // Only the first section of the tab's own header is drawn here; every other section, and any
    // other header, is left to the base.
    if (&hdr != &GetHeader() || mainSectionIndex(section) != 0) {
        ListFrame::PaintSection(hdr, section, painter, rect);
        return;
    }
    painter.fillRect(rect, look::HeaderSection());
    Border(rect, Border::kBottom, 1, look::HeaderLine()).Draw(painter);
    // Centred and never left of the section: a 26 by 20 section puts the 23 by 11 picture 1 pixel
    // in and 4 pixels down.
    const int x = rect.left() + std::max(0, (rect.width() - headerPicture_.width()) / 2);
    const int y = rect.top() + std::max(0, (rect.height() - headerPicture_.height()) / 2);
    painter.drawPixmap(x, y, headerPicture_);
}

std::unique_ptr<ListRow> THistCallsFrame::makeRow()
{
    return std::make_unique<HistCallsDispElem>(*this, GetRowHeight(), CallDirImgVault_);
}

ElementLess THistCallsFrame::getComparator(int column, int order) const
{
    const bool ascending = order == ListSettings::kAscending;
    switch (column) {
    case 0:
        return SortBy(ascending ? &HistCall::LessByDirection : &HistCall::GreaterByDirection);
    case 1:
        return SortBy(ascending ? &HistCall::LessByName : &HistCall::GreaterByName);
    case 2:
        return SortBy(ascending ? &HistCall::LessByNumber : &HistCall::GreaterByNumber);
    case kTimeColumn:
        return SortBy(ascending ? &HistCall::LessByStartTime : &HistCall::GreaterByStartTime);
    default:
        // A stored column of no section: newest first.
        return SortBy(&HistCall::GreaterByStartTime);
    }
}

std::vector<int> THistCallsFrame::fitWidths(const WidthFit& fit) const
{
    // All columns take part in the fit, since the setup has no filler.
    return colfit::FitToWidth(fit.widths, fit.clientWidth);
}
