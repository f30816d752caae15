// What a beat of the application watchers costs the program with 100
// applications whose totals all moved: the counter's answer parsed from
// its text (on the asker's thread), taken into the meter's links, and two
// watchers' taps read, as the watchers do on their beat. CPU time of the
// whole process (both threads); the socket round trip to the service is
// not included (the service is another process, measured on its own).
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "appnet/appnet_protocol.h"
#include "application_rows.h"
#include "meter/application_feed.h"
#include "meter/meter_tap.h"
#include "sysinfo/clock.h"

namespace {

using namespace vx;

// A clock the benchmark moves a beat at a time.
class TStepClock : public IClock {
public:
    std::uint32_t TickCount() override { return FNow; }
    TDateTime Now() override { return FSystem.Now(); }
    void Advance(std::uint32_t ms) { FNow += ms; }

private:
    std::uint32_t FNow = 1000;
    TSystemClock FSystem;
};

constexpr int kBeats = 500;

void BM_ApplicationFeedBeat(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // The service's answers, one a beat, written before the clock runs.
    std::vector<std::string> answers;
    for (std::uint64_t step = 1; step <= kBeats + 1; ++step) {
        answers.push_back(FormatAppNetAnswer("1.1", bench::ApplicationRows(count, step)));
    }
    std::size_t next = 0;
    std::mutex lock;
    std::condition_variable cv;
    bool arrived = false;
    auto clock = std::make_shared<TStepClock>();
    TTrafficMeter meter(clock);
    TApplicationFeed feed(meter, [&](const std::atomic<bool>&) {
        TAppNetReply reply;
        reply.Answer = ParseAppNetAnswer(answers[next++ % answers.size()]);
        return reply;
    });
    feed.SetArrived([&] {
        std::lock_guard hold(lock);
        arrived = true;
        cv.notify_all();
    });
    TMeterTap first(meter, feed.Host()), second(meter, feed.Host());
    std::uint64_t beat = 0;
    for (auto _ : state) {
        clock->Advance(1000);
        feed.Ask();
        {
            std::unique_lock hold(lock);
            cv.wait(hold, [&] { return arrived; });
            arrived = false;
        }
        feed.TakeArrived();
        if (beat == 0) {
            first.SetLink(feed.Links().IndexOf(TRowKind::Application, "org.example.App0"));
            second.SetLink(feed.Links().IndexOf(TRowKind::Application, "org.example.App1"));
        }
        ++beat;
        benchmark::DoNotOptimize(first.Take(beat).Figures);
        benchmark::DoNotOptimize(second.Take(beat).Figures);
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_ApplicationFeedBeat)->Arg(100)->Iterations(kBeats)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
