#include <gtest/gtest.h>

#include <QImage>
#include <bit>
#include <cstdint>
#include <random>
#include <sstream>

#include "plot/xy_plot.h"
#include "support/fake_link_source.h"
#include "support/manual_clock.h"
#include "support/meter_over.h"
#include "watcher/history_export.h"
#include "watcher/traffic_sampler.h"

namespace vx {
namespace {

// A clock whose times are sums of fractions of a day, as a hand-moved test
// clock's are: mostly not a whole millisecond in the clock's own encoding.
class TFractionClock : public test::TManualClock {
public:
    TDateTime fraction = 46000.5;
    TDateTime Now() override { return fraction; }
};

struct THistoryCase {
    const char* name;
    bool fractionClock;     // times the compact form cannot hold
    std::uint64_t maxStep;  // largest counter step a tick
    bool longGaps;          // some intervals over a minute
    int ticks;
    bool compact;  // the history should stay in its narrow form
};

void PrintTo(const THistoryCase& c, std::ostream* out) { *out << c.name; }

class TrafficHistoryTest : public ::testing::TestWithParam<THistoryCase> {};

// The history computes the same doubles a series fed with the plotted
// values (and multiplied on each change of units) held: every point, the
// extremes, the export and the drawn pixels.
TEST_P(TrafficHistoryTest, ShowsWhatPlottedPointsShowed) {
    const THistoryCase& c = GetParam();
    test::TFakeLinkSource net;
    test::TManualClock msClock;
    msClock.now = 46000.0 + 82'800'000 / 86400000.0;  // an hour before midnight: the history crosses a day
    TFractionClock fractionClock;
    test::TManualClock& clock = c.fractionClock ? fractionClock : msClock;
    const auto meter = test::MeterOver(net, clock);
    TTrafficSampler sampler(*meter, 0);
    sampler.Adapter.IntfIdx = 2;
    sampler.Initialize();
    Tsp_XYPlot plot, refPlot;
    Tsp_XYLine down, up, refDown, refUp;
    const TTrafficGraph graph{plot.BottomAxis(), plot.LeftAxis(), plot.RightAxis(), down, up};

    std::mt19937_64 random(7);
    std::uint64_t in = 1'000'000, out = 2'000'000;
    net.SetCounters(2, in, out);
    for (int t = 0; t < c.ticks; ++t) {
        if (t == c.ticks / 3 || t == c.ticks / 2 || t == 2 * c.ticks / 3) {
            const double factor = sampler.ChangeUnits((sampler.Units + 1) % 3);
            down.PointsChanged();
            up.PointsChanged();
            refDown.ScaleY(factor);
            refUp.ScaleY(factor);
        }
        std::uint32_t interval = 1000 + static_cast<std::uint32_t>(random() % 7) - 3;
        if (c.longGaps && t % 97 == 5) interval = 70'000 + static_cast<std::uint32_t>(random() % 100'000);
        if (t % 53 == 9) interval = 0;
        clock.advanceMs(interval);
        fractionClock.fraction += interval / 86400000.0;
        in += random() % (c.maxStep + 1);
        out += random() % (c.maxStep / 3 + 1);
        net.SetCounters(2, in, out);
        const TTrafficFigures f = sampler.TimerTimer(graph);
        refDown.AddXY(clock.Now(), sampler.PlotValue(f.DownloadRate));
        refUp.AddXY(clock.Now(), sampler.PlotValue(f.UploadRate));
        if (refDown.Count() > TTrafficSampler::kMaxPoints) {
            refDown.Delete(0);
            refUp.Delete(0);
        }
    }
    EXPECT_EQ(sampler.History().Compact(), c.compact);

    ASSERT_EQ(down.Count(), refDown.Count());
    ASSERT_EQ(up.Count(), refUp.Count());
    int different = 0;
    for (int i = 0; i < down.Count(); ++i)
        different += std::bit_cast<std::uint64_t>(down.GetX(i)) != std::bit_cast<std::uint64_t>(refDown.GetX(i)) ||
                     std::bit_cast<std::uint64_t>(down.GetY(i)) != std::bit_cast<std::uint64_t>(refDown.GetY(i)) ||
                     std::bit_cast<std::uint64_t>(up.GetX(i)) != std::bit_cast<std::uint64_t>(refUp.GetX(i)) ||
                     std::bit_cast<std::uint64_t>(up.GetY(i)) != std::bit_cast<std::uint64_t>(refUp.GetY(i));
    EXPECT_EQ(different, 0);
    for (auto [series, ref] : {std::pair{&down, &refDown}, std::pair{&up, &refUp}}) {
        double a = 0, b = 0;
        EXPECT_TRUE(series->GetXMin(a) && ref->GetXMin(b) && a == b);
        EXPECT_TRUE(series->GetXMax(a) && ref->GetXMax(b) && a == b);
        EXPECT_TRUE(series->GetYMin(a) && ref->GetYMin(b) && a == b);
        EXPECT_TRUE(series->GetYMax(a) && ref->GetYMax(b) && a == b);
    }

    std::ostringstream csv, refCsv;
    WriteHistoryCsv(down, up, sampler.Units, csv);
    WriteHistoryCsv(refDown, refUp, sampler.Units, refCsv);
    EXPECT_TRUE(csv.str() == refCsv.str());

    // The last five minutes drawn by both, as a watcher's graph.
    for (Tsp_XYPlot* p : {&plot, &refPlot}) {
        p->resize(451, 115);
        p->BottomAxis().SetMinMax(clock.Now() - 300.0 / 86400, clock.Now());
        p->LeftAxis().SetMinMax(0, plot.LeftAxis().Max());
    }
    down.SetPlot(&plot);
    up.SetPlot(&plot);
    refDown.SetPlot(&refPlot);
    refUp.SetPlot(&refPlot);
    EXPECT_TRUE(plot.RenderImage() == refPlot.RenderImage());
}

INSTANTIATE_TEST_SUITE_P(
    Histories, TrafficHistoryTest,
    ::testing::Values(THistoryCase{"SystemClock", false, 3'000'000, false, 3000, true},
                      THistoryCase{"FractionClock", true, 3'000'000, false, 3000, false},
                      THistoryCase{"OverFourGigabytesATick", false, 20'000'000'000ull, false, 3000, false},
                      THistoryCase{"GapsOverAMinute", false, 3'000'000, true, 3000, false},
                      THistoryCase{"MoreThanADay", false, 3'000'000, false, TTrafficSampler::kMaxPoints + 700, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A gap marked during an outage starts the next entry's run, and stays
// with that entry as older entries leave.
TEST(TrafficHistoryTest, AGapStaysWithTheEntryAfterIt) {
    TTrafficHistory history;
    history.MarkGap();  // nothing before: no run to break
    for (int i = 0; i < 3; ++i) history.Append(46000 + i / 86400.0, 1000, 100, 10, 2);
    history.MarkGap();
    history.MarkGap();  // one gap, however long
    for (int i = 3; i < 5; ++i) history.Append(46000 + i / 86400.0, 1000, 100, 10, 2);
    const auto runStarts = [&] {
        std::vector<int> starts;
        for (int i = 0; i < history.Count(); ++i)
            if (history.Download().StartsRun(i)) starts.push_back(i);
        return starts;
    };
    EXPECT_EQ(runStarts(), std::vector<int>{3});
    history.DropFirst();
    EXPECT_EQ(runStarts(), std::vector<int>{2});
    history.DropFirst();
    history.DropFirst();
    EXPECT_EQ(runStarts(), std::vector<int>{});  // now the oldest: nothing before it to break from
}

}  // namespace
}  // namespace vx
