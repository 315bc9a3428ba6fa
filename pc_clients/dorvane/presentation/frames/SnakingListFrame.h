#pragma once
#include <memory>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

// A two-column pane that snakes its rows through as many columns as the frame's width allows (the
// extensions and favourites panes). Each further column has a header of its own that repeats the
// main header's captions, greyed, neither sizable nor clickable; each also covers the one-pixel
// gap before its column, and the last one's second section is one pixel wider, to the end of the
// last column. Only the main header sorts and resizes. GUI thread only.
class SnakingListFrame : public ListFrame {
public:
    void PaintSection(Hdr& hdr, HdrSection& section, QPainter& painter, QRect rect) override;

    // The column width C: both sections and the one-pixel gap.
    int GetColumnPitch() const;
    const std::vector<std::unique_ptr<Hdr>>& GetExtraHeaders() const { return extraHdrs_; }

protected:
    SnakingListFrame(QWidget* owner, ListFrameSetup setup);

    listgeom::ColumnPlan planColumns(int count) const override;
    int headerWidth() const override;
    void buildExtraHeaders(const listgeom::ColumnPlan& plan) override;
    void dropExtraHeaders() override;

private:
    std::vector<std::unique_ptr<Hdr>> extraHdrs_;
};
