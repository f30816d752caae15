// The counter's book over a scripted cgroup tree: ended units forgotten by
// name but not by total, and what one user is told of everybody else.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include "appnet/others_total.h"
#include "appnet/traffic_book.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// The tree as the book's resolver and check see it: id -> path.
std::map<std::uint64_t, std::string> gTree;

std::map<std::uint64_t, std::string> resolve(const std::string&, const std::vector<std::uint64_t>& ids) {
    std::map<std::uint64_t, std::string> found;
    for (const std::uint64_t id : ids)
        if (const auto it = gTree.find(id); it != gTree.end()) found[id] = it->second;
    return found;
}
bool exists(const std::string&, const std::string& path, std::uint64_t id) {
    const auto it = gTree.find(id);
    return it != gTree.end() && it->second == path;
}

TTrafficTotals sumOf(const std::vector<TTrafficRow>& rows) {
    TTrafficTotals all;
    for (const TTrafficRow& r : rows) all += r.Totals;
    return all;
}

// Short-lived units of names of their own (transient services, log-in
// sessions, a user making cgroups in a loop) leave their totals, not their
// names: the book stays bounded, and every byte stays with its owner.
TEST(TrafficBookTest, EndedUnitsAreForgottenByNameNotByTotal) {
    gTree.clear();
    TTrafficBook book("/root", resolve, exists);
    std::uint64_t sent = 0;
    for (std::uint64_t i = 1; i <= 3 * TTrafficBook::kMaxEndedNames; ++i) {
        const std::string unit = (i % 2 ? "/system.slice/run-u" : "/user.slice/user-1000.slice/session-") +
                                 std::to_string(i) + (i % 2 ? ".service" : ".scope");
        gTree = {{i, unit}};
        book.Take({{i, 0, 0, i, 1}});
        sent += i;
        gTree.clear();
        for (const std::uint64_t gone : book.Take({{i, 0, 0, i, 1}})) EXPECT_EQ(gone, i);
    }
    EXPECT_LE(book.EndedNames(), TTrafficBook::kMaxEndedNames + 1);
    EXPECT_EQ(book.LiveCgroups(), 0u);
    for (const uid_t asker : {0u, 1000u, 1001u}) {
        SCOPED_TRACE(asker);
        const auto rows = book.Rows(asker);
        EXPECT_EQ(sumOf(rows).SentBytes, sent);
        EXPECT_EQ(sumOf(rows).SentPackets, 3 * TTrafficBook::kMaxEndedNames);
    }
    // The largest sessions keep their names.
    bool largestNamed = false;
    for (const TTrafficRow& r : book.Rows(1000))
        largestNamed |= r.Kind == TRowKind::Session && r.Id == "session-" + std::to_string(3 * TTrafficBook::kMaxEndedNames) + ".scope";
    EXPECT_TRUE(largestNamed);
}

// New cgroups are named while other programs make and remove folders as
// fast as they can: a folder that vanished mid-walk must not end the walk.
TEST(ResolveCgroupsTest, FoldersThatVanishMidWalkDoNotEndIt) {
    test::TTempDir dir;
    const std::string root = dir.path().string();
    for (const char* d : {"/churn", "/user.slice", "/user.slice/app-a-1.scope", "/user.slice/deep",
                          "/user.slice/deep/app-b-1.scope"})
        ASSERT_EQ(::mkdir((root + d).c_str(), 0755), 0) << d;
    struct stat a {}, b {};
    ::stat((root + "/user.slice/app-a-1.scope").c_str(), &a);
    ::stat((root + "/user.slice/deep/app-b-1.scope").c_str(), &b);
    std::atomic<bool> stop{false};
    std::atomic<int> churned{0};
    std::thread churn([&] {
        for (int i = 0; !stop; i = (i + 1) % 64) {
            const std::string d = root + "/churn/c" + std::to_string(i), inner = d + "/x";
            ::mkdir(d.c_str(), 0755);
            ::mkdir(inner.c_str(), 0755);
            ::rmdir(inner.c_str());
            ::rmdir(d.c_str());
            ++churned;
        }
    });
    int complete = 0;
    for (int i = 0; i < 300; ++i) {
        const auto found = ResolveCgroups(root, {a.st_ino, b.st_ino});
        complete += found.size() == 2 && found.at(a.st_ino) == "/user.slice/app-a-1.scope" &&
                    found.at(b.st_ino) == "/user.slice/deep/app-b-1.scope";
    }
    stop = true;
    churn.join();
    EXPECT_GT(churned, 0);
    EXPECT_EQ(complete, 300);
}

TEST(OthersTotalTest, OtherUsersAreShownCoarseAndSeldom) {
    using namespace std::chrono_literals;
    const TOthersTotal::TTime start{};
    const std::uint64_t MiB = TOthersTotal::kStepBytes;
    struct Step {
        uid_t Asker;
        std::chrono::milliseconds At;
        TTrafficTotals Exact, Shown;
    } steps[] = {
        {1000, 0ms, {MiB + 1111, 3 * MiB - 1, 1030, 5}, {MiB, 2 * MiB, 1024, 0}},
        // Another user's single datagram changes nothing for a while...
        {1000, 100ms, {MiB + 1111, 5 * MiB, 2050, 5}, {MiB, 2 * MiB, 1024, 0}},
        {1000, 9999ms, {9 * MiB, 9 * MiB, 9000, 9000}, {MiB, 2 * MiB, 1024, 0}},
        // ...each asker on their own time...
        {1001, 9999ms, {9 * MiB, 9 * MiB, 9000, 9000}, {9 * MiB, 9 * MiB, 8192, 8192}},
        // ...and then only in whole steps.
        {1000, 10s, {9 * MiB + 5, 9 * MiB, 9000, 9000}, {9 * MiB, 9 * MiB, 8192, 8192}},
    };
    TOthersTotal others;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.At.count());
        EXPECT_EQ(others.Shown(s.Asker, s.Exact, start + s.At), s.Shown);
    }
}

}  // namespace
}  // namespace vx
