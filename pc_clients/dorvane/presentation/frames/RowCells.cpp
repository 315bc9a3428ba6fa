/*
 * Helpers shared by multi-column rows. Cells are created unplaced, and a text is set only when it
 * changes. Every cell is drawn with one black pen. A line marks each column boundary except after
 * the last column. Hint lines are added only for values that are not empty.
 */
#include "pc_clients/dorvane/presentation/frames/RowCells.h"

#include <QPainter>
#include <QPen>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

std::vector<std::unique_ptr<TextWriter>> MakeCells(const QFont& font,
                                                   std::initializer_list<TextWriter::Alignment> alignments)
{
    std::vector<std::unique_ptr<TextWriter>> cells;
    for (const TextWriter::Alignment alignment : alignments) {
        // Top is kCellTop, and left and width are 0 until the row's SetWidths places the cell.
        cells.push_back(std::make_unique<TextWriter>(font, kCellTop, 0, 0, true, alignment, 0));
    }
    return cells;
}

void SetCellText(TextWriter& cell, const std::string& text)
{
    const QString value = QString::fromStdString(text);
    if (value != cell.GetText()) {
        cell.SetText(value);
    }
}

void DrawCells(QPainter& painter, const std::vector<std::unique_ptr<TextWriter>>& cells)
{
    // The pen is set once for all cells; neither function here restores it.
    painter.setPen(Qt::black);
    for (const auto& cell : cells) {
        cell->Draw(painter);
    }
}

void DrawSeparators(QPainter& painter, const std::vector<int>& widths, int height)
{
    painter.setPen(QPen(look::GridLine(), 1, Qt::SolidLine));
    int x = 0;
    // Using column + 1 < size avoids unsigned wrap when widths is empty. Widths {50, 80, 40} give
    // lines at x 50 and 130.
    for (std::size_t column = 0; column + 1 < widths.size(); ++column) {
        x += widths[column];
        painter.drawLine(x, 0, x, height);
    }
}

void AppendHintPart(QString& hint, const char* labelKey, const QString& value)
{
    if (!value.isEmpty()) {
        AppendHintLine(hint, HintLine(labelKey, value));
    }
}
