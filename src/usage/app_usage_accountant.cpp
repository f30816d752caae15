#include "usage/app_usage_accountant.h"

namespace vx {

TAppUsageAccountant::TAppUsageAccountant(const std::vector<TAppUsageBaseline>& stored) {
    for (const TAppUsageBaseline& b : stored) FLast[b.Key] = b;
}

void TAppUsageAccountant::Account(const std::string& instance, const std::vector<TAppUsageReading>& readings, int day) {
    std::map<std::string, TAppUsageBaseline> changed;
    for (const TAppUsageReading& r : readings) {
        TUsageBytes delta = r.Totals;
        const auto last = FLast.find(r.Key);
        if (last != FLast.end() && last->second.Instance == instance) {
            if (last->second.Totals == r.Totals) continue;
            // Totals of one instance only grow; where one did not, the
            // counter lost it (a cgroup folded under another owner), and
            // what it shows now is counted from there on.
            const TUsageBytes& before = last->second.Totals;
            delta.Received = r.Totals.Received >= before.Received ? r.Totals.Received - before.Received : 0;
            delta.Sent = r.Totals.Sent >= before.Sent ? r.Totals.Sent - before.Sent : 0;
        }
        TAppUsageBaseline now{r.Key, instance, r.Totals};
        FLast[r.Key] = now;
        changed[r.Key] = now;
        FPending.Names[r.Key] = r.Name;
        if (delta.Total() > 0) FPending.Increments[{r.Key, day}] += delta;
    }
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
