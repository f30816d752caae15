/*
 * Keeps a baseline per key and turns each set of readings into byte increments per key and day,
 * gathered with names and baselines in FPending until Committed clears them. Account compares each
 * reading with this run's last baseline or, once, with one kept from an earlier run; AdoptStored
 * makes that comparison late, against this run's first reading.
 */
#include "usage/usage_accountant.h"
#include "netconfig/counter_step.h"

#include <algorithm>

#include "netconfig/uplink_link_source.h"

namespace vx {

TUsageAccountant::TUsageAccountant(std::string bootId, const std::vector<TUsageBaseline>& stored)
    : FBootId(std::move(bootId)) {
    for (const TUsageBaseline& b : stored) FStored[b.Key] = b;
}

void TUsageAccountant::book(const std::string& key, int day, const TUsageBytes& delta) {
    FPending.Increments[{key, day}] += delta;
    // FPhysical reflects the key's latest reading, since Account updates it before booking.
    if (!FPhysical.contains(key)) return;
    FPending.Increments[{kUplinkUsageKey, day}] += delta;
    FPending.Names[kUplinkUsageKey] = kUplinkName;
}

void TUsageAccountant::Account(const std::vector<TUsageReading>& readings, int day, double seconds) {
    ++FReadings;
    for (const TUsageReading& r : readings) {
        FLastRead[r.Key] = FReadings;
        if (r.Physical) FPhysical.insert(r.Key);
        else FPhysical.erase(r.Key);
        const TUsageBaseline* last = nullptr;
        double since = 0;  // unknown for a baseline of an earlier run
        if (const auto it = FCurrent.find(r.Key); it != FCurrent.end()) {
            last = &it->second;
            since = seconds;
        } else if (const auto kept = FStored.find(r.Key); kept != FStored.end()) {
            // A baseline of an earlier run holds only within the same boot.
            if (r.CatchUp && !FBootId.empty() && kept->second.BootId == FBootId) last = &kept->second;
        }
        // No baseline or a changed index gives no step; the reading still becomes the new baseline
        // below, so the next reading counts from it.
        const auto step = last && last->Index == r.Index
                              ? CounterStep(last->Counters.Received, last->Counters.Sent, r.Counters.Received,
                                            r.Counters.Sent, since)
                              : std::nullopt;
        if (step) {
            const TUsageBytes delta{step->Received, step->Sent};
            if (delta.Total() > 0) book(r.Key, day, delta);
        }
        // A stored baseline serves only the first reading of its key; from then on FCurrent holds
        // the key.
        FStored.erase(r.Key);
        FCurrent[r.Key] = {r.Key, r.Index, FBootId, r.Counters};
        // try_emplace keeps only the run's first reading and its day, for AdoptStored.
        if (r.CatchUp) FFirst.try_emplace(r.Key, FCurrent[r.Key], day);
        else FNoCatchUp.insert(r.Key);
        FPending.Names[r.Key] = r.Name;
    }
    for (auto it = FLastRead.begin(); it != FLastRead.end();) {
        // Example: a key last read at reading 10 is forgotten when FReadings reaches 70.
        if (FReadings - it->second < kForgetAfterReadings) {
            ++it;
            continue;
        }
        const std::string& key = it->first;
        FCurrent.erase(key);
        FPhysical.erase(key);
        FFirst.erase(key);
        FNoCatchUp.erase(key);
        // The name stays while an increment of the key is still pending, so the next write can
        // name it.
        const bool booked = std::any_of(FPending.Increments.begin(), FPending.Increments.end(),
                                        [&key](const auto& i) { return i.first.first == key; });
        if (!booked) FPending.Names.erase(key);
        it = FLastRead.erase(it);
    }
    FPending.Baselines.clear();
    // Rebuilt whole each time, so forgotten keys drop out of the baselines.
    for (const auto& [key, baseline] : FCurrent) FPending.Baselines.push_back(baseline);
}

void TUsageAccountant::AdoptStored(const std::vector<TUsageBaseline>& stored) {
    for (const TUsageBaseline& b : stored) {
        if (FBootId.empty() || b.BootId != FBootId) continue;
        const auto first = FFirst.find(b.Key);
        if (first == FFirst.end()) {
            // Not yet read this run: kept for Account to use at its first reading.
            if (!FCurrent.contains(b.Key) && !FNoCatchUp.contains(b.Key)) FStored[b.Key] = b;
            continue;
        }
        const TUsageBaseline& f = first->second.first;
        // A changed index or counters below the stored ones book nothing, as in Account.
        if (f.Index != b.Index || f.Counters.Received < b.Counters.Received || f.Counters.Sent < b.Counters.Sent)
            continue;
        // Example: stored Received 1000 and a first reading of 1500 book 500 received on the first
        // reading's day.
        const TUsageBytes delta{f.Counters.Received - b.Counters.Received, f.Counters.Sent - b.Counters.Sent};
        if (delta.Total() > 0) book(b.Key, first->second.second, delta);
    }
}

void TUsageAccountant::Committed() {
    FPending.Increments.clear();
    FPending.Baselines.clear();
    // Names stay: the next batch may book traffic on any interface seen.
}

}  // namespace vx
