#pragma once
#include <QPointer>
#include <QWidget>

// Frames one pane with a two-line border in the pane-border colour: the pane sits 2 pixels inside
// on every side and keeps that margin when the frame is resized. The main window holds two, for
// the my-calls pane and the outside-lines pane. White, double-buffered (as every Qt widget).
// GUI thread only.
class TBorderFrame : public QWidget {
public:
    static constexpr int kMargin = 2;

    explicit TBorderFrame(QWidget* owner = nullptr);

    // Makes the frame the pane's parent and places it inside the border; null is ignored.
    void SetContent(QWidget* frame);
    // Forgets the pane and stops drawing the border. The pane stays where it is, a child of this
    // frame: its owner deletes it.
    void ClearContent();
    bool HasContent() const { return hasContent_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeContent();

    bool hasContent_ = false;
    QPointer<QWidget> content_;
};
