#pragma once

// Turns the per-application counter's totals into booked traffic per
// application and day. The counter counts from its own start (its
// instance): a reading of the instance last booked adds the difference; a
// reading of another instance adds its totals whole, since they were
// counted after anything booked before. Readings may be skipped: the
// counter keeps its totals, so the next reading books what was missed.

#include <map>
#include <string>
#include <vector>

#include "usage/usage_records.h"

namespace vx {

class TAppUsageAccountant {
public:
    // stored: the baselines the history kept (of an earlier run too).
    explicit TAppUsageAccountant(const std::vector<TAppUsageBaseline>& stored);

    void Account(const std::string& instance, const std::vector<TAppUsageReading>& readings, int day);
    const TAppUsageBatch& Pending() const { return FPending; }
    // The pending batch is on disk.
    void Committed() { FPending = {}; }

private:
    std::map<std::string, TAppUsageBaseline> FLast;  // by key
    TAppUsageBatch FPending;
};

}  // namespace vx
