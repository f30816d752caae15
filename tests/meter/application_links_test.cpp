#include <gtest/gtest.h>

#include <memory>

#include "meter/application_links.h"
#include "meter/meter_tap.h"
#include "support/manual_clock.h"

namespace vx {
namespace {

TAppNetAnswer answerOf(std::vector<std::tuple<TRowKind, std::string, std::uint64_t, std::uint64_t>> rows) {
    TAppNetAnswer answer{"instance-1", {}};
    for (auto& [kind, id, received, sent] : rows) {
        std::vector<std::string> cgroups;  // the asker's own running rows have their live cgroups
        if (kind == TRowKind::Application) cgroups.push_back("/user.slice/user-1000.slice/app-" + id + "-1.scope");
        answer.Rows.push_back({kind, id, {received, sent, 0, 0}, cgroups, {}});
    }
    return answer;
}

// The counter's rows through the meter: each answer is one dated reading of
// every row, and a row's tap counts it as an interface's watcher counts its
// link: rates over the time between the answers, a row that left is
// unavailable, and one that comes back keeps its number.
TEST(ApplicationLinksTest, RowsAreLinksReadThroughTheMeter) {
    auto clock = std::make_shared<test::TManualClock>();
    auto links = std::make_shared<TApplicationLinks>();
    TTrafficMeter meter(clock);
    const TTrafficMeter::THost host = meter.AddHost(links);
    const std::uint32_t firefox = links->IndexOf(TRowKind::Application, "firefox");
    TMeterTap tap(meter, host);
    tap.SetLink(firefox);

    const struct {
        const char* what;
        std::uint32_t advanceMs;
        std::vector<std::tuple<TRowKind, std::string, std::uint64_t, std::uint64_t>> rows;
        TCounterChange change;
        double downloadRate, uploadRate;
    } steps[] = {
        {"first answer: the baseline", 0, {{TRowKind::Application, "firefox", 1000, 100}}, TCounterChange::Baseline, 0, 0},
        {"two seconds later", 2000, {{TRowKind::Application, "firefox", 205800, 2148}, {TRowKind::System, "", 5, 5}},
         TCounterChange::Step, 102400, 1024},
        {"no new answer: nothing new", 0, {}, TCounterChange::Unchanged, 102400, 1024},
        {"the application ended", 1000, {{TRowKind::System, "", 9, 9}}, TCounterChange::Missing, 0, 0},
        {"started again, its counters from zero", 1000, {{TRowKind::Application, "firefox", 500, 50}},
         TCounterChange::Baseline, 0, 0},
        {"and on", 500, {{TRowKind::Application, "firefox", 1524, 562}}, TCounterChange::Step, 2048, 1024},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        clock->advanceMs(s.advanceMs);
        if (s.change != TCounterChange::Unchanged) links->Take(answerOf(s.rows), clock->TickCount());
        const TTapReading reading = tap.Take(0);
        EXPECT_EQ(reading.Follow.Change, s.change);
        EXPECT_DOUBLE_EQ(reading.Figures.DownloadRate, s.downloadRate);
        EXPECT_DOUBLE_EQ(reading.Figures.UploadRate, s.uploadRate);
    }
    EXPECT_EQ(links->IndexOf(TRowKind::Application, "firefox"), firefox);  // its number for the run
    EXPECT_NE(links->IndexOf(TRowKind::System, ""), firefox);
    EXPECT_NE(links->IndexOf(TRowKind::UserService, "firefox"), firefox);  // a unit of the same name is another row

    links->Clear(clock->TickCount());  // the service went away
    TLinkCounters counters;
    EXPECT_TRUE(meter.CountersOf(host, firefox, counters, 0));
}

// What a watcher of an application shows across its life: an application
// that ended (the counter keeps its totals, without a live cgroup) or
// was never seen is unavailable, not zero; back, it counts on with no rate
// for the time it was away; a counter that restarted is a new baseline even
// where its totals pass the old ones (no phantom step).
TEST(ApplicationLinksTest, NotRunningIsUnavailableAndARestartedCounterIsABaseline) {
    auto clock = std::make_shared<test::TManualClock>();
    auto links = std::make_shared<TApplicationLinks>();
    TTrafficMeter meter(clock);
    const TTrafficMeter::THost host = meter.AddHost(links);
    TMeterTap tap(meter, host);
    const std::string scope = "/user.slice/user-1000.slice/app-editor-1.scope";
    const auto editor = [&](std::uint64_t received, bool running) {
        return TTrafficRow{TRowKind::Application, "editor", {received, 0, 0, 0}, running ? std::vector{scope} : std::vector<std::string>{}, {}};
    };
    const struct {
        const char* what;
        std::string instance;
        std::vector<TTrafficRow> rows;
        TCounterChange change;
        bool unavailable;
        double rate;
        std::uint64_t session;
    } steps[] = {
        {"not seen yet", "a", {}, TCounterChange::Missing, true, 0, 0},
        {"first seen: no rate to tell yet", "a", {editor(1000, true)}, TCounterChange::Baseline, true, 0, 0},
        {"running", "a", {editor(3000, true)}, TCounterChange::Step, false, 2000, 2000},
        {"ended: its totals kept, no cgroup", "a", {editor(3000, false)}, TCounterChange::Missing, true, 0, 2000},
        {"started again", "a", {editor(3500, true)}, TCounterChange::Resumed, true, 0, 2500},
        {"and on", "a", {editor(4500, true)}, TCounterChange::Step, false, 1000, 3500},
        {"the counter restarted, its totals past the old", "b", {editor(90000, true)}, TCounterChange::Baseline, false, 1000, 3500},
        {"counting on from the new baseline", "b", {editor(91000, true)}, TCounterChange::Step, false, 1000, 4500},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        clock->advanceMs(1000);
        links->Take({s.instance, s.rows}, clock->TickCount());
        tap.SetLink(links->IndexOf(TRowKind::Application, "editor"));
        const TTapReading reading = tap.Take(0);
        EXPECT_EQ(reading.Follow.Change, s.change);
        EXPECT_EQ(reading.Figures.Unavailable, s.unavailable);
        EXPECT_DOUBLE_EQ(reading.Figures.DownloadRate, s.rate);
        EXPECT_EQ(reading.Figures.SessionReceived, s.session);
        EXPECT_LE(reading.Figures.MaxDownload, 2000);  // no phantom peak
    }
}

}  // namespace
}  // namespace vx
