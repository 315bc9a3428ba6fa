/*
 * Reads and writes a list pane's column widths and sort settings in the application's key-value
 * store, under keys built from the prefixes and column names. ScaleColumnWidths fits a set of
 * widths to a given total.
 */
#include "pc_clients/dorvane/presentation/frames/ListSettings.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "pc_clients/common/utilities/AppKeyValStore.h"

ListSettings::ListSettings(std::string prefix, std::vector<std::string> columnNames, std::string widthPrefix)
    : prefix_(std::move(prefix)),
      columnNames_(std::move(columnNames)),
      widthPrefix_(widthPrefix.empty() ? prefix_ : std::move(widthPrefix))
{
}

std::string ListSettings::WidthKey(std::size_t column) const
{
    // at() throws for a column past the names.
    return widthPrefix_ + "HSWidth" + columnNames_.at(column);
}

std::vector<int> ListSettings::ReadWidths(const std::vector<int>& defaults) const
{
    AppKeyValStore store;
    std::vector<int> widths;
    for (std::size_t column = 0; column < columnNames_.size(); ++column) {
        std::int32_t value = 0;
        if (!store.GetLong(WidthKey(column), value)) {
            // One missing key returns all the defaults, so stored and default widths are never
            // mixed.
            return defaults;
        }
        widths.push_back(value);
    }
    return widths;
}

void ListSettings::WriteWidths(const std::vector<int>& widths) const
{
    AppKeyValStore store;
    // Writes only as many widths as there are both names and values.
    for (std::size_t column = 0; column < columnNames_.size() && column < widths.size(); ++column) {
        store.SetLong(WidthKey(column), widths[column]);
    }
}

void ListSettings::ReadSort(int& column, int& order) const { ReadSort(column, order, 0); }

void ListSettings::ReadSort(int& column, int& order, int defaultColumn) const
{
    AppKeyValStore store;
    std::int32_t value = 0;
    if (store.GetLong(SortIndexKey(), value)) {
        column = value;
    } else {
        column = defaultColumn;
        // A missing value is written back with its default, so both keys are stored after the
        // first read.
        store.SetLong(SortIndexKey(), column);
    }
    if (store.GetLong(SortOrderKey(), value)) {
        order = value;
    } else {
        order = kAscending;
        store.SetLong(SortOrderKey(), order);
    }
}

void ListSettings::WriteSort(int column, int order) const
{
    AppKeyValStore store;
    store.SetLong(SortIndexKey(), column);
    store.SetLong(SortOrderKey(), order);
}

std::vector<int> ScaleColumnWidths(const std::vector<int>& widths, const std::vector<int>& minimums, int total)
{
    // A minimum that is missing or below 1 counts as 1.
    auto floorOf = [&](std::size_t i) { return std::max(i < minimums.size() ? minimums[i] : 1, 1); };
    std::vector<int> scaled(widths.size());
    const long long sum = std::accumulate(widths.begin(), widths.end(), 0LL);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Each width scales by total over sum in 64-bit arithmetic, truncating, and a sum or total
        // of zero or less keeps it as is. Example: {100, 300} scaled to 200 with minimums {60}
        // gives 50, raised to 60, and 150. The result may sum above or below the total.
        const long long width =
            sum > 0 && total > 0 ? static_cast<long long>(widths[i]) * total / sum : static_cast<long long>(widths[i]);
        scaled[i] = static_cast<int>(std::max<long long>(width, floorOf(i)));
    }
    return scaled;
}
