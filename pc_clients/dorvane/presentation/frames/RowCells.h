#pragma once
#include <QString>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class QFont;
class QPainter;

// What the rows of the history, orbits, monitors and attendants panes share: text cells at top 4
// that shorten a long text with "...", white separators between the columns, and hints built of
// the parts whose text is not empty. GUI thread only.

constexpr int kCellTop = 4;

// One cell per alignment, placed later by the row's SetWidths.
std::vector<std::unique_ptr<TextWriter>> MakeCells(const QFont& font,
                                                   std::initializer_list<TextWriter::Alignment> alignments);

// Sets the cell's text only when it differs: measuring is the costly part of a rebuild, so a
// cell keeps its fitted text when the text is the same.
void SetCellText(TextWriter& cell, const std::string& text);

// Draws every cell with a black pen.
void DrawCells(QPainter& painter, const std::vector<std::unique_ptr<TextWriter>>& cells);

// White one-pixel lines at the right of every column but the last (x = w0, w0 + w1, ...), the
// full row height.
void DrawSeparators(QPainter& painter, const std::vector<int>& widths, int height);

// Appends "label: value" (the label a display-text key), after a line feed when the hint already
// has a line; nothing when the value is empty.
void AppendHintPart(QString& hint, const char* labelKey, const QString& value);
