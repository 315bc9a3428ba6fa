#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

// A one-column list pane whose column widths are fitted to the client width rather than read
// back as stored: the history shares the whole width among its columns, the orbits, monitors and
// attendants end their header with a filler. The stored widths are loaded once, at Start; a resize
// starts from them again only when they add up exactly to the client width, else from the widths
// the sections have now (so a narrow window may shrink the columns for good).
//
// It works through the machinery's own width handling: the fitted widths are written to the width
// keys, which the machinery then reads and applies. Columns after the stored ones (the filler)
// have no stored width of their own to load. GUI thread only.
class FittedListFrame : public ListFrame {
public:
    // Loads the stored widths (the defaults for all when any is missing), fits and applies them,
    // and starts serving the model.
    void Start();

    // A dragged edge: the machinery's resize against the right neighbour, then the fit. The last
    // section's edge gives nothing: the widths it had are applied again.
    void SectionResized(Hdr& hdr, HdrSection& section) override;

protected:
    // storedColumns: how many leading columns have stored widths; rowColumns: how many leading
    // columns the rows cover.
    FittedListFrame(QWidget* owner, ListFrameSetup setup, std::size_t storedColumns, std::size_t rowColumns);

    // The width of every section for the client width, from the loaded or current widths (as
    // many as there are sections).
    virtual std::vector<int> fitWidths(const std::vector<int>& widths, int clientWidth) const = 0;

    // The rows span only the columns they cover.
    listgeom::ColumnPlan planColumns(int count) const override;
    void resizeEvent(QResizeEvent* event) override;

    std::size_t rowColumns() const { return rowColumns_; }

private:
    void applyFitted(const std::vector<int>& widths);

    ListSettings storedWidths_;
    std::vector<int> defaults_;
    std::vector<int> loaded_;
    std::size_t rowColumns_;
};

// The leading widths that a row of a fitted pane covers.
std::vector<int> RowWidths(const std::vector<int>& widths, std::size_t rowColumns);

// The machinery reads a pane's sort column when it is made, defaulting it to 0; a pane whose
// default is another column writes it first, when the key is absent.
void WriteDefaultSortColumn(const char* settingsPrefix, int column);
