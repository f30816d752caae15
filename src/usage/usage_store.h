#pragma once

// The usage history on disk: an SQLite database (write-ahead log) beside
// the settings file. One row per interface and local day with the bytes
// received and sent; the interfaces with their allowances; the last
// counters seen of each. The same per application and day, with the
// totals last booked of each application. A database that cannot be read is moved aside
// with a timestamp and a fresh one started; one written by a newer version
// is left alone and nothing is recorded.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "usage/usage_records.h"

struct sqlite3;

namespace vx {

class TUsageStore {
public:
    static constexpr int kSchemaVersion = 3;

    TUsageStore();
    ~TUsageStore();
    TUsageStore(const TUsageStore&) = delete;
    TUsageStore& operator=(const TUsageStore&) = delete;

    // Opens (creating the file, readable by the user alone, and its folder
    // when missing). False when no history can be kept; Problem() then says
    // why, and no log file of this attempt is left behind. A damaged file
    // is moved aside first (MovedAsideTo() names where) and a fresh one
    // opened. A file that is read-only is not opened.
    bool Open(const std::string& path);
    bool IsOpen() const { return FDb != nullptr; }
    void Close();
    const std::string& Path() const { return FPath; }
    // How long a statement waits for another program's lock before it
    // fails (the recorder tries again at its next write): short, since it
    // runs on the GUI thread.
    static constexpr int kBusyTimeoutMs = 100;
    // The last thing that went wrong, for the user; empty when all is well.
    const std::string& Problem() const { return FProblem; }
    const std::string& MovedAsideTo() const { return FMovedAside; }
    // Whether a statement found the file damaged since it was opened (the
    // owner then opens it again, which moves it aside).
    bool FoundDamage() const { return FDamaged; }

    // Adds the batch in one transaction; false (nothing written) on failure.
    bool Commit(const TUsageBatch& batch);

    // The baselines kept in this boot (`bootId`); those of other boots
    // are of no use again and are dropped.
    std::vector<TUsageBaseline> Baselines(const std::string& bootId);
    std::vector<TUsageInterface> Interfaces();
    // Only the interfaces with an allowance (what every write checks).
    std::vector<TUsageInterface> InterfacesWithAllowance();
    std::optional<TUsageInterface> Interface(std::int64_t id);
    bool SetAllowance(std::int64_t id, double gigabytes, int billingDay);
    bool SetNotified(std::int64_t id, int period, int level);

    // Sum over days from `from` up to, not including, `to` (yyyymmdd).
    TUsageBytes Sum(std::int64_t id, int from, int to);
    // The days with traffic in [from, to), in order.
    std::vector<TDayUsage> Days(std::int64_t id, int from, int to);
    // Per month (Day = yyyymm) over the days in [from, to), in order.
    std::vector<TDayUsage> Months(std::int64_t id, int from, int to);
    // Every row: interface name, day, bytes; by name, then day.
    template <typename Row>
    void ForEachDay(Row row);

    // The applications' last booked totals.
    std::vector<TAppUsageBaseline> AppBaselines();
    // Each application's traffic over the days in [from, to), the most first.
    std::vector<TAppUsage> Applications(int from, int to);
    // Applications with an allowance (what every write checks), and one by key.
    std::vector<TUsageApplication> ApplicationsWithAllowance();
    std::optional<TUsageApplication> Application(const std::string& key);
    // False when the key is not in the history (it has never been counted).
    bool SetApplicationAllowance(const std::string& key, double gigabytes, bool daily, int billingDay);
    bool SetApplicationNotified(std::int64_t id, int period, int level);
    TUsageBytes ApplicationSum(std::int64_t id, int from, int to);
    // The applications whose first traffic ever the last Commit wrote. The
    // first traffic a history gets is where it starts, not news: none then.
    const std::vector<std::string>& NewApplications() const { return FNewApplications; }
    // Every application's rows: the application (its bytes that day), day;
    // by name, then day.
    template <typename Row>
    void ForEachAppDay(Row row);

private:
    class Statement;
    bool openFile();
    bool prepareSchema();
    bool exec(const char* sql);
    bool moveAside();
    void removeLogsOfFailedOpen(bool walExisted, bool shmExisted);
    void noteError(int code);
    using TIds = std::map<std::string, std::pair<std::int64_t, std::string>>;
    bool upgradeSchema();
    std::int64_t rowId(const char* table, TIds& ids, const std::string& key, const std::string& name);
    bool commitDays(const char* table, TIds& cache, const char* daily, const char* idColumn,
                    const std::map<std::string, std::string>& names,
                    const std::map<std::pair<std::string, int>, TUsageBytes>& increments,
                    std::map<std::string, std::int64_t>& ids);
    bool commitApplications(const TAppUsageBatch& batch, std::set<std::string>& firstTraffic);
    std::vector<TUsageApplication> applications(const char* tail, const std::string* key = nullptr);
    void forEachAppDay(void (*row)(void*, const TAppUsage&, int), void* context);
    std::vector<TUsageInterface> interfaces(const char* tail, std::optional<std::int64_t> id = std::nullopt);
    void forEachDay(void (*row)(void*, const std::string&, int, const TUsageBytes&), void* context);

    // Interface ids by key, with the name last written, so that a write
    // touches the interfaces table only for new or renamed interfaces.
    TIds FIds;
    TIds FAppIds;  // the same for applications
    // Keys of the applications with traffic on record (read at the first
    // write), and those the last write added.
    std::optional<std::set<std::string>> FAppsWithTraffic;
    std::vector<std::string> FNewApplications;
    sqlite3* FDb = nullptr;
    std::string FPath;
    std::string FProblem;
    std::string FMovedAside;
    bool FDamaged = false;
};

template <typename Row>
void TUsageStore::ForEachDay(Row row) {
    forEachDay(
        [](void* context, const std::string& name, int day, const TUsageBytes& bytes) {
            (*static_cast<Row*>(context))(name, day, bytes);
        },
        &row);
}

template <typename Row>
void TUsageStore::ForEachAppDay(Row row) {
    forEachAppDay([](void* context, const TAppUsage& app, int day) { (*static_cast<Row*>(context))(app, day); }, &row);
}

}  // namespace vx
