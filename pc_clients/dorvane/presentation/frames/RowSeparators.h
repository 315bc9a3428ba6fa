#pragma once
#include <vector>

class QPainter;

// Where the columns of a row of several text cells begin and how wide they are.
class ColumnEdges {
public:
    explicit ColumnEdges(const std::vector<int>& widths) : widths_(widths) {}
    // The left of the column: the sum of the widths before it.
    int Left(std::size_t column) const;
    // The column's width; 0 for a column the row does not have.
    int Width(std::size_t column) const { return column < widths_.size() ? widths_[column] : 0; }

private:
    const std::vector<int>& widths_;
};

// The white one-pixel lines between the cells of a row of several text columns: at the left of
// every column but the first, from the top of the row to its height.
void PaintSeparators(QPainter& painter, const std::vector<int>& widths, int height);
