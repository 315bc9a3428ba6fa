#pragma once
#include <memory>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class PkgOrb;

// One row of the parking-orbits pane: the orbit's number, the parked caller and, centred, how
// long the call has been parked, with white separators between the three cells. The parked time
// is refreshed alone every second. GUI thread only.
class PkgOrbsDispElem : public ListRow {
public:
    PkgOrbsDispElem(ListRowHost& host, int height);

    void UpdateTexts() override;
    // The parked time and the hint, from the orbit as it is now.
    void UpdateDuration();
    void SetWidths(int margin, const std::vector<int>& widths) override;

    const TextWriter& GetCell(int column) const { return *cells_.at(static_cast<std::size_t>(column)); }

protected:
    void PaintContent(QPainter& painter) const override;

private:
    const PkgOrb& orbit() const;
    void UpdateHint();

    std::vector<std::unique_ptr<TextWriter>> cells_;  // number, caller, time
};
