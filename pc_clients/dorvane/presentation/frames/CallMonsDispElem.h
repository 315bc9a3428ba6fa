#pragma once
#include <memory>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class CallMon;

// One row of the call-monitors pane: the monitor's name and, centred, the number of calls
// waiting there, with a white separator between them. GUI thread only.
class CallMonsDispElem : public ListRow {
public:
    CallMonsDispElem(ListRowHost& host, int height);

    void UpdateTexts() override;
    // The waiting count and the hint, from the monitor as it is now.
    void UpdateCount();
    void SetWidths(int margin, const std::vector<int>& widths) override;

    const TextWriter& GetCell(int column) const { return *cells_.at(static_cast<std::size_t>(column)); }

protected:
    void PaintContent(QPainter& painter) const override;

private:
    const CallMon& monitor() const;

    std::vector<std::unique_ptr<TextWriter>> cells_;  // name, waiting count
};
