#pragma once

// What one user is told of everybody else's traffic: in coarse steps, and
// new at most every few seconds, so that another user's single transfers
// cannot be read from its changes.

#include <sys/types.h>

#include <chrono>
#include <map>

#include "appnet/traffic_rows.h"

namespace vx {

class TOthersTotal {
public:
    static constexpr std::uint64_t kStepBytes = 1u << 20;
    static constexpr std::uint64_t kStepPackets = 1024;
    static constexpr std::chrono::seconds kEvery{10};
    using TTime = std::chrono::steady_clock::time_point;

    // The total shown to `asker` at `now`, `exact` being the true one.
    TTrafficTotals Shown(uid_t asker, const TTrafficTotals& exact, TTime now);

private:
    struct TShown {
        TTime At;
        TTrafficTotals Totals;
    };
    std::map<uid_t, TShown> FShown;
};

}  // namespace vx
