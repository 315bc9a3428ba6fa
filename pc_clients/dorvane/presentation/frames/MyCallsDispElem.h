#pragma once
#include <QPixmap>
#include <array>
#include <optional>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/frames/MyCallsStateImage.h"
#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class MyCall;

// One row of the my-calls pane: the call's state picture centred in the first column, then the
// caller, the line or appearance, and the running time, with white separators between the
// columns. A held call's picture blinks and a recorded call's alternates with the recording
// picture, both every half second (Blink, driven by the pane); the duration is refreshed every
// second (UpdateDuration). GUI thread only.
class MyCallsDispElem : public ListRow {
public:
    static constexpr int kCellIndent = 5;
    // The duration cell also keeps clear of the row's right edge.
    static constexpr int kDurationRightGap = 2;
    static constexpr int kSeparatorWidth = 1;
    // The row ends this much before the sections do.
    static constexpr int kRowShortfall = 2;

    MyCallsDispElem(ListRowHost& host, int height, const TCallStateImgVault& vault);

    MyCall& GetCall() const;

    // The state picture and its effect, the caller and appearance cells, then the duration.
    void UpdateTexts() override;
    // The duration cell and the hint, then a repaint.
    void UpdateDuration();
    void UpdateHint();
    // One half-second step: a blinking picture shows or hides, an alternating one switches.
    void Blink();
    void SetWidths(int margin, const std::vector<int>& widths) override;

    const TextWriter& GetCallerCell() const { return callerCell_; }
    const TextWriter& GetAppearanceCell() const { return appearanceCell_; }
    const TextWriter& GetDurationCell() const { return durationCell_; }
    const MyCallsStateImage& GetStateImage() const { return stateImage_; }
    // The picture drawn in this blink phase, or nothing (none for the state, or blinked off).
    std::optional<TCallStateImgVault::ImageID> GetShownPicture() const;
    QPoint GetPicturePosition() const;
    // The x of the three column separators, in row coordinates.
    const std::array<int, 3>& GetSeparators() const { return separators_; }

protected:
    void PaintContent(QPainter& painter) const override;

private:
    const QPixmap& currentPicture() const { return showingSecond_ ? picture2_ : picture1_; }

    const TCallStateImgVault& vault_;
    MyCallsStateImage stateImage_;
    QPixmap picture1_;
    QPixmap picture2_;
    bool showingSecond_ = false;
    bool visible_ = true;
    TextWriter callerCell_;
    TextWriter appearanceCell_;
    TextWriter durationCell_;
    std::array<int, 3> separators_{};
    int firstColumnWidth_ = 0;
};
