#pragma once
#include <string>
#include <vector>

// A list pane's settings in config.ini, every key beginning with the pane's plural name (the
// prefix, "PhoneExts"): one width per column (prefix, "HSWidth" and the column's name), the sort
// column ("HSSortIdx", default 0) and the sort order ("HSSortOrder", 1 ascending by default, 2
// descending), all long values. GUI thread (the store itself has its own lock).
class ListSettings {
public:
    static constexpr int kAscending = 1;
    static constexpr int kDescending = 2;

    // columnNames: the name of each column's width key, in column order. widthPrefix: the width
    // keys' prefix where a pane shares another pane's widths; empty: the pane's own prefix.
    ListSettings(std::string prefix, std::vector<std::string> columnNames, std::string widthPrefix = {});

    std::string WidthKey(std::size_t column) const;
    std::string SortIndexKey() const { return prefix_ + "HSSortIdx"; }
    std::string SortOrderKey() const { return prefix_ + "HSSortOrder"; }

    // The stored widths when every width key is there, else the defaults for all columns.
    std::vector<int> ReadWidths(const std::vector<int>& defaults) const;
    void WriteWidths(const std::vector<int>& widths) const;

    // The stored sort column and order; a missing key is written with its default.
    void ReadSort(int& column, int& order) const;
    // The same with another default sort column than 0.
    void ReadSort(int& column, int& order, int defaultColumn) const;
    void WriteSort(int column, int order) const;

private:
    std::string prefix_;
    std::vector<std::string> columnNames_;
    std::string widthPrefix_;
};

// The widths scaled from their sum to a new total, each kept at or above its minimum: a sum of
// zero or less, or a total of zero or less, leaves the widths as they were (raised to their
// minimums). Never divides by zero and never gives a width below 1.
std::vector<int> ScaleColumnWidths(const std::vector<int>& widths, const std::vector<int>& minimums, int total);
