#pragma once
// The main window's client area between the toolbar and the status bar: the my-calls group over
// the outside-lines group on the left, the switchboard group on the right, with a splitter between
// the two columns and one between the two left groups. It keeps the pane sizes in config.ini
// ("MyCallsHeight", "MyCallsWidth", "HasOutsideLines") and hides the outside-lines group when the
// station has no outside lines.
//
// The my-calls pane's size is the one chosen, by a drag of a splitter or by the settings, kept while
// the window is too small for it (SplitterPaneSize): the switchboard and the outside-lines group
// always keep room of their own, whatever screen the sizes were saved on, and a window made small
// and large again gives the pane its size back. The settings keep the chosen size. GUI thread.
#include <QWidget>

class QFrame;
class QLabel;
class QSplitter;
class SplitterPaneSize;
class TBorderFrame;

class MainFormLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kHasOutsideLinesKey = "HasOutsideLines";
    static constexpr const char* kMyCallsHeightKey = "MyCallsHeight";
    static constexpr const char* kMyCallsWidthKey = "MyCallsWidth";

    static constexpr int kGroupOffset = 8;
    static constexpr int kSplitterThickness = 8;
    // What a stored size always leaves to the neighbours, and the least it gives the pane.
    static constexpr int kMinSwitchboardWidth = 240;
    static constexpr int kMinOutsideLinesHeight = 90;
    static constexpr int kMinMyCallsWidth = 160;
    static constexpr int kMinMyCallsHeight = 90;

    // The switchboard is the caller's page control (or any frame), placed in its group.
    explicit MainFormLayout(QWidget* owner, QWidget* switchboard);

    TBorderFrame* MyCallsBorder() const { return frameMyCallsBorder_; }
    TBorderFrame* LinesBorder() const { return frameLinesBorder_; }
    QWidget* OutsideLinesGroup() const;
    bool OutsideLinesShown() const { return outsideLinesShown_; }

    // Shows the outside-lines group and its splitter, my calls aligned to the top; or hides them
    // and lets my calls fill the height.
    void ShowOutsideLines(bool shown);

    // Reads the three keys (absent or unreadable ones leave the design sizes) and applies them;
    // never throws.
    void LoadSettings(bool hasOutsideLines);
    // Writes the my-calls pane's chosen size and the flag; never throws.
    void SaveSettings(bool hasOutsideLines) const;

    // Chooses the pane's sizes; they show as far as the window has room.
    void SetMyCallsWidth(int width);
    void SetMyCallsHeight(int height);

protected:
    // Show the chosen sizes as far as the layout has room, from the moment the panes first show.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitMyCalls();
    QFrame* makeGroup(const char* name, const char* caption, const char* captionName, QWidget* content, int contentLeft,
                      int contentRight);

    QSplitter* splitterMyCallsAndSwbd_;
    QSplitter* splitterMyCallsAndOutsideLines_;
    QFrame* lgMyCalls_;
    QFrame* lgOutsideLines_;
    QFrame* lgSwitchboard_;
    TBorderFrame* frameMyCallsBorder_;
    TBorderFrame* frameLinesBorder_;
    SplitterPaneSize* myCallsWidth_;
    SplitterPaneSize* myCallsHeight_;
    bool outsideLinesShown_ = false;
};
