#pragma once
// The size chosen for the first pane of a two-pane splitter, by the user's drag of the handle or by
// the settings, kept apart from the size the pane shows. A window too small for it shows as much
// of it as leaves the second pane its room; the chosen size stays, so a window made large again
// gives it back, and it is what the settings keep. Sizes are of a widget inside the first pane (its
// content), along the splitter's orientation. GUI thread.
#include <QObject>
#include <optional>

class QSplitter;
class QWidget;

class SplitterPaneSize : public QObject {
public:
    // splitter and content outlive this; designFirst is the first pane's own size until one is
    // chosen; the least the content takes and the room the second pane keeps bound what shows.
    SplitterPaneSize(QSplitter& splitter, const QWidget& content, int designFirst, int minContent, int minSecond);

    // Chooses the content's size (at least its least) and shows it as far as there is room.
    void Choose(int contentSize);
    // The chosen size of the content, or the design's while none is chosen.
    int Chosen() const;
    // Shows the chosen size as far as the splitter has room; after a resize, and once the content
    // shows (before, it has no size to go by).
    void Fit();

private:
    // What the first pane adds around the content, as laid out now.
    int chrome() const;
    int contentSize() const;

    QSplitter& splitter_;
    const QWidget& content_;
    int designFirst_;
    int minContent_;
    int minSecond_;
    std::optional<int> chosen_;
};
