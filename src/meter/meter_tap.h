#pragma once

// One reader's view of one link's live traffic (a watcher's, the tray
// readout's): each Take reads the link for a beat through the meter, counts
// it under the one counter rule (counter_track.h) and keeps the reader's
// rates, highest rates and session totals, so that no reader computes a
// rate or a difference of its own. The highest rates and session totals
// count from the tap's start (a watcher opened, its totals cleared).

#include <cstdint>

#include "meter/traffic_meter.h"
#include "netconfig/counter_track.h"

namespace vx {

// What a reader shows after a reading (bytes and bytes per second).
struct TTrafficFigures {
    double DownloadRate = 0, UploadRate = 0;
    double MaxDownload = 0, MaxUpload = 0;
    std::uint64_t Received = 0, Sent = 0;  // the link's counters as read
    std::uint64_t SessionReceived = 0, SessionSent = 0;
    bool Unavailable = false;  // a polled source's counters could not be read
};

struct TTapReading {
    TCounterFollow Follow;    // what the reading counted
    TTrafficFigures Figures;  // what to show after it
};

class TMeterTap {
public:
    TMeterTap(TTrafficMeter& meter, TTrafficMeter::THost host) : FMeter(meter), FHost(host) {}

    TTrafficMeter::THost Host() const { return FHost; }
    TTrafficMeter& Meter() const { return FMeter; }
    std::uint32_t Link() const { return FIndex; }
    // Follows the link `index` from now on (the reading after a change of
    // link is a baseline).
    void SetLink(std::uint32_t index) { FIndex = index; }
    // Reads the link for `beat` (0: now) and counts the reading.
    TTapReading Take(std::uint64_t beat);
    // The figures after the last reading.
    const TTrafficFigures& Figures() const { return FFigures; }
    void ResetSession() { FFigures.SessionReceived = FFigures.SessionSent = 0; }
    // The next reading is a baseline (the session and the highest rates stay).
    void ForgetBaseline() { FTrack.Forget(); }

private:
    TTrafficMeter& FMeter;
    TTrafficMeter::THost FHost;
    std::uint32_t FIndex = 0;
    TCounterTrack FTrack;
    TTrafficFigures FFigures;
};

}  // namespace vx
