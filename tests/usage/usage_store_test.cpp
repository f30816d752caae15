// The usage history on disk: what goes in comes out, across reopening;
// files that are not a readable history are never fatal.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "usage/usage_store.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Builds a batch that books one interface's traffic on a single day and stores a baseline of index
// 3 under boot "boot-1" whose counters are ten times the increment, so a call with rx 100 and tx
// 10 leaves a baseline of 1000 and 100 beside the booked 100 and 10.
TUsageBatch batchOf(const std::string& key, const std::string& name, int day, std::uint64_t rx, std::uint64_t tx) {
    TUsageBatch b;
    b.Names[key] = name;
    b.Increments[{key, day}] = {rx, tx};
    b.Baselines.push_back({key, 3, "boot-1", {rx * 10, tx * 10}});
    return b;
}

// Each test gets a fresh temporary directory; the history sits in a "cfg" subfolder that does not
// exist until the store's Open creates it or a test creates it first.
class UsageStoreTest : public ::testing::Test {
protected:
    std::string path() const { return dir_.file("cfg/vantrix.usage.sqlite"); }
    // Lists the files in the "cfg" folder whose names contain the given text; the tests use it to
    // find the ".damaged-" copies a store leaves when it moves a file aside, so "cfg" must already
    // exist when this is called.
    std::vector<fs::path> filesLike(const std::string& part) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_.path() / "cfg"))
            if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
        return out;
    }
    test::TTempDir dir_;
};

TEST_F(UsageStoreTest, DaysAddUpAndSurviveReopening) {
    {
        TUsageStore store;
        ASSERT_TRUE(store.Open(path())) << store.Problem();  // its folder is made
        // Three commits under one hardware key and one under a name key: the two on 20261201 must
        // add up on the same day rather than replace each other.
        ASSERT_TRUE(store.Commit(batchOf("hw:00:11:22:33:44:55", "eth0", 20261130, 100, 10)));
        ASSERT_TRUE(store.Commit(batchOf("hw:00:11:22:33:44:55", "eth0", 20261201, 200, 20)));
        ASSERT_TRUE(store.Commit(batchOf("hw:00:11:22:33:44:55", "eth0", 20261201, 5, 1)));
        ASSERT_TRUE(store.Commit(batchOf("name:wg0", "wg0", 20261201, 7, 7)));
    }
    TUsageStore store;
    ASSERT_TRUE(store.Open(path()));
    EXPECT_TRUE(store.Problem().empty());
    const auto interfaces = store.Interfaces();
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0].Name, "eth0");
    const std::int64_t eth0 = interfaces[0].Id;
    // 200 + 5 received on 20261201, and 20 + 1 sent.
    EXPECT_EQ(store.Sum(eth0, 20261201, 20261202).Received, 205u);
    EXPECT_EQ(store.Sum(eth0, 20261201, 20261202).Sent, 21u);
    // The whole range gives 100 + 10 on 20261130 plus 205 + 21 on 20261201, that is 336.
    EXPECT_EQ(store.Sum(eth0, 0, 99999999).Total(), 336u);
    const auto days = store.Days(eth0, 20261101, 20270101);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].Day, 20261130);
    // Months are keyed as year and month, so the two booked days give 202611 and 202612, and the
    // second month holds only the 205 received on 20261201.
    const auto months = store.Months(eth0, 20260101, 20270101);
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].Day, 202611);
    EXPECT_EQ(months[1].Bytes.Received, 205u);
    // Three commits stored eth0's baseline, yet only two come back: one per interface, each later
    // commit replacing the earlier one.
    const auto baselines = store.Baselines("boot-1");
    ASSERT_EQ(baselines.size(), 2u);
    EXPECT_EQ(baselines[0].BootId, "boot-1");
    // After a restart they are of no use: dropped, not carried along.
    EXPECT_TRUE(store.Baselines("boot-2").empty());
    // The previous call, made with another boot id, has already removed the boot-1 rows, so asking
    // for boot-1 again now finds nothing.
    EXPECT_TRUE(store.Baselines("boot-1").empty());
}

