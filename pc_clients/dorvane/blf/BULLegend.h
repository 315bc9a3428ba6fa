#pragma once
// The presence legend: for each user, in the server's fixed order, the system user name and the
// user's presence texts. Index k of the user at position i in a presence record selects the
// k-th text of the i-th user.
#include <cstdint>
#include <string>
#include <vector>

// One legend entry. A plain value.
struct BULUser {
    std::string systemUserName;
    std::vector<std::string> presences;  // index 0 first
};

// A whole legend; version 0 means empty. A plain value: copies are deep.
struct BULLegend {
    std::uint32_t version = 0;
    std::vector<BULUser> users;
};

// Where the presence decoder gets its legend: the process's cache, filled over RPC. Tests bring
// their own. Both operations may be called from the listener's and the decoder's threads.
class BLFUserLegendSource {
public:
    virtual ~BLFUserLegendSource() = default;
    // Fetches the legend from the server and caches it; false (cache empty) on failure.
    virtual bool GetFromServer() = 0;
    // A copy of the cached legend; false when none has been fetched since the last clearing.
    virtual bool GetUserLegend(BULLegend& out) = 0;
};
