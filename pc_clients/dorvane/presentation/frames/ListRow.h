#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CommandParam;
class QPainter;
class StationCallApp;

// What a row asks of the frame that shows it. GUI thread only.
class ListRowHost {
public:
    // The pane's owner kind, handed to the phone commander with the row's element.
    virtual std::int8_t OwnerKind() const = 0;
    // The row's look changed: its rectangle is painted again.
    virtual void RepaintRow(const QRect& rect) = 0;
    // The font every cell of the pane draws with.
    virtual const QFont& RowFont() const = 0;

protected:
    ~ListRowHost() = default;
};

// One painted row of a list pane: the base of every pane's row class (PhoneExtsDispElem and the
// others). A row shows one model element, which it does not own, as a filled rectangle with the
// pane's cells and pictures and, while selected, the selection outline: the row's outermost two
// pixels on every side, each edge one straight line whatever the row's width. The frame
// paints it on its background (a row is not a widget) and hands it the user's actions; rows go
// to the frame's pool when the list is rebuilt and take another element from there.
//
// A pane's row class says what the row shows (UpdateTexts: cells, colour and hint from the
// element), where its cells go (SetWidths) and how they are drawn (PaintContent).
//
// The row owns its dial appearance, the second parameter of its Dial and Answer popup items; it
// withdraws it from the phone commander before deleting it, so the commander never holds it
// after the row is gone. GUI thread only.
class ListRow {
public:
    ListRow(ListRowHost& host, int height);
    virtual ~ListRow();
    ListRow(const ListRow&) = delete;
    ListRow& operator=(const ListRow&) = delete;

    // The element shown; not owned. Taking a new element also notes its command-parameter id,
    // the one thing the frame may compare after the model has deleted the element.
    CommandParam* GetElement() const { return element_; }
    std::uint32_t GetElementId() const { return elementId_; }
    void SetElement(CommandParam* element);

    // Sets the cells, colour and hint from the element and repaints. A pane may skip cells whose
    // text is unchanged; a pooled row is reset (ResetShownTexts) so that it sets every cell.
    virtual void UpdateTexts() = 0;
    // The row's inner margin a and its column widths: the pane places its cells from them.
    virtual void SetWidths(int margin, const std::vector<int>& widths);
    // Forgets the texts last shown, so that the next UpdateTexts sets every cell.
    virtual void ResetShownTexts() {}

    // The row's place in frame coordinates; its width is the sum of the column widths.
    void SetPosition(int top, int left);
    QRect GetRect() const { return {left_, top_, width_, height_}; }
    int GetMargin() const { return margin_; }
    const std::vector<int>& GetWidths() const { return widths_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    // Fill, the pane's content, then the outline when selected; the painter's origin is the
    // frame's, and the row draws at its own place, clipped to it.
    void Paint(QPainter& painter) const;

    // Selection through the phone commander, with the host's owner kind and the element's id.
    // Select does nothing when already selected, Deselect nothing when not.
    void Select();
    void Deselect();
    bool IsSelected() const { return selected_; }
    // Forgets the element and the selected flag without telling the commander: a pooled row
    // never reads the element it showed, which the model may already have deleted, and starts
    // unselected; the rebuild outlines again the row whose element the commander still holds.
    void Recycle();
    // Shows the row selected after its element went to the commander by another way (a drop).
    void ShowSelected();
    // Shows the row selected again after a rebuild, its element still the commander's, and tells
    // others as a click does; the commander is not asked again.
    void RestoreSelection();
    bool MatchesId(std::uint32_t id) const { return elementId_ == id && element_ != nullptr; }

    QColor GetColour() const { return colour_; }
    // Lines joined by "\n", each a label, ": " and a value; shown as plain text.
    const QString& GetHint() const { return hint_; }

    // The row's dial appearance: the own phone's appearance with an empty name, made on first use.
    StationCallApp& DialAppearance();
    bool HasDialAppearance() const { return dialAppearance_ != nullptr; }

protected:
    // The pane's cells and pictures, in row coordinates (the painter is translated and clipped).
    virtual void PaintContent(QPainter& painter) const = 0;
    // Select has just handed the element to the commander (a click, a popup or a double click), or
    // a rebuild kept the selection; a pane that tells others of its selection does it here.
    virtual void Selected() {}
    void SetColour(const QColor& colour) { colour_ = colour; }
    void SetHint(const QString& hint) { hint_ = hint; }
    void Repaint() { host_.RepaintRow(GetRect()); }
    const QFont& Font() const { return host_.RowFont(); }
    // The key text a fresh or reset row takes as shown: no element's key text is ".", so the next
    // UpdateTexts sets every cell. Made afresh, since assigning the literal in place draws a false
    // overlap warning from GCC's optimiser.
    static std::string NothingShown() { return "."; }

private:
    ListRowHost& host_;
    CommandParam* element_ = nullptr;
    std::uint32_t elementId_ = 0;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_;
    int margin_ = 1;
    std::vector<int> widths_;
    QColor colour_;
    QString hint_;
    bool selected_ = false;
    std::unique_ptr<StationCallApp> dialAppearance_;
};

// The hint line "label: value", the label a display-text key.
QString HintLine(const char* labelKey, const QString& value);
// Appends the line to the hint, with "\n" in front when the hint is not empty.
void AppendHintLine(QString& hint, const QString& line);
