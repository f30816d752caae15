// Booking the per-application counter's totals: differences within one
// counter instance, whole totals from a new one, never twice.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "appnet/appnet_protocol.h"
#include "usage/app_usage_accountant.h"
#include "usage/app_usage_source.h"
#include "usage/usage_day.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

struct TStep {
    std::string Instance;
    std::uint64_t Received, Sent;  // the browser's totals as the counter says
    int Day;
    TUsageBytes Booked;            // what this step adds on its day
};

struct TCase {
    const char* Name;
    std::vector<TAppUsageBaseline> Stored;
    std::vector<TStep> Steps;
};

std::time_t noonOf(int day) { return LocalMidnight(day) + 12 * 3600; }

TEST(AppUsageAccountantTest, BooksWhatEachReadingAdds) {
    const std::string key = "app:org.example.Browser";
    const TCase cases[] = {
        {"a first reading books what the counter counted since it started",
         {},
         {{"i1", 1000, 100, 20261210, {1000, 100}}, {"i1", 1500, 150, 20261210, {500, 50}}}},
        {"the same instance as the last run continues from its stored totals",
         {{key, "i1", {1000, 100}}},
         {{"i1", 1200, 100, 20261210, {200, 0}}}},
        {"a counter started anew counts from zero: its totals are new",
         {{key, "i1", {1000, 100}}},
         {{"i2", 300, 30, 20261210, {300, 30}}, {"i2", 400, 30, 20261210, {100, 0}}}},
        {"an unchanged reading books nothing",
         {},
         {{"i1", 10, 10, 20261210, {10, 10}}, {"i1", 10, 10, 20261210, {}}, {"i1", 25, 10, 20261210, {15, 0}}}},
        {"totals that went down are a new start, never a negative (in both directions: they no longer continue)",
         {},
         {{"i1", 500, 50, 20261210, {500, 50}}, {"i1", 400, 60, 20261210, {}}, {"i1", 450, 60, 20261210, {50, 0}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAppUsageAccountant accountant(c.Stored);
        for (std::size_t i = 0; i < c.Steps.size(); ++i) {
            SCOPED_TRACE(i);
            const TStep& s = c.Steps[i];
            accountant.Account(s.Instance, {{key, "Browser", {s.Received, s.Sent}}}, noonOf(s.Day));
            const TAppUsageBatch& pending = accountant.Pending();
            const auto booked = pending.Increments.find({key, s.Day});
            EXPECT_EQ(booked == pending.Increments.end() ? TUsageBytes{} : booked->second, s.Booked);
            // Whatever changed is kept as the new baseline, once.
            if (s.Booked.Total() > 0) {
                ASSERT_EQ(pending.Baselines.size(), 1u);
                EXPECT_EQ(pending.Baselines[0].Instance, s.Instance);
                EXPECT_EQ(pending.Baselines[0].Totals, (TUsageBytes{s.Received, s.Sent}));
            }
            accountant.Committed();
        }
    }
}

TEST(AppUsageAccountantTest, UnwrittenReadingsAddUpInOneBatch) {
    TAppUsageAccountant accountant({});
    accountant.Account("i1", {{"app:a", "A", {10, 1}}, {"system:", "", {5, 5}}}, noonOf(20261210));
    accountant.Account("i1", {{"app:a", "A", {30, 2}}, {"system:", "", {5, 5}}}, noonOf(20261210) + 60);
    const TAppUsageBatch& pending = accountant.Pending();
    EXPECT_EQ((pending.Increments.at({"app:a", 20261210})), (TUsageBytes{30, 2}));
    EXPECT_EQ((pending.Increments.at({"system:", 20261210})), (TUsageBytes{5, 5}));
    ASSERT_EQ(pending.Baselines.size(), 2u);
    for (const TAppUsageBaseline& b : pending.Baselines) {
        if (b.Key == "app:a") {
            EXPECT_EQ(b.Totals, (TUsageBytes{30, 2}));
        }
    }
}

// A reading that came late (the counter did not answer for a while) is
// spread over the time it covers: what crossed before midnight is
// yesterday's, the rest today's, and the shares add up to the whole.
TEST(AppUsageAccountantTest, ALateReadingIsBookedOnTheDaysItCovers) {
    const std::time_t evening = LocalMidnight(20261211) - 1800;  // 23:30
    TAppUsageAccountant accountant({});
    accountant.Account("i1", {{"app:a", "A", {1000, 0}}}, evening);
    accountant.Account("i1", {{"app:a", "A", {1000 + 3601, 7}}}, evening + 3600);  // 00:30
    const TAppUsageBatch& pending = accountant.Pending();
    EXPECT_EQ((pending.Increments.at({"app:a", 20261210})), (TUsageBytes{1000 + 1800, 3}));
    EXPECT_EQ((pending.Increments.at({"app:a", 20261211})), (TUsageBytes{1801, 4}));

    // Across several days: each whole day its full share.
    TAppUsageAccountant later({});
    later.Account("i1", {{"app:a", "A", {0, 0}}}, LocalMidnight(20261210) + 12 * 3600);
    later.Account("i1", {{"app:a", "A", {0, 0}}}, LocalMidnight(20261210) + 12 * 3600);
    later.Account("i1", {{"app:a", "A", {2 * 86400, 0}}}, LocalMidnight(20261212) + 12 * 3600);
    EXPECT_EQ((later.Pending().Increments.at({"app:a", 20261210})), (TUsageBytes{43200, 0}));
    EXPECT_EQ((later.Pending().Increments.at({"app:a", 20261211})), (TUsageBytes{86400, 0}));
    EXPECT_EQ((later.Pending().Increments.at({"app:a", 20261212})), (TUsageBytes{43200, 0}));
}

TEST(AppUsageSourceTest, RowsAreKeyedByKindAndNamedForPeople) {
    TAppNetAnswer answer{"i1",
                         {{TRowKind::Application, "org.example.Browser", {10, 20, 1, 2}, {}, {}},
                          {TRowKind::Application, "no-entry", {1, 1, 1, 1}, {}, {}},
                          {TRowKind::SystemService, "cups.service", {3, 4, 1, 1}, {}, {}},
                          {TRowKind::OtherUsers, "", {5, 6, 1, 1}, {}, {}}}};
    const auto readings = AppUsageReadingsOf(
        answer, [](const std::string& id) { return id == "org.example.Browser" ? std::string("Browser") : std::string(); });
    ASSERT_EQ(readings.size(), 4u);
    EXPECT_EQ(readings[0].Key, "app:org.example.Browser");
    EXPECT_EQ(readings[0].Name, "Browser");
    EXPECT_EQ(readings[0].Totals, (TUsageBytes{10, 20}));
    EXPECT_EQ(readings[1].Name, "no-entry");
    EXPECT_EQ(readings[2].Key, "service:cups.service");
    EXPECT_EQ(readings[2].Name, "cups.service");
    EXPECT_EQ(readings[3].Key, "other-users:");
    EXPECT_EQ(readings[3].Name, "Other users");
    for (const TAppUsageReading& r : readings) {
        const auto parts = AppUsageKeyParts(r.Key);
        ASSERT_TRUE(parts);
        EXPECT_EQ(AppUsageKey(parts->first, parts->second), r.Key);
    }
    EXPECT_FALSE(AppUsageKeyParts("nonsense"));
    EXPECT_FALSE(AppUsageKeyParts("printer:x"));
    // An id may hold a colon of its own.
    EXPECT_EQ(AppUsageKeyParts("app:a:b")->second, "a:b");
}

// Calls the source until it hands an answer over (it asks on a thread of
// its own) or `tries` calls passed.
std::optional<TAppUsageAnswer> poll(const TAppUsageSource& source, int tries = 250) {
    for (int i = 0; i < tries; ++i) {
        if (auto answer = source()) return answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// The source never makes its caller wait; a slow answer is taken at a later
// call. A service that takes the connection but never answers is left
// alone a while after a few tries (each ask would start it anew, and fail,
// in the system's log); one that answers is read every time.
TEST(AppUsageSourceTest, ASlowServiceIsWaitedForAndOneThatNeverAnswersLeftAlone) {
    test::TTempDir dir;
    const std::string path = dir.file("appnet.sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, path.c_str(), sizeof at.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    std::atomic<bool> answers = false;
    std::atomic<int> asked = 0, delayMs = 0;
    std::thread service([&] {
        for (int fd; (fd = ::accept(listener, nullptr, nullptr)) >= 0;) {
            ++asked;
            char request[64];
            (void)!::read(fd, request, sizeof request);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            const std::string text = answers ? FormatAppNetAnswer("i1", {{TRowKind::Application, "a", {5, 6, 1, 1}, {}, {}}}) : "";
            (void)!::write(fd, text.data(), text.size());
            ::close(fd);
        }
    });
    const TAppUsageSource quiet = CounterServiceSource(path, 500, std::chrono::hours(1));
    EXPECT_FALSE(poll(quiet, 50));
    EXPECT_EQ(asked, kFailuresBeforePause);  // then left alone for an hour

    // An answer that takes longer than a caller would wait still comes.
    answers = true;
    delayMs = 400;
    // Dated by the clock it is given (the history's own).
    const TAppUsageSource eager =
        CounterServiceSource(path, 2000, std::chrono::seconds(0), [] { return std::time_t{1765000000}; });
    EXPECT_FALSE(eager());  // asked; the answer is not there yet
    const auto answer = poll(eager);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Instance, "i1");
    EXPECT_EQ(answer->Readings.at(0).Totals, (TUsageBytes{5, 6}));
    EXPECT_EQ(answer->ReadAt, std::time_t{1765000000});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the eager one's last question ends
    const int before = asked;
    EXPECT_FALSE(quiet());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(asked, before);  // still left alone
    // Not installed: asked at every call, nothing said.
    const TAppUsageSource missing = CounterServiceSource(dir.file("none.sock"), 500, std::chrono::hours(1));
    EXPECT_FALSE(poll(missing, 5));
    ::shutdown(listener, SHUT_RDWR);
    ::close(listener);
    service.join();
}

}  // namespace
}  // namespace vx
