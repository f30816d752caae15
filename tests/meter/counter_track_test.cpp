/*
 * Checks TCounterTrack::Follow against a table of cases, where each case is a sequence of readings
 * of one link paired with the change, byte deltas and elapsed time each reading should produce.
 * Every case starts from a fresh track, and its readings are fed in order with the time at which
 * each is taken. A reading with a read tick stands for a polled source, whose step is timed by the
 * source's own ticks rather than by the clock. A last test pins down RateOf, including its answer
 * for a zero interval.
 */
#include <gtest/gtest.h>

#include <vector>

#include "netconfig/counter_track.h"

namespace vx {
namespace {

// One reading of a link: at `atMs` on the clock, with the counters (or
// none: the link could not be read); a polled source dates it `readTick`.
struct TReading {
    // atMs is the local clock time passed to Follow as the moment of the reading.
    std::uint32_t atMs;
    bool read;
    // The link's index. A different index under the same reading marks another link and starts a
    // new baseline.
    std::uint32_t index;
    std::uint64_t received, sent;
    // When set, the source is polled, and elapsed time is measured between successive read ticks
    // instead of between atMs values.
    std::optional<std::uint32_t> readTick = std::nullopt;
};

// Deltas default to 0 for changes that carry none. elapsedMs is compared only for Step and
// Baseline.
struct TExpected {
    TCounterChange change;
    std::uint64_t received = 0, sent = 0;
    std::uint32_t elapsedMs = 0;
};

struct TTrackCase {
    const char* name;
    std::vector<TReading> readings;
    std::vector<TExpected> expected;  // one per reading
};

using C = TCounterChange;

// The one rule every reader of live traffic follows, reading by reading.
TEST(CounterTrackTest, FollowsALinkReadingByReading) {
    // In the first case, 500 to 1524 received is a Step of 1024 over 1000 ms, and 50 to 306 sent
    // is 256. In the second, received still grows from 5000 to 6000, but sent falls from 5000 to
    // 100, so the reading is a Baseline.
    const TTrackCase cases[] = {
        {"first sight, then growth over the time between readings",
         {{1000, true, 2, 500, 50}, {2000, true, 2, 1524, 306}, {4000, true, 2, 3572, 306}},
         {{C::Baseline}, {C::Step, 1024, 256, 1000}, {C::Step, 2048, 0, 2000}}},
        {"a counter that goes back starts a new baseline, in either direction",
         {{0, true, 2, 5000, 5000}, {1000, true, 2, 6000, 100}, {2000, true, 2, 7000, 300}, {3000, true, 2, 10, 400},
          {4000, true, 2, 20, 500}},
         {{C::Baseline}, {C::Baseline, 0, 0, 1000}, {C::Step, 1000, 200, 1000}, {C::Baseline, 0, 0, 1000},
          {C::Step, 10, 100, 1000}}},
        {"a step no link could carry is no traffic",
         {{0, true, 2, 1000, 0}, {1000, true, 2, 1000 + 9'000'000'000'000ull, 0}, {2000, true, 2, 1000 + 9'000'000'000'100ull, 0}},
         {{C::Baseline}, {C::Baseline, 0, 0, 1000}, {C::Step, 100, 0, 1000}}},
        {"both counters at 0 are no baseline",
         {{0, true, 2, 0, 0}, {1000, true, 2, 0, 0}, {2000, true, 2, 700, 900}, {3000, true, 2, 800, 900}},
         {{C::Baseline}, {C::Baseline}, {C::Baseline}, {C::Step, 100, 0, 1000}}},
        {"another link behind the name",
         {{0, true, 2, 5000, 500}, {1000, true, 7, 6000, 600}, {2000, true, 7, 6100, 600}},
         {{C::Baseline}, {C::Baseline, 0, 0, 1000}, {C::Step, 100, 0, 1000}}},
        {"a link of this machine that leaves and comes back is another link",
         {{0, true, 2, 5000, 500}, {1000, false, 2, 0, 0}, {2000, true, 2, 5100, 500}, {3000, true, 2, 5200, 500}},
         {{C::Baseline}, {C::Missing}, {C::Baseline}, {C::Step, 100, 0, 1000}}},
        {"a polled source: rated between its own readings; a late one counts nothing",
         {{1000, true, 2, 1000, 500, 1000u}, {2000, true, 2, 8000, 1200, 1700u}, {3000, true, 2, 8000, 1200, 1700u},
          {4000, true, 2, 21000, 1200, 3000u}},
         {{C::Baseline}, {C::Step, 7000, 700, 700}, {C::Unchanged}, {C::Step, 13000, 0, 1300}}},
        {"a polled source away: what crossed meanwhile, with no time to rate it",
         {{0, true, 2, 1000, 100, 0u}, {1000, false, 2, 0, 0, 0u}, {2000, false, 2, 0, 0, 0u},
          {9000, true, 2, 5001000, 100, 9000u}, {10000, true, 2, 5003000, 100, 10000u}},
         {{C::Baseline}, {C::Missing}, {C::Missing}, {C::Resumed, 5000000, 0, 0}, {C::Step, 2000, 0, 1000}}},
        {"a polled source back with counters that went back (the host restarted)",
         {{0, true, 2, 9000, 900, 0u}, {1000, false, 2, 0, 0, 0u}, {5000, true, 2, 40, 4, 5000u},
          {6000, true, 2, 140, 4, 6000u}},
         {{C::Baseline}, {C::Missing}, {C::Baseline, 0, 0, 5000}, {C::Step, 100, 0, 1000}}},
        {"the tick count wraps between two readings",
         {{0xFFFFFFFFu - 499, true, 2, 1000, 500}, {500, true, 2, 2000, 500}},
         {{C::Baseline}, {C::Step, 1000, 0, 1000}}},
    };
    // A new TCounterTrack per case keeps one case's readings from affecting the next.
    for (const TTrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.readings.size(), c.expected.size());
        TCounterTrack track;
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            SCOPED_TRACE(i);
            const TReading& r = c.readings[i];
            // In the polled case, the second reading's elapsed time is 1700 - 1000 = 700 ms from
            // the read ticks, not the 1000 ms between atMs values. The third repeats tick 1700 and
            // so is Unchanged.
            const TCounterFollow f = track.Follow(r.read, {r.index, r.received, r.sent, r.readTick}, r.atMs);
            EXPECT_EQ(f.Change, c.expected[i].change);
            EXPECT_EQ(f.Received, c.expected[i].received);
            EXPECT_EQ(f.Sent, c.expected[i].sent);
            // In the wrap case, 500 - (0xFFFFFFFF - 499) taken modulo 2^32 gives 1000 ms.
            if (f.Change == C::Step || f.Change == C::Baseline) EXPECT_EQ(f.ElapsedMs, c.expected[i].elapsedMs);
            // Polled must be set exactly when the reading came with a read tick.
            EXPECT_EQ(f.Polled, r.readTick.has_value());
        }
    }
}

TEST(CounterTrackTest, RateOfAnIntervalOfNothingIsPerSecond) {
    // 2048 bytes over 2000 ms is 1024 per second. A zero interval counts as one second, so 700
    // bytes gives 700.
    EXPECT_DOUBLE_EQ(RateOf(2048, 2000), 1024);
    EXPECT_DOUBLE_EQ(RateOf(700, 0), 700);
}

}  // namespace
}  // namespace vx
