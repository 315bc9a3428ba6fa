#pragma once
#include <QPixmap>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class HistCall;
class THistCallDirImgVault;

// One row of the call-history pane: the call's direction picture, centred in the first column,
// then the other party's name, number, and the start time with the duration, with white
// separators between the four columns. GUI thread only.
class HistCallsDispElem : public ListRow {
public:
    HistCallsDispElem(ListRowHost& host, int height, const THistCallDirImgVault& vault);

    void UpdateTexts() override;
    void SetWidths(int margin, const std::vector<int>& widths) override;

    const TextWriter& GetCell(int column) const { return *cells_.at(static_cast<std::size_t>(column)); }
    const QPixmap& GetDirImage() const { return picture_; }
    QPoint GetDirImagePosition() const { return picturePosition_; }

protected:
    void PaintContent(QPainter& painter) const override;

private:
    const HistCall& call() const;
    // The direction's picture; an unknown direction is logged and shows the inbound one.
    QPixmap getDirImage(std::uint8_t direction) const;
    void placePicture();

    const THistCallDirImgVault& vault_;
    QPixmap picture_;
    QPoint picturePosition_;
    std::vector<std::unique_ptr<TextWriter>> cells_;  // name, number, time
};
