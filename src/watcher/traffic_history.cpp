/*
 * Stores each tick's measurement in compact columns and computes the plotted value on demand.
 * Absolute tick numbers (FFirstTick plus an index) tie the columns to two side tables: unit
 * epochs, which record the units points were plotted in and the factors applied after them, and
 * run starts, which record ticks that follow a gap. Append and DropFirst keep both tables in step
 * as entries are added at the end and removed from the front.
 */
#include "watcher/traffic_history.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "netconfig/counter_track.h"

namespace vx {
namespace {
constexpr double kMsPerDay = 86400000.0;
}  // namespace

// For example, 2048 bytes per second gives 2.0 for units 0 and 16.384 for units 1.
double TTrafficHistory::PlotValue(int units, double bytesPerSecond) {
    if (units == 0) return bytesPerSecond / 1024;
    if (units == 1) return bytesPerSecond * 8 / 1000;
    return bytesPerSecond;
}

bool TTrafficHistory::TTimeCodec::encode(TDateTime value, Narrow& narrow, bool first) {
    // Times outside 0 to 4e6 days, or not finite, are refused.
    if (!std::isfinite(value) || value < 0 || value > 4e6) return false;
    const double day = std::floor(value);
    if (first) baseDay = day;
    // Milliseconds since midnight of the first entry's day. An int32 covers about 24.8 days either
    // side of that midnight, and the check below refuses anything further out.
    const double ms = std::round((value - day) * kMsPerDay) + (day - baseDay) * kMsPerDay;
    if (ms < std::numeric_limits<Narrow>::min() || ms > std::numeric_limits<Narrow>::max()) return false;
    narrow = static_cast<Narrow>(ms);
    // True only if decoding gives back exactly the same double, so a time that is not on a whole
    // millisecond is refused.
    return decode(narrow) == value;
}

// The day and the time of day added as the clock's own encoding adds them.
TDateTime TTrafficHistory::TTimeCodec::decode(Narrow narrow) const {
    constexpr std::int64_t kDay = 86400000;
    // Integer division rounds toward zero. For example, -1 gives 0 days and -1 ms, which the fix
    // below turns into day -1 at 86399999 ms.
    std::int64_t days = narrow / kDay, ms = narrow % kDay;
    if (ms < 0) {
        ms += kDay;
        --days;
    }
    return (baseDay + static_cast<double>(days)) + static_cast<double>(ms) / kMsPerDay;
}

// One epoch from tick 0 in units 0, so that plotted() always finds an epoch.
TTrafficHistory::TTrafficHistory() { FEpochs.push_back({0, 0, {}}); }

void TTrafficHistory::Append(TDateTime time, std::uint32_t elapsedMs, std::uint64_t received, std::uint64_t sent,
                             int units) {
    // The new entry's absolute tick.
    const std::uint64_t tick = FFirstTick + FTime.size();
    if (units != FEpochs.back().units) {
        // While the only epoch has no entries yet, its units are simply replaced; otherwise a new
        // epoch starts at this entry.
        if (FEpochs.back().firstTick == tick && FEpochs.size() == 1)
            FEpochs.back().units = units;
        else
            FEpochs.push_back({tick, units, {}});
    }
    // A gap before the first entry is dropped, since there is nothing before it to join.
    if (FGapPending && FTime.size() > 0) FRunStarts.push_back(tick);
    FGapPending = false;
    FTime.push_back(time);
    FElapsed.push_back(elapsedMs);
    FReceived.push_back(received);
    FSent.push_back(sent);
}

void TTrafficHistory::DropFirst() {
    if (FTime.size() == 0) return;
    FTime.pop_front();
    FElapsed.pop_front();
    FReceived.pop_front();
    FSent.pop_front();
    ++FFirstTick;
    // An epoch whose points are all gone matters no more.
    while (FEpochs.size() > 1 && FEpochs[1].firstTick <= FFirstTick) FEpochs.erase(FEpochs.begin());
    while (!FRunStarts.empty() && FRunStarts.front() <= FFirstTick) FRunStarts.erase(FRunStarts.begin());
}

bool TTrafficHistory::StartsRun(int i) const {
    const std::uint64_t tick = FFirstTick + static_cast<std::uint64_t>(i);
    // binary_search relies on FRunStarts being ascending, which holds because ticks only grow.
    return std::binary_search(FRunStarts.begin(), FRunStarts.end(), tick);
}

void TTrafficHistory::ConvertUnits(int units, double factor) {
    const std::uint64_t tick = FFirstTick + FTime.size();
    if (FTime.size() == 0) {
        FEpochs.assign(1, {tick, units, {}});
        return;
    }
    // Conversions made with no Append in between share one epoch, and their factors pile up in
    // order.
    if (FEpochs.back().firstTick != tick) FEpochs.push_back({tick, units, {}});
    FEpochs.back().units = units;
    FEpochs.back().factorsBefore.push_back(factor);
}

double TTrafficHistory::plotted(int i, std::uint64_t octets) const {
    const std::uint64_t tick = FFirstTick + static_cast<std::uint64_t>(i);
    std::size_t epoch = FEpochs.size() - 1;
    while (epoch > 0 && FEpochs[epoch].firstTick > tick) --epoch;
    double value = PlotValue(FEpochs[epoch].units, RateOf(octets, FElapsed[static_cast<std::size_t>(i)]));
    // Every factor recorded after the point's epoch scales it. For example, 2.0 in kilobytes per
    // second converted by 8.192 becomes 16.384 kilobits per second.
    for (std::size_t later = epoch + 1; later < FEpochs.size(); ++later)
        for (const double factor : FEpochs[later].factorsBefore) value *= factor;
    return value;
}

bool TTrafficHistory::Compact() const {
    return !FTime.isWide() && !FElapsed.isWide() && !FReceived.isWide() && !FSent.isWide();
}

}  // namespace vx
