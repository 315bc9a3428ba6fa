/*
 * Builds the extra snaking headers as owned objects for the caller to keep. Each header is placed
 * after the frame's first column pair, and its captions are copied from the main header's first
 * two sections. SectionIndex finds a section by address.
 */
#include "pc_clients/dorvane/presentation/frames/SnakingHeaders.h"

#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

std::vector<std::unique_ptr<Hdr>> BuildSnakingHeaders(ListFrame& frame, HdrCallback* callback,
                                                      const listgeom::ColumnPlan& plan)
{
    std::vector<std::unique_ptr<Hdr>> headers;
    Hdr& main = frame.GetHeader();
    const int w0 = frame.GetColumnWidths().at(0);
    const int w1 = frame.GetColumnWidths().at(1);
    // When usedColumns is 1 or less, no header is built.
    for (int k = 1; k < plan.usedColumns; ++k) {
        auto hdr = std::make_unique<Hdr>(frame.GetCanvas(), callback);
        hdr->SetTop(0);
        // Header k sits at w0 + w1 + pitch × (k − 1). With w0 60, w1 100 and pitch 161, header 1
        // starts at 160 (the gap pixel) and header 2 at 321.
        hdr->SetLeft(w0 + w1 + plan.columnPitch * (k - 1));
        hdr->SetHeight(listgeom::kHeaderHeight);
        hdr->SetSizable(false);
        hdr->SetClickable(false);
        // The first section gains one pixel to cover the gap. Only the last header's second
        // section gains one more.
        const int widths[] = {w0 + 1, w1 + (k == plan.usedColumns - 1 ? 1 : 0)};
        for (int column = 0; column < 2; ++column) {
            HdrSection* section = hdr->AddSection();
            section->SetText(main.GetSection(column)->GetText());
            section->SetMinWidth(widths[column]);
            section->SetWidth(widths[column]);
        }
        hdr->SetWidth(widths[0] + widths[1]);
        headers.push_back(std::move(hdr));
    }
    return headers;
}

int SectionIndex(Hdr& hdr, const HdrSection& section)
{
    for (int i = 0; i < hdr.GetSectionCount(); ++i) {
        // Sections are matched by identity, not by caption.
        if (hdr.GetSection(i) == &section) {
            return i;
        }
    }
    return -1;
}
