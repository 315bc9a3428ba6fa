#pragma once
// The outside-lines pane: every line of the model as a key-shaped tile (grey idle, red in use,
// green ringing), sorted by name and filling the pane in columns, top to bottom and then left to
// right, with a vertical scroll bar when the tiles are taller than the pane. No header, selection,
// popup or drag: a click on a tile answers or seizes its line (LinesDispElem).
//
// A viewer of the lines model, never its owner: the tiles change only from the model's reports,
// and only while the frame is started. Every list change and resize remakes all tiles.
// GUI thread only.
#include <QScrollArea>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/LinesViewer.h"
#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"

class LinesDispElem;

class TLinesFrame : public QScrollArea, public LinesViewer {
public:
    // Space around and between tiles.
    static constexpr int kGap = 7;

    // Where the tiles go for n lines in a pane of this size.
    struct Grid {
        int columns = 1;
        int fullRows = 0;  // tiles in every column
        int extra = 0;     // the first `extra` columns hold one tile more
        bool scrolls = false;
    };
    static Grid computeGrid(int lines, int width, int height, int scrollBarWidth, int columnPitch, int rowPitch);
    // The place (left, top) of the tile at index i of the sorted lines.
    static QPoint tilePlace(const Grid& grid, int index, int columnPitch, int rowPitch);

    explicit TLinesFrame(QWidget* owner);
    ~TLinesFrame() override;

    void Start();
    void Stop();

    void LinesChanged(const std::vector<OutsideLine*>& lines) override;
    void LineChanged(OutsideLine* line) override;

    // What the pane shows, for its owner's tests: the tiles in display order.
    const std::vector<LinesDispElem*>& Tiles() const { return tiles_; }
    const TLineStateImgVault& Vault() const { return lineStateImgVault_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();
    void relayout();
    void clearTiles();
    void layout();

    TLineStateImgVault lineStateImgVault_;
    std::vector<OutsideLine*> lines_;
    std::vector<LinesDispElem*> tiles_;  // children of the background
    bool started_ = false;
    bool relayingOut_ = false;
    QWidget* background_ = nullptr;
    const int rowPitch_;
    const int columnPitch_;
};
