#pragma once
// One tile of the lines pane: a key-shaped picture of the line's state with the line's name on
// it. The left button held on a line that can be answered or seized shows the key pressed; a
// click answers the ringing line or seizes the idle one at once, without the phone commander.
//
// GUI thread only; a click blocks it while the line's phone command runs.
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "pc_clients/dorvane/presentation/gui/ImgVaults.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class OutsideLine;

class LinesDispElem : public QWidget {
public:
    // The tile is made at (left, top) in the parent, exactly as large as a vault picture.
    LinesDispElem(QWidget* parent, OutsideLine& line, const TLineStateImgVault& vault, int top, int left);

    // The label from the line's name, then the picture.
    void UpdateTexts();
    // The picture and hint from the line's state.
    void UpdateImage();
    bool ShowsLine(const OutsideLine* line) const { return line == &line_; }
    bool IsPressed() const { return pressed_; }
    const QString& GetHint() const { return hint_; }
    const QString& GetLabel() const { return label_.GetText(); }

    // The picture a line in this display state shows, pressed or not; a state other than idle, in
    // use and ringing logs its Error line and gives the idle key.
    static TLineStateImgVault::ImageID getPresentationStateImage(int displayState, bool pressed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateHint();

    OutsideLine& line_;
    const TLineStateImgVault& vault_;
    QPixmap picture_;
    TextWriter label_;
    QString hint_;
    bool pressed_ = false;
};
