#pragma once

// One watcher's sampling of its interface: each tick takes the link's
// reading from the traffic meter (whose tap counts it under the program's
// one counter rule and keeps the rates, the highest rates and the session
// totals), keeps the tick in its history (which the graph's two series
// show), scrolls the time axis and scales the value axes (they grow at once
// to a new peak and shrink at most every ViewLength ticks, never below 10
// plot units).
//
// What a tick adds follows what the reading counted: a step is a point at
// its rate; a baseline (first sight, counters that went back, another
// interface behind the name) and a failed read of the machine's own links
// are a point at 0; a polled source (a remote exporter) with nothing new,
// not reached, or just back adds no point and shows the last figures, and
// the graph leaves the time the host was not reached blank.

#include <cstdint>

#include "meter/meter_tap.h"
#include "netconfig/adapter.h"
#include "plot/axis.h"
#include "plot/data_series.h"
#include "watcher/traffic_history.h"

namespace vx {

// The graph a sampler feeds.
struct TTrafficGraph {
    Tsp_Axis& Bottom;
    Tsp_Axis& Left;
    Tsp_Axis& Right;
    Tsp_XYDataSeries& Download;
    Tsp_XYDataSeries& Upload;
};

class TTrafficSampler {
public:
    static constexpr int kMaxPoints = 86400;
    static constexpr std::uint32_t kViewLength = 300;  // seconds shown, and ticks between rescales
    static constexpr double kMinAxisMax = 10;

    TTrafficSampler(TTrafficMeter& meter, TTrafficMeter::THost host) : FClock(meter.Clock()), FTap(meter, host) {}

    TAdapter Adapter;
    // 0: kilobytes per second (bytes / 1024); 1: kilobits per second
    // (bytes * 8 / 1000); anything else: bytes per second.
    int Units = 0;

    void Initialize() { FTap.ResetSession(); }
    void ResetSessionTotals() { FTap.ResetSession(); }
    // One tick, on the beat `beat` (0: outside any beat); returns what to show.
    TTrafficFigures TimerTimer(const TTrafficGraph& graph, std::uint64_t beat = 0);
    // Reads the interface's counters: zeros when the read fails, and then
    // (or whenever both read 0) the baseline is forgotten.
    void ReadCounters(std::uint64_t& received, std::uint64_t& sent);

    double PlotValue(double bytesPerSecond) const;
    // Switches to `units`; returns the factor that turns values plotted in
    // the old units into the new. The history's points are converted, so
    // that the graph and its export stay in one unit: the series showing
    // them are to be told (PointsChanged).
    double ChangeUnits(int units);
    const TTrafficHistory& History() const { return FHistory; }
    std::uint32_t ViewLength() const { return FViewLength; }
    double MaxDownload() const { return FTap.Figures().MaxDownload; }
    // The highest value plotted since the value axes were last rescaled.
    double PeakSinceRescale() const { return FPeak; }
    double MaxUpload() const { return FTap.Figures().MaxUpload; }
    std::uint64_t SessionReceived() const { return FTap.Figures().SessionReceived; }
    std::uint64_t SessionSent() const { return FTap.Figures().SessionSent; }
    // What the last tick showed.
    const TTrafficFigures& Figures() const { return FTap.Figures(); }

private:
    // Makes the graph's series show the history.
    void showHistory(const TTrafficGraph& g) const;
    // Scrolls the time axis by a second once the newest time passes its end.
    void scroll(const TTrafficGraph& g);
    void rescale(const TTrafficGraph& g, double peak);

    IClock& FClock;
    TMeterTap FTap;
    double FPeak = 0;              // the highest value plotted since the last rescale
    std::int32_t FTicksSinceRescale = 0;
    std::uint32_t FViewLength = 0;
    TTrafficHistory FHistory;
};

}  // namespace vx
