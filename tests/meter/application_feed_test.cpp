#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "meter/application_feed.h"
#include "meter/meter_tap.h"
#include "support/manual_clock.h"

namespace vx {
namespace {

// The feed asks only when asked, once for the readers of one beat, and its
// reply reaches the links when the owner takes it in.
TEST(ApplicationFeedTest, AsksOnlyWhenAskedAndOnceABeat) {
    auto clock = std::make_shared<test::TManualClock>();
    TTrafficMeter meter(clock);
    std::mutex lock;
    std::condition_variable cv;
    int questions = 0, arrivals = 0;
    TApplicationFeed feed(meter, [&](const std::atomic<bool>&) {
        std::lock_guard hold(lock);
        ++questions;
        TAppNetAnswer answer{"i", {{TRowKind::System, "", {std::uint64_t(questions) * 1000, 0, 0, 0}, {}, {}}}};
        return TAppNetReply{answer, TAppNetProblem::None, ""};
    });
    feed.SetArrived([&] {
        std::lock_guard hold(lock);
        ++arrivals;
        cv.notify_all();
    });
    const auto waitFor = [&](int n) {
        std::unique_lock hold(lock);
        return cv.wait_for(hold, std::chrono::seconds(5), [&] { return arrivals >= n; });
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(questions, 0);  // nobody looks, nobody asks
    EXPECT_FALSE(feed.TakeArrived());

    EXPECT_TRUE(feed.Ask());
    ASSERT_TRUE(waitFor(1));
    EXPECT_FALSE(feed.Ask());  // a second reader of the same beat
    clock->advanceMs(TApplicationFeed::kMinGapMs - 1);
    EXPECT_FALSE(feed.Ask());
    EXPECT_EQ(feed.Asked(), 1u);

    TMeterTap tap(meter, feed.Host());
    tap.SetLink(feed.Links().IndexOf(TRowKind::System, ""));
    EXPECT_TRUE(tap.Take(0).Figures.Unavailable);  // the reply is not taken in yet
    EXPECT_TRUE(feed.TakeArrived());
    EXPECT_EQ(tap.Take(0).Follow.Change, TCounterChange::Baseline);

    clock->advanceMs(1);  // the next beat, half a second after the first
    EXPECT_TRUE(feed.Ask());
    ASSERT_TRUE(waitFor(2));
    EXPECT_TRUE(feed.TakeArrived());
    const TTapReading reading = tap.Take(0);
    EXPECT_EQ(reading.Follow.Change, TCounterChange::Step);
    EXPECT_DOUBLE_EQ(reading.Figures.DownloadRate, 1000 / (TApplicationFeed::kMinGapMs / 1000.0));  // over the asks' times
    EXPECT_EQ(questions, 2);
}

}  // namespace
}  // namespace vx
