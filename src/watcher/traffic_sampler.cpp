#include "watcher/traffic_sampler.h"

namespace vx {

void TTrafficSampler::ReadCounters(std::uint64_t& received, std::uint64_t& sent) {
    TLinkCounters counters;
    if (FTap.Meter().CountersOf(FTap.Host(), Adapter.IntfIdx, counters, 0)) counters = {};
    received = counters.Received;
    sent = counters.Sent;
    if (received == 0 && sent == 0) FTap.ForgetBaseline();
}

double TTrafficSampler::PlotValue(double bytesPerSecond) const {
    return TTrafficHistory::PlotValue(Units, bytesPerSecond);
}

double TTrafficSampler::ChangeUnits(int units) {
    const double before = PlotValue(1);
    Units = units;
    const double factor = PlotValue(1) / before;
    FPeak *= factor;
    if (factor != 1) FHistory.ConvertUnits(units, factor);
    return factor;
}

void TTrafficSampler::showHistory(const TTrafficGraph& g) const {
    if (g.Download.PointSource() != &FHistory.Download()) g.Download.ShowPoints(&FHistory.Download());
    if (g.Upload.PointSource() != &FHistory.Upload()) g.Upload.ShowPoints(&FHistory.Upload());
}

void TTrafficSampler::scroll(const TTrafficGraph& g) {
    constexpr double kSecond = 1.0 / 86400;
    if (FClock.Now() > g.Bottom.Max()) g.Bottom.MoveMinMax(kSecond);
}

TTrafficFigures TTrafficSampler::TimerTimer(const TTrafficGraph& g, std::uint64_t beat) {
    if (FViewLength == 0) {
        FViewLength = kViewLength;
        FTicksSinceRescale = 0;
        FPeak = 0;
        const TDateTime start = FClock.Now();
        g.Bottom.SetMinMax(start, FClock.Now() + FViewLength / 86400.0);
    }
    FTap.SetLink(Adapter.IntfIdx);
    const TTapReading reading = FTap.Take(beat);
    const TCounterFollow& f = reading.Follow;
    const bool point = f.Change == TCounterChange::Step ||
                       (!f.Polled && (f.Change == TCounterChange::Baseline || f.Change == TCounterChange::Missing));
    if (!point) {
        // A polled source with nothing new (its next reading is under way),
        // not reached, or just back: no point and no rate, rather than a
        // zero followed by a double. An outage leaves a gap in the graph.
        if (f.Change == TCounterChange::Missing) FHistory.MarkGap();
        scroll(g);
        return reading.Figures;
    }
    const TDateTime now = FClock.Now();
    showHistory(g);
    FHistory.Append(now, f.ElapsedMs, f.Received, f.Sent, Units);
    g.Download.PointAppended();
    g.Upload.PointAppended();
    scroll(g);
    if (FHistory.Count() > kMaxPoints) {
        const TDateTime first = FHistory.TimeAt(0);
        const double firstDown = FHistory.DownloadAt(0), firstUp = FHistory.UploadAt(0);
        FHistory.DropFirst();
        g.Download.FirstPointDropped(first, firstDown);
        g.Upload.FirstPointDropped(first, firstUp);
    }
    const double down = PlotValue(reading.Figures.DownloadRate);
    const double up = PlotValue(reading.Figures.UploadRate);
    rescale(g, up > down ? up : down);
    return reading.Figures;
}

// The value axes grow at once to a new peak, and shrink (never below
// kMinAxisMax) to the highest value since, once a view length has passed.
void TTrafficSampler::rescale(const TTrafficGraph& g, double peak) {
    if (FPeak < peak) FPeak = peak;
    if (FPeak > g.Left.Max()) {
        g.Left.SetMax(FPeak);
        FTicksSinceRescale = 0;
        FPeak = 0;
    }
    if (FTicksSinceRescale >= 0 && static_cast<std::uint32_t>(FTicksSinceRescale) > FViewLength) {
        if (FPeak < g.Left.Max()) {
            g.Left.SetMax(FPeak < kMinAxisMax ? kMinAxisMax : FPeak);
            FPeak = 0;
        }
        FTicksSinceRescale = 0;
    }
    g.Right.SetMax(g.Left.Max());
    ++FTicksSinceRescale;
}

}  // namespace vx
