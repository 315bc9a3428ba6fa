/*
 * Both orderings share one loop that maps each byte through a converter and compares the mapped
 * values as ints, so case folding and plain byte order differ only in the lambda handed in.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/NameOrder.h"

#include <algorithm>

namespace {

template <typename Convert>
int CompareConverted(const std::string& a, const std::string& b, Convert convert)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int left = convert(static_cast<unsigned char>(a[i]));
        const int right = convert(static_cast<unsigned char>(b[i]));
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    // On a common prefix the shorter text comes first: "ab" against "abc" gives -1, and two empty
    // texts give 0.
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    // Only ASCII letters change case, whatever the locale says of other bytes.
    return CompareConverted(a, b, [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : int(c); });
}

int CompareBytes(const std::string& a, const std::string& b)
{
    return CompareConverted(a, b, [](unsigned char c) { return int(c); });
}
