#pragma once
#include <memory>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class AutoAtt;

// One row of the auto-attendants pane: the attendant's number and name, with a white separator
// between them. GUI thread only.
class AutoAttsDispElem : public ListRow {
public:
    AutoAttsDispElem(ListRowHost& host, int height);

    void UpdateTexts() override;
    void SetWidths(int margin, const std::vector<int>& widths) override;

    const TextWriter& GetCell(int column) const { return *cells_.at(static_cast<std::size_t>(column)); }

protected:
    void PaintContent(QPainter& painter) const override;

private:
    const AutoAtt& attendant() const;

    std::vector<std::unique_ptr<TextWriter>> cells_;  // number, name
};