TEST_F(UsageStoreTest, ARenamedInterfaceKeepsItsHistory) {
    TUsageStore store;
    ASSERT_TRUE(store.Open(path()));
    ASSERT_TRUE(store.Commit(batchOf("hw:00:11:22:33:44:55", "eth0", 20261209, 1000, 100)));
    // The same hardware key under a new name stays one interface, which takes the latest name; its
    // total is 1000 + 100 + 500 + 50 = 1650.
    ASSERT_TRUE(store.Commit(batchOf("hw:00:11:22:33:44:55", "lan0", 20261210, 500, 50)));
    const auto interfaces = store.Interfaces();
    ASSERT_EQ(interfaces.size(), 1u);
    EXPECT_EQ(interfaces[0].Name, "lan0");
    EXPECT_EQ(store.Sum(interfaces[0].Id, 0, 99999999).Total(), 1650u);
}

TEST_F(UsageStoreTest, CountersBeyondTheSignedRangeComeBackWhole) {
    TUsageStore store;
    ASSERT_TRUE(store.Open(path()));
    TUsageBatch b = batchOf("name:x", "x", 20261210, 1, 1);
    // Both values lie above the largest signed 64-bit integer, so reading them back whole shows
    // that baselines survive storage in a signed integer column.
    b.Baselines[0].Counters = {0xFFFFFFFFFFFFFFF0ull, 0x8000000000000001ull};
    ASSERT_TRUE(store.Commit(b));
    EXPECT_EQ(store.Baselines("boot-1")[0].Counters.Received, 0xFFFFFFFFFFFFFFF0ull);
    EXPECT_EQ(store.Baselines("boot-1")[0].Counters.Sent, 0x8000000000000001ull);
}

