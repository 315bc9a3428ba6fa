#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "pc_clients/dorvane/blf/BLFQueryEnvironment.h"
#include "pc_clients/dorvane/blf/BULLegend.h"

// What the busy-lamp client takes from its surroundings. The defaults are the real ones; tests
// shorten the times and bring their own clock, timers, address lookup and legend.
struct BLFNCListenerOptions {
    // The stale sweep runs this often.
    long sweepPeriodMs = 20000;
    // A node or call that the server has not refreshed for longer is reset by the sweep.
    std::int64_t staleSeconds = 200;
    // An ended call is kept this long after its last record, then forgotten.
    std::int64_t endedCallKeptSeconds = 60;
    // Makes the clock, the own-address lookup and the timers: once for the client, once for its
    // query sender. Null: MakeBLFClientEnvironment.
    std::function<std::unique_ptr<BLFQueryEnvironment>()> makeEnvironment;
    // The presence legend. Null: the process's legend, fetched over RPC.
    std::shared_ptr<BLFUserLegendSource> legend;
};
