/*
 * A two-column list frame that snakes its rows. The pitch is the sum of the column widths plus a
 * one-pixel gap. The column plan comes from listgeom with the header width, which is the pitch
 * minus one. Extra headers are built from a plan and dropped on request. PaintSection draws every
 * header's sections, choosing the caption colour and the edge lines from the header and the
 * section's position.
 */
#include "pc_clients/dorvane/presentation/frames/SnakingListFrame.h"

#include <numeric>

#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

constexpr int kFirstColumn = 0;
constexpr int kSecondColumn = 1;

// The index of the section in the header, -1 when it is not one of its sections.
int SectionIndex(Hdr& hdr, const HdrSection& section)
{
    for (int i = 0; i < hdr.GetSectionCount(); ++i) {
        if (hdr.GetSection(i) == &section) {
            return i;
        }
    }
    return -1;
}

}  // namespace

SnakingListFrame::SnakingListFrame(QWidget* owner, ListFrameSetup setup) : ListFrame(owner, std::move(setup)) {}

int SnakingListFrame::GetColumnPitch() const
{
    const std::vector<int>& widths = GetColumnWidths();
    // With widths {60, 100}, the pitch is 161.
    return std::accumulate(widths.begin(), widths.end(), 0) + 1;
}

listgeom::ColumnPlan SnakingListFrame::planColumns(int count) const
{
    // The bare pair width, without the gap, goes to the planner together with the frame size, row
    // height and scroll-bar width.
    return listgeom::PlanSnakingColumns(count, GetColumnPitch() - 1, frameWidth(), frameHeight(), GetRowHeight(),
                                        scrollBarWidth());
}

int SnakingListFrame::headerWidth() const { return GetColumnPitch() - 1; }

void SnakingListFrame::buildExtraHeaders(const listgeom::ColumnPlan& plan)
{
    Hdr& main = GetHeader();
    const int w0 = GetColumnWidths().at(kFirstColumn);
    const int w1 = GetColumnWidths().at(kSecondColumn);
    for (int k = 1; k < plan.usedColumns; ++k) {
        // Each extra header reports to this frame, so its sections come back through PaintSection.
        auto hdr = std::make_unique<Hdr>(GetCanvas(), this);
        hdr->SetTop(0);
        // Header k covers the gap pixel before column k. With w0 60, w1 100 and pitch 161, header
        // 1 starts at 160.
        hdr->SetLeft(w0 + w1 + plan.columnPitch * (k - 1));
        hdr->SetHeight(listgeom::kHeaderHeight);
        hdr->SetSizable(false);
        hdr->SetClickable(false);
        const int widths[] = {w0 + 1, w1 + (k == plan.usedColumns - 1 ? 1 : 0)};
        for (int column = kFirstColumn; column <= kSecondColumn; ++column) {
            HdrSection* section = hdr->AddSection();
            section->SetText(main.GetSection(column)->GetText());
            section->SetMinWidth(widths[column]);
            section->SetWidth(widths[column]);
        }
        hdr->SetWidth(widths[0] + widths[1]);
        extraHdrs_.push_back(std::move(hdr));
    }
}

void SnakingListFrame::dropExtraHeaders() { extraHdrs_.clear(); }

void SnakingListFrame::PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect)
{
    const bool isMain = &hdr == &GetHeader();
    // The rightmost header is the last extra one, or the main header when there are none, so a
    // single column still gets its closing line.
    const Hdr& last = extraHdrs_.empty() ? GetHeader() : *extraHdrs_.back();
    const int index = SectionIndex(hdr, section);
    SectionLook sectionLook;
    // Every section has a left line except the main header's first. Only the rightmost header's
    // second section has a right line.
    sectionLook.leftLine = !(isMain && index == kFirstColumn);
    sectionLook.rightLine = &hdr == &last && index == kSecondColumn;
    // Captions of the extra headers take the header-line colour, so only the main header's
    // captions are black.
    sectionLook.captionColour = isMain ? QColor(Qt::black) : look::HeaderLine();
    sectionLook.captionWidthAdjust = -1;
    paintSection(section, painter, rect, sectionLook);
}
