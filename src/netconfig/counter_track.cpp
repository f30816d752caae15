/*
 * Follow compares each reading with the baseline held in TCounterTrack's fields and picks one
 * TCounterChange. It moves the baseline to every reading except a Missing or Unchanged one. RateOf
 * divides the counted bytes by the interval.
 */
#include "netconfig/counter_track.h"

#include "netconfig/counter_step.h"

namespace vx {

TCounterFollow TCounterTrack::Follow(bool read, const TLinkCounters& counters, std::uint32_t nowTick) {
    TCounterFollow f;
    f.Polled = counters.ReadTick.has_value();
    if (!read) {
        f.Change = TCounterChange::Missing;
        f.Counters = TLinkCounters{counters.Index, 0, 0, counters.ReadTick};
        if (f.Polled && FHas) FAway = true;  // what passes meanwhile is counted when it is back
        else FHas = false;
        return f;
    }
    f.Counters = counters;
    if (f.Polled && !FAway && FLastReadTick == counters.ReadTick && FHas) {
        f.Change = TCounterChange::Unchanged;
        return f;
    }
    FLastReadTick = counters.ReadTick;
    const std::uint32_t at = counters.ReadTick.value_or(nowTick);
    // Unsigned subtraction holds across the wrap: a baseline at 4294967000 and a reading at 296
    // give 592 ms.
    const std::uint32_t elapsedMs = at - FAtTick;  // wraps as ticks do
    // A reading with both counters at 0 never continues a baseline, and it leaves FHas false after
    // it.
    const bool continues = FHas && counters.Index == FIndex && (counters.Received != 0 || counters.Sent != 0);
    std::optional<TCounterStep> step;
    if (continues) step = CounterStep(FReceived, FSent, counters.Received, counters.Sent, elapsedMs / 1000.0);
    if (step && FAway) {
        f.Change = TCounterChange::Resumed;
        f.Received = step->Received;
        f.Sent = step->Sent;
    } else if (step) {
        f.Change = TCounterChange::Step;
        f.Received = step->Received;
        f.Sent = step->Sent;
        f.ElapsedMs = elapsedMs;
    } else {
        f.Change = TCounterChange::Baseline;
        f.ElapsedMs = FHas ? elapsedMs : 0;
    }
    FAway = false;
    FHas = counters.Received != 0 || counters.Sent != 0;
    FIndex = counters.Index;
    FReceived = counters.Received;
    FSent = counters.Sent;
    FAtTick = at;
    return f;
}

double RateOf(std::uint64_t octets, std::uint32_t elapsedMs) {
    double elapsed = elapsedMs / 1000.0;
    // Keeps a zero interval from dividing by zero: 1500 bytes then rate as 1500 per second.
    if (elapsed == 0) elapsed = 1;
    return static_cast<double>(octets) / elapsed;
}

}  // namespace vx
