#pragma once

// One link's counters followed reading by reading: the one rule by which
// every reader of live traffic turns counters into bytes and time.
//
// - The first reading, one after a link's counters were both 0, one from
//   another link behind the index, and one whose counters do not continue
//   the last (CounterStep: a counter went back, or a step no link could
//   carry) count nothing: that reading is the new baseline.
// - A reading that continues the last counts its step over the time between
//   the two readings: a polled source's own reading times (a remote
//   exporter's scrapes), else the moments the readings were taken.
// - A polled source with nothing new since the last reading counts nothing
//   and keeps the baseline.
// - A link that cannot be read: an unpolled one forgets its baseline (what
//   comes back is another link's counters as far as anyone knows); a polled
//   one keeps it, and its first reading back counts what crossed meanwhile,
//   with no time to rate it over.

#include <cstdint>

#include "netconfig/link_source.h"

namespace vx {

enum class TCounterChange : std::uint8_t {
    Baseline,   // nothing counted; the reading is the new baseline
    Step,       // the counters moved on by Received and Sent in ElapsedMs
    Unchanged,  // a polled source has no new reading yet
    Missing,    // the link could not be read
    Resumed,    // a polled source is back: Received and Sent crossed while it was away
};

struct TCounterFollow {
    TCounterChange Change = TCounterChange::Baseline;
    std::uint64_t Received = 0, Sent = 0;  // Step and Resumed: the bytes counted
    std::uint32_t ElapsedMs = 0;           // Step, and Baseline after a reading: the time since it
    TLinkCounters Counters;                // as read; zeros when Missing
    bool Polled = false;                   // the source dates its readings
};

class TCounterTrack {
public:
    // read: whether the link could be read (then `counters` holds it; a
    // polled source dates even a failed reading). nowTick: the clock's
    // milliseconds now, the time of a reading the source does not date.
    TCounterFollow Follow(bool read, const TLinkCounters& counters, std::uint32_t nowTick);
    // Starts over: the next reading is a baseline.
    void Forget() { FHas = false, FAway = false, FLastReadTick.reset(); }

private:
    bool FHas = false;  // a baseline is held
    std::uint32_t FIndex = 0;
    std::uint64_t FReceived = 0, FSent = 0;
    std::uint32_t FAtTick = 0;                   // when the baseline was read
    std::optional<std::uint32_t> FLastReadTick;  // a polled source's last reading
    bool FAway = false;                          // a polled source not reached since the baseline
};

// Bytes per second over `elapsedMs` (an interval of 0 counts as one second).
double RateOf(std::uint64_t octets, std::uint32_t elapsedMs);

}  // namespace vx
