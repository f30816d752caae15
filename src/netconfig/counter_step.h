#pragma once

// How far a link's byte counters moved between two readings: one rule for
// every reader. The second reading continues the first only when neither
// counter went back (a re-created link, a reloaded driver, a restarted
// host) and the step is one links could carry in the time (a reading gone
// wrong, or a hostile exporter's alternating huge counters, is no
// traffic). Otherwise nothing is counted and the second reading is the new
// baseline.

#include <cstdint>
#include <limits>
#include <optional>

namespace vx {

struct TCounterStep {
    std::uint64_t Received = 0, Sent = 0;
    bool operator==(const TCounterStep&) const = default;
};

// More than ten 400 Gbit/s links carry in a second is no traffic.
inline constexpr double kMostBytesPerSecond = 10 * 400e9 / 8;

// seconds: the time between the readings; 0 when unknown (no bound then).
std::optional<TCounterStep> CounterStep(std::uint64_t lastReceived, std::uint64_t lastSent, std::uint64_t received,
                                        std::uint64_t sent, double seconds);

// Totals that would pass 2^64 stay at the largest value.
constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace vx
