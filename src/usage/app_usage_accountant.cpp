#include "usage/app_usage_accountant.h"

#include "netconfig/counter_step.h"

#include <algorithm>

#include "usage/usage_day.h"

namespace vx {
namespace {
__extension__ using TWide = unsigned __int128;  // bytes times seconds
}  // namespace

TAppUsageAccountant::TAppUsageAccountant(const std::vector<TAppUsageBaseline>& stored) {
    for (const TAppUsageBaseline& b : stored) FLast[b.Key] = b;
}

void TAppUsageAccountant::book(const std::string& key, const TUsageBytes& delta, std::time_t from, std::time_t to) {
    const int last = LocalDayOf(to);
    if (from <= 0 || from >= to || LocalDayOf(from) == last) {
        FPending.Increments[{key, last}] += delta;
        return;
    }
    // Each day its share of the time between the readings; the last day
    // the rest, so the shares add up to the whole.
    const auto span = static_cast<TWide>(to - from);
    TUsageBytes left = delta;
    for (int day = LocalDayOf(from); day < last; day = AddDays(day, 1)) {
        const std::time_t end = LocalMidnight(AddDays(day, 1));
        const auto covered = static_cast<TWide>(std::max<std::time_t>(0, std::min(end, to) - from));
        const TUsageBytes share{static_cast<std::uint64_t>(delta.Received * covered / span),
                                static_cast<std::uint64_t>(delta.Sent * covered / span)};
        if (share.Total() > 0) FPending.Increments[{key, day}] += share;
        left.Received -= share.Received;
        left.Sent -= share.Sent;
        from = std::max(from, end);
    }
    if (left.Total() > 0) FPending.Increments[{key, last}] += left;
}

void TAppUsageAccountant::Account(const std::string& instance, const std::vector<TAppUsageReading>& readings,
                                  std::time_t readAt) {
    std::map<std::string, TAppUsageBaseline> changed;
    for (const TAppUsageReading& r : readings) {
        TUsageBytes delta = r.Totals;
        const auto last = FLast.find(r.Key);
        // Totals of an instance are spread from the last reading; a new
        // instance's whole totals go on the day they were read.
        std::time_t from = 0;
        if (last != FLast.end() && last->second.Instance == instance) {
            from = FLastAt;
            if (last->second.Totals == r.Totals) continue;
            // Totals of one instance only grow; where they did not (a cgroup
            // folded under another owner), the counter rule counts nothing
            // and what they show now is counted from there on.
            const TUsageBytes& before = last->second.Totals;
            const auto step = CounterStep(before.Received, before.Sent, r.Totals.Received, r.Totals.Sent,
                                          static_cast<double>(readAt - from));
            delta = step ? TUsageBytes{step->Received, step->Sent} : TUsageBytes{};
        }
        TAppUsageBaseline now{r.Key, instance, r.Totals};
        FLast[r.Key] = now;
        changed[r.Key] = now;
        FPending.Names[r.Key] = r.Name;
        if (delta.Total() > 0) book(r.Key, delta, from, readAt);
    }
    FLastAt = readAt;
    if (changed.empty()) return;
    // One baseline per application in a batch: the newest.
    for (TAppUsageBaseline& b : FPending.Baselines) {
        const auto newer = changed.find(b.Key);
        if (newer == changed.end()) continue;
        b = newer->second;
        changed.erase(newer);
    }
    for (auto& [key, b] : changed) FPending.Baselines.push_back(std::move(b));
}

}  // namespace vx