// Booked days are integers that stop at the largest: never a float, never
// negative, however large what is added.
TEST_F(UsageStoreTest, BookedDaysStayWholeAndNeverNegative) {
    TUsageStore store;
    ASSERT_TRUE(store.Open(path()));
    // Three commits of just under the unsigned maximum received, and of 2^62 sent each (3 × 2^62
    // is past 2^63 − 1), so both sums have to stop at INT64_MAX.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.Commit(batchOf("name:x", "x", 20261210, UINT64_MAX - 1, 1ull << 62)));
    const TUsageBytes sum = store.Sum(1, 20261210, 20261211);  // the first interface kept
    EXPECT_EQ(sum.Received, static_cast<std::uint64_t>(INT64_MAX));
    EXPECT_EQ(sum.Sent, static_cast<std::uint64_t>(INT64_MAX));
    // The store is closed before the file is opened directly through sqlite, so the raw query
    // below sees every committed row.
    store.Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    // typeof must be "integer": a sum that overflowed into a real, or wrapped below zero, would
    // fail one of these three checks.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT typeof(received), typeof(sent), received >= 0 FROM daily", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "integer");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)), "integer");
    EXPECT_EQ(sqlite3_column_int(q, 2), 1);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

TEST_F(UsageStoreTest, AllowancesAndNotificationsAreKept) {
    TUsageStore store;
    ASSERT_TRUE(store.Open(path()));
    ASSERT_TRUE(store.Commit(batchOf("name:eth0", "eth0", 20261210, 1, 1)));
    const std::int64_t id = store.Interfaces()[0].Id;
    // A fractional allowance and billing day 31 both have to survive the close and reopen below
    // unchanged.
    ASSERT_TRUE(store.SetAllowance(id, 50.5, 31));
    ASSERT_TRUE(store.SetNotified(id, 20261130, 80));
    store.Close();
    ASSERT_TRUE(store.Open(path()));
    const auto i = store.Interface(id);
    ASSERT_TRUE(i);
    EXPECT_DOUBLE_EQ(i->AllowanceGB, 50.5);
    EXPECT_EQ(i->BillingDay, 31);
    EXPECT_EQ(i->NotifiedPeriod, 20261130);
    EXPECT_EQ(i->NotifiedLevel, 80);
}

// Both kinds of damage must leave Open succeeding on a new, empty history, with the old bytes
// copied aside exactly as they were.
TEST_F(UsageStoreTest, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
    fs::create_directories(dir_.path() / "cfg");
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"garbage", std::string(8192, 'x')},
        {"a truncated database", "SQLite format 3" + std::string(1, '\0') + std::string(90, '\x7f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteWholeFile(path(), c.content);
        TUsageStore store;
        ASSERT_TRUE(store.Open(path())) << store.Problem();
        ASSERT_FALSE(store.MovedAsideTo().empty());
        EXPECT_NE(store.Problem().find("moved to"), std::string::npos) << store.Problem();
        EXPECT_EQ(test::ReadWholeFile(store.MovedAsideTo()), c.content);  // kept as it was
        EXPECT_TRUE(store.Commit(batchOf("name:eth0", "eth0", 20261210, 1, 1)));
        store.Close();
        // The moved-aside copies are deleted so that each case starts with no ".damaged-" files
        // left from the case before.
        for (const fs::path& p : filesLike(".damaged-")) fs::remove(p);
    }
}

TEST_F(UsageStoreTest, DamageFoundLaterIsReportedForReopening) {
    {
        TUsageStore store;
        ASSERT_TRUE(store.Open(path()));
        TUsageBatch b;
        // 28 days for each of 40 interfaces gives 1120 daily rows, enough to spread the file over
        // many pages so that the overwrite below hits table data and not only the header.
        for (int d = 1; d <= 28; ++d)
            for (int i = 0; i < 40; ++i) {
                const std::string key = "name:if" + std::to_string(i);
                b.Names[key] = key.substr(5);
                b.Increments[{key, 20260200 + d}] = {1, 1};
            }
        ASSERT_TRUE(store.Commit(b));
        ASSERT_TRUE(store.Commit(batchOf("name:if0", "if0", 20260301, 1, 1)));  // the log is merged at close
    }
    // Overwrite the pages after the first: the header still reads.
    {
        // The file is opened for writing without truncation, so only the 16384 bytes after the
        // first 4096 change and the file keeps its length.
        std::fstream f(path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string junk(16384, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    TUsageStore store;
    const bool opened = store.Open(path());
    // Open may find the damage at once and move the file aside; if it does not, the queries below
    // have to run into it, set FoundDamage, and make the next Open move the file aside. Either
    // path has to end with an empty history.
    if (opened && store.MovedAsideTo().empty()) {
        store.Days(1, 0, 99999999);
        store.Interfaces();
        EXPECT_TRUE(store.FoundDamage());
        ASSERT_TRUE(store.Open(path()));
    }
    EXPECT_FALSE(store.MovedAsideTo().empty());
    EXPECT_TRUE(store.Interfaces().empty());
}

TEST_F(UsageStoreTest, NewerHistoriesAndUnopenablePathsAreLeftAlone) {
    {
        TUsageStore store;
        ASSERT_TRUE(store.Open(path()));
        ASSERT_TRUE(store.Commit(batchOf("name:eth0", "eth0", 20261210, 1, 1)));
    }
    // As a later version would leave it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    // A user_version above the schema version the store knows has to be refused outright: no
    // moving aside and no writing into a history this code cannot read.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    TUsageStore store;
    EXPECT_FALSE(store.Open(path()));
    EXPECT_NE(store.Problem().find("newer version"), std::string::npos);
    EXPECT_TRUE(filesLike(".damaged-").empty());
    EXPECT_FALSE(store.Commit(batchOf("name:eth0", "eth0", 20261210, 1, 1)));

    // A folder where the file should be.
    const std::string folder = dir_.file("cfg/folder.sqlite");
    fs::create_directories(folder);
    TUsageStore other;
    // A directory in the file's place has to fail with a reported problem and be left where it is,
    // not moved aside like a damaged file.
    EXPECT_FALSE(other.Open(folder));
    EXPECT_FALSE(other.Problem().empty());
    EXPECT_TRUE(fs::is_directory(folder));
}

// A history as version 1 left it: its tables exactly, and rows in each.
void writeVersionOneHistory(const std::string& path) {
    // The ASSERT macros only return from this helper, so the caller goes on even if building the
    // history failed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE interfaces(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, name TEXT NOT NULL,"
        " allowance_gb REAL NOT NULL DEFAULT 0, billing_day INTEGER NOT NULL DEFAULT 1,"
        " notified_period INTEGER NOT NULL DEFAULT 0, notified_level INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE daily(interface_id INTEGER NOT NULL REFERENCES interfaces(id), day INTEGER NOT NULL,"
        " received INTEGER NOT NULL, sent INTEGER NOT NULL, PRIMARY KEY(interface_id, day)) WITHOUT ROWID;"
        "CREATE TABLE baselines(interface_id INTEGER PRIMARY KEY REFERENCES interfaces(id), ifindex INTEGER NOT NULL,"
        " boot_id TEXT NOT NULL, received INTEGER NOT NULL, sent INTEGER NOT NULL);"
        "CREATE INDEX interfaces_with_allowance ON interfaces(id) WHERE allowance_gb > 0;"
        "INSERT INTO interfaces VALUES(1, 'hw:00:16:3e:00:00:01', 'eth0', 50, 15, 20261115, 80);"
        "INSERT INTO interfaces VALUES(2, 'name:wg0', 'wg0', 0, 1, 0, 0);"
        "INSERT INTO daily VALUES(1, 20261130, 1000, 100), (1, 20261201, 2000, 200), (2, 20261201, 9223372036854775807, 5);"
        "INSERT INTO baselines VALUES(1, 2, 'boot-1', 123456, 7890);"
        "PRAGMA user_version=1;";
    // sqlite3_exec runs the statements in order and stops at the first error, whose message is
    // streamed out on failure.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::int64_t userVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr);
    const std::int64_t v = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return v;
}

TEST_F(UsageStoreTest, AVersionOneHistoryGainsApplicationsAndKeepsEveryRow) {
    fs::create_directories(dir_.path() / "cfg");
    writeVersionOneHistory(path());
    {
        TUsageStore store;
        ASSERT_TRUE(store.Open(path())) << store.Problem();
        EXPECT_TRUE(filesLike(".damaged-").empty());
        const auto interfaces = store.Interfaces();
        ASSERT_EQ(interfaces.size(), 2u);
        EXPECT_EQ(interfaces[0].Key, "hw:00:16:3e:00:00:01");
        EXPECT_EQ(interfaces[0].AllowanceGB, 50);
        EXPECT_EQ(interfaces[0].BillingDay, 15);
        EXPECT_EQ(interfaces[0].NotifiedLevel, 80);
        // Interface 1 carries 1000 + 2000 received and 100 + 200 sent from its version-one rows.
        EXPECT_EQ(store.Sum(1, 0, 99999999), (TUsageBytes{3000, 300}));
        // A version-one row already at INT64_MAX has to come through the migration unchanged.
        EXPECT_EQ(store.Sum(2, 0, 99999999).Received, 9223372036854775807u);
        const auto baselines = store.Baselines("boot-1");
        ASSERT_EQ(baselines.size(), 1u);
        EXPECT_EQ(baselines[0].Counters, (TUsageBytes{123456, 7890}));
        EXPECT_EQ(baselines[0].Index, 2u);
        // The new tables take rows, in the same transaction as the interfaces'.
        TUsageBatch batch = batchOf("hw:00:16:3e:00:00:01", "eth0", 20261202, 10, 1);
        batch.Applications.Names["app:org.example.Browser"] = "Browser";
        batch.Applications.Increments[{"app:org.example.Browser", 20261202}] = {8, 1};
        batch.Applications.Baselines.push_back({"app:org.example.Browser", "instance-1", {8, 1}});
        // One commit writes interface and application rows together, so it succeeds only if the
        // migration created the application tables.
        ASSERT_TRUE(store.Commit(batch)) << store.Problem();
        ASSERT_TRUE(store.SetApplicationAllowance("app:org.example.Browser", 2.5, true, 15));
    }
    // Once the store is closed, the file's user_version has to be the current schema version, so
    // the next open does not migrate it again.
    EXPECT_EQ(userVersion(path()), TUsageStore::kSchemaVersion);
    TUsageStore store;
    ASSERT_TRUE(store.Open(path())) << store.Problem();
    // The 10 and 1 committed on 20261202 are added to the migrated 3000 and 300.
    EXPECT_EQ(store.Sum(1, 0, 99999999), (TUsageBytes{3010, 301}));
    const auto apps = store.Applications(20261202, 20261203);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].Name, "Browser");
    EXPECT_EQ(apps[0].Bytes, (TUsageBytes{8, 1}));
    ASSERT_EQ(store.AppBaselines().size(), 1u);
    EXPECT_EQ(store.AppBaselines()[0].Instance, "instance-1");
    const auto browser = store.Application("app:org.example.Browser");
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->AllowanceGB, 2.5);
    EXPECT_TRUE(browser->Daily);
    EXPECT_EQ(browser->BillingDay, 15);
    EXPECT_EQ(store.ApplicationsWithAllowance().size(), 1u);
}

TEST_F(UsageStoreTest, ApplicationsAddUpPerDayAndComeMostFirst) {
    TUsageStore store;
    ASSERT_TRUE(store.Open(path()));
    // Commits a batch holding only application rows, with a baseline under instance "i" equal to
    // the bytes booked.
    auto add = [&store](const std::string& key, const std::string& name, int day, TUsageBytes bytes) {
        TUsageBatch b;
        b.Applications.Names[key] = name;
        b.Applications.Increments[{key, day}] = bytes;
        b.Applications.Baselines.push_back({key, "i", bytes});
        return store.Commit(b);
    };
    ASSERT_TRUE(add("app:editor", "Editor", 20261209, {100, 0}));
    ASSERT_TRUE(add("app:browser", "Browser", 20261209, {50, 10}));
    // The same key under a new display name stays one application and takes the newer name.
    ASSERT_TRUE(add("app:browser", "Web Browser", 20261210, {500, 50}));  // renamed: one application
    ASSERT_TRUE(add("service:cups.service", "cups.service", 20261210, {1, 1}));
    ASSERT_TRUE(add("app:editor", "Editor", 20261210, {10, 0}));

    // On 20261210 the browser has 550 bytes, the editor 10 and cups 2, so the rows come out most
    // traffic first: browser, editor, cups.
    const auto day = store.Applications(20261210, 20261211);
    ASSERT_EQ(day.size(), 3u);
    EXPECT_EQ(day[0].Key, "app:browser");
    EXPECT_EQ(day[0].Name, "Web Browser");
    EXPECT_EQ(day[1].Key, "app:editor");
    EXPECT_EQ(day[2].Bytes, (TUsageBytes{1, 1}));
    const auto both = store.Applications(20261209, 20261211);
    // Over both days the browser sums 50 + 500 received and 10 + 50 sent, and the editor 100 + 10
    // received.
    EXPECT_EQ(both[0].Bytes, (TUsageBytes{550, 60}));
    EXPECT_EQ(both[1].Bytes, (TUsageBytes{110, 0}));
    EXPECT_TRUE(store.Applications(20261211, 20261212).empty());
    int rows = 0;
    // Each (application, day) pair is one row: editor and browser on 20261209, then browser, cups
    // and editor on 20261210, five in all.
    store.ForEachAppDay([&rows](const TAppUsage&, int) { ++rows; });
    EXPECT_EQ(rows, 5);
}

}  // namespace
}  // namespace vx
