// The one rule for how far a link's counters moved between two readings.
#include <gtest/gtest.h>

#include "netconfig/counter_step.h"
#include "netconfig/uplink_total.h"

namespace vx {
namespace {

TEST(CounterStepTest, WhatTwoReadingsCount) {
    constexpr std::uint64_t kMax = UINT64_MAX;
    const std::uint64_t secondOfMost = static_cast<std::uint64_t>(kMostBytesPerSecond);
    struct Case {
        const char* what;
        std::uint64_t lastIn, lastOut, in, out;
        double seconds;
        std::optional<TCounterStep> step;
    } cases[] = {
        {"growth", 1000, 500, 4000, 700, 1.0, TCounterStep{3000, 200}},
        {"no change", 1000, 500, 1000, 500, 1.0, TCounterStep{0, 0}},
        {"received went back: a new baseline", 1000, 500, 10, 600, 1.0, std::nullopt},
        {"sent went back: a new baseline", 1000, 500, 2000, 499, 1.0, std::nullopt},
        {"a wrap of 64 bits is a step back too", kMax - 10, 0, 5, 0, 1.0, std::nullopt},
        {"as much as links carry", 0, 0, secondOfMost, secondOfMost, 1.0, TCounterStep{secondOfMost, secondOfMost}},
        {"more than links carry in the time", 1000, 0, 9300000000000000000u, 0, 60.0, std::nullopt},
        {"more in half a second", 0, 0, secondOfMost, 0, 0.5, std::nullopt},
        {"a long time carries more", 0, 0, 600 * secondOfMost / 2, 0, 600.0, TCounterStep{600 * secondOfMost / 2, 0}},
        {"time unknown: no bound", 0, 0, kMax, kMax, 0.0, TCounterStep{kMax, kMax}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CounterStep(c.lastIn, c.lastOut, c.in, c.out, c.seconds), c.step);
    }
    EXPECT_EQ(SaturatingAdd(kMax - 1, 5), kMax);
    EXPECT_EQ(SaturatingAdd(1, 2), 3u);
}

// Counters alternating between a small and a huge value (a hostile
// exporter) add nothing to the uplink total, which never passes 2^64.
TEST(CounterStepTest, TheUplinkTotalNeverWrapsNorTakesImplausibleSteps) {
    TUplinkTotal total;
    total.Update({{1, UINT64_MAX - 5, 0}});
    total.Update({{1, UINT64_MAX, 0}});
    EXPECT_EQ(total.Received(), UINT64_MAX);
    total.Update({{2, 10, 10}});
    total.Update({{2, 20, 20}});
    EXPECT_EQ(total.Received(), UINT64_MAX);  // stays at the largest, never wraps
    EXPECT_EQ(total.Sent(), 10u);  // a card that comes later adds only what passes after
}

}  // namespace
}  // namespace vx
