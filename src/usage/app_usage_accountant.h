#pragma once

// Turns the per-application counter's totals into booked traffic per
// application and day. The counter counts from its own start (its
// instance): a reading of the instance last booked adds the difference; a
// reading of another instance adds its totals whole, since they were
// counted after anything booked before. Readings may be skipped: the
// counter keeps its totals, so the next reading books what was missed,
// spread over the days between the two readings by the time each covers
// (a quiet spell across midnight books yesterday's share on yesterday).

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "usage/usage_records.h"

namespace vx {

class TAppUsageAccountant {
public:
    // stored: the baselines the history kept (of an earlier run too).
    explicit TAppUsageAccountant(const std::vector<TAppUsageBaseline>& stored);

    // readAt: when the counter was read (not when its answer arrived).
    void Account(const std::string& instance, const std::vector<TAppUsageReading>& readings, std::time_t readAt);
    const TAppUsageBatch& Pending() const { return FPending; }
    // The pending batch is on disk.
    void Committed() { FPending = {}; }

private:
    void book(const std::string& key, const TUsageBytes& delta, std::time_t from, std::time_t to);

    std::map<std::string, TAppUsageBaseline> FLast;  // by key
    std::time_t FLastAt = 0;                         // the last reading's time; 0: none this run
    TAppUsageBatch FPending;
};

}  // namespace vx
