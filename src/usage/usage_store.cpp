/*
 * Keeps the traffic history in an SQLite file. Open creates or repairs the file, brings its schema
 * up to kSchemaVersion and turns on write-ahead logging. Commit then adds each batch of per-day
 * interface and application bytes, plus counter baselines, in one transaction, and the other
 * public methods read and update that data. Every SQL call goes through the nested Statement,
 * whose failures reach noteError; noteError keeps a message for Problem() and flags corruption in
 * FDamaged. The id caches and the set of applications with traffic mirror rows of the open file,
 * so Close empties them and a failed Commit drops the id caches.
 */
#include "usage/usage_store.h"

#include <QCoreApplication>
#include <QString>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace vx {

namespace fs = std::filesystem;

// A prepared statement, finalized when it goes. Step() notes damage on the
// store it belongs to.
class TUsageStore::Statement {
public:
    // A failed prepare leaves FStmt null, and every later bind, row and run becomes a no-op that
    // reports failure, so callers can chain without checking ok() first.
    Statement(TUsageStore& store, const char* sql) : FStore(store) {
        const int rc = sqlite3_prepare_v2(store.FDb, sql, -1, &FStmt, nullptr);
        if (rc != SQLITE_OK) {
            FStore.noteError(rc);
            FStmt = nullptr;
        }
    }
    // Finalizing a null statement is a harmless no-op in SQLite, so a statement that failed to
    // prepare needs no special case here.
    ~Statement() { sqlite3_finalize(FStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return FStmt != nullptr; }
    // Parameter indexes are 1-based, matching the ?1, ?2 placeholders in the SQL.
    Statement& bind(int i, std::int64_t v) {
        if (FStmt) sqlite3_bind_int64(FStmt, i, v);
        return *this;
    }
    Statement& bind(int i, double v) {
        if (FStmt) sqlite3_bind_double(FStmt, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so `v` may be a temporary that is gone
        // before the step runs.
        if (FStmt) sqlite3_bind_text(FStmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // A row (true), or the end or an error (false; see done()).
    bool row() {
        if (!FStmt) return false;
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW) return true;
        // SQLITE_DONE is the normal end of results; any other code is an error and is passed to
        // the store, which may mark the file damaged.
        FFailed = rc != SQLITE_DONE;
        if (FFailed) FStore.noteError(rc);
        return false;
    }
    // Whether it could not be prepared or a step failed.
    bool failed() const { return !FStmt || FFailed; }
    // Runs a statement that returns no rows; true when it succeeded.
    bool run() {
        // Steps until the end, discarding any rows, so a statement that unexpectedly yields rows
        // still runs to completion.
        while (row()) {
        }
        const bool good = ok() && !FFailed;
        // Reset lets the same prepared statement be bound again and rerun in a loop, as commitDays
        // and the baseline writers do; bindings survive the reset, so each pass rebinds every
        // parameter.
        if (FStmt) sqlite3_reset(FStmt);
        FFailed = false;
        return good;
    }
    // Column indexes are 0-based, unlike the bind indexes.
    std::int64_t integer(int column) const { return sqlite3_column_int64(FStmt, column); }
    // Stored byte counts are clamped to non-negative integers on the way in, so reading them back
    // as unsigned keeps their value.
    std::uint64_t bytes(int column) const { return static_cast<std::uint64_t>(sqlite3_column_int64(FStmt, column)); }
    double real(int column) const { return sqlite3_column_double(FStmt, column); }
    std::string text(int column) const {
        const auto* t = sqlite3_column_text(FStmt, column);
        // The length comes from sqlite3_column_bytes, so embedded NUL characters are kept; a NULL
        // column gives an empty string.
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column)))
                 : std::string();
    }

private:
    TUsageStore& FStore;
    sqlite3_stmt* FStmt = nullptr;
    bool FFailed = false;
};

namespace {

// Booked bytes as the history keeps them: an integer, never negative (a
// count past 2^63 stops there).
std::int64_t storedBytes(std::uint64_t bytes) {
    // For example, 2^64 - 1 is stored as INT64_MAX, while 5000 passes through unchanged.
    return bytes > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(bytes);
}

}  // namespace

namespace {

// A message in the user's language, its %1, %2... filled from `args`.
template <typename... Args>
std::string said(const char* text, const Args&... args) {
    // The context string must match the one given to QT_TRANSLATE_NOOP at the call sites, or the
    // translation is not found.
    const QString message = QCoreApplication::translate("vx::TUsageStore", text);
    if constexpr (sizeof...(args) == 0) return message.toStdString();
    else return message.arg(QString::fromStdString(args)...).toStdString();
}


// Version 1 of the schema: interfaces keyed by a unique text key, one daily row per interface and
// day (the primary key makes each pair unique), and one baseline row per interface.
constexpr const char* kSchema =
    "CREATE TABLE interfaces(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, name TEXT NOT NULL,"
    " allowance_gb REAL NOT NULL DEFAULT 0, billing_day INTEGER NOT NULL DEFAULT 1,"
    " notified_period INTEGER NOT NULL DEFAULT 0, notified_level INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE daily(interface_id INTEGER NOT NULL REFERENCES interfaces(id), day INTEGER NOT NULL,"
    " received INTEGER NOT NULL, sent INTEGER NOT NULL, PRIMARY KEY(interface_id, day)) WITHOUT ROWID;"
    "CREATE TABLE baselines(interface_id INTEGER PRIMARY KEY REFERENCES interfaces(id), ifindex INTEGER NOT NULL,"
    " boot_id TEXT NOT NULL, received INTEGER NOT NULL, sent INTEGER NOT NULL);";

// Added in version 2: traffic per application and day, with the totals
// last booked of each application and the counter instance that counted
// them.
constexpr const char* kApplicationsSchema =
    "CREATE TABLE applications(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, name TEXT NOT NULL);"
    "CREATE TABLE app_daily(application_id INTEGER NOT NULL REFERENCES applications(id), day INTEGER NOT NULL,"
    " received INTEGER NOT NULL, sent INTEGER NOT NULL, PRIMARY KEY(application_id, day)) WITHOUT ROWID;"
    "CREATE TABLE app_baselines(application_id INTEGER PRIMARY KEY REFERENCES applications(id),"
    " instance TEXT NOT NULL, received INTEGER NOT NULL, sent INTEGER NOT NULL);";

// Added in version 3: an allowance per application, per day or per
// billing period, and what was last announced of it.
constexpr const char* kApplicationAllowanceSchema =
    "ALTER TABLE applications ADD COLUMN allowance_gb REAL NOT NULL DEFAULT 0;"
    "ALTER TABLE applications ADD COLUMN allowance_daily INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE applications ADD COLUMN billing_day INTEGER NOT NULL DEFAULT 1;"
    "ALTER TABLE applications ADD COLUMN notified_period INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE applications ADD COLUMN notified_level INTEGER NOT NULL DEFAULT 0;";

// Extended result codes are on (see openFile), and they keep the primary code in the low 8 bits,
// so masking maps every corruption variant to SQLITE_CORRUPT or SQLITE_NOTADB.
bool isDamage(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Local time formatted as yyyymmdd-hhmmss, used to name a file moved aside; 32 bytes is well above
// the 15 characters plus terminator this format produces.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

TUsageStore::TUsageStore() = default;
TUsageStore::~TUsageStore() { Close(); }

// The caches hold row ids and traffic facts of this particular file, so they must not outlive the
// connection; sqlite3_close_v2 defers the real close until unfinalized statements are gone.
void TUsageStore::Close() {
    if (FDb) sqlite3_close_v2(FDb);
    FDb = nullptr;
    FIds.clear();
    FAppIds.clear();
    FAppsWithTraffic.reset();
    FNewApplications.clear();
}

// Damage is sticky: a later error does not clear FDamaged, only Open does. The message is always
// replaced by the latest one.
void TUsageStore::noteError(int code) {
    if (isDamage(code)) FDamaged = true;
    // SQLite calls a write that ran out of space a "disk I/O error".
    const bool full = (code & 0xff) == SQLITE_FULL || (FDb && sqlite3_system_errno(FDb) == ENOSPC);
    // With no connection, sqlite3_errmsg has nothing to report, so the generic text for the code
    // is used.
    FProblem = full ? "the disk is full" : FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(code);
}

bool TUsageStore::exec(const char* sql) {
    const int rc = sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) noteError(rc);
    return rc == SQLITE_OK;
}

// A reopen of the same still-open path after a statement found damage goes straight to moving the
// file aside, since a fresh open might succeed on the damaged file and hide the problem.
bool TUsageStore::Open(const std::string& path) {
    // Damage a statement ran into is not seen by opening again.
    const bool knownDamaged = FDamaged && IsOpen() && path == FPath;
    Close();
    FPath = path;
    FProblem.clear();
    FMovedAside.clear();
    FDamaged = knownDamaged;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Recorded before opening, so a failed attempt removes only the log and index files this
    // attempt created, never ones left by another run.
    const bool walExisted = fs::exists(path + "-wal", ec);
    const bool shmExisted = fs::exists(path + "-shm", ec);
    // openFile and prepareSchema set FDamaged through noteError when they meet a corrupt file or
    // one that is not a database, which routes that case to moveAside below.
    if (!knownDamaged && openFile() && prepareSchema()) return true;
    if (!FDamaged) {
        Close();
        removeLogsOfFailedOpen(walExisted, shmExisted);
        return false;
    }
    // Unreadable: kept for whoever wants to look at it, and a new one begun.
    if (!moveAside()) {
        Close();
        return false;
    }
    FDamaged = false;
    // openFile and prepareSchema do not touch FMovedAside, but it is saved and restored so
    // MovedAsideTo() reliably names the renamed file after the fresh open.
    const std::string aside = FMovedAside;
    const bool opened = openFile() && prepareSchema();
    FMovedAside = aside;
    // On failure FProblem keeps the reason the fresh file could not be opened, rather than the
    // message about moving the old one aside.
    FProblem = opened ? said(QT_TRANSLATE_NOOP("vx::TUsageStore",
                                         "The usage history could not be read; it was moved to %1 and a new one started."),
                            aside)
                      : FProblem;
    if (!opened) Close();
    return opened;
}

// A log or index that this open made is of no use when the open failed,
// and one made read-only would stop the next run from writing.
void TUsageStore::removeLogsOfFailedOpen(bool walExisted, bool shmExisted) {
    std::error_code ec;
    if (!walExisted) fs::remove(FPath + "-wal", ec);
    if (!shmExisted) fs::remove(FPath + "-shm", ec);
}

// Creating the file with open() first, mode 0600, means SQLite finds it already there and never
// creates it with its own default permissions.
bool TUsageStore::openFile() {
    // The history says what was used on which day: the user's alone. The
    // file is made 0600 before SQLite opens it (its log and index take the
    // same mode), and an older one open to others is closed to them.
    const int fd = ::open(FPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        FProblem = FPath + ": " + std::strerror(errno);
        // A permission or read-only filesystem error replaces the errno text with the plainer
        // message.
        if (errno == EACCES || errno == EROFS || errno == EPERM) FProblem = "the file is read-only";
        return false;
    }
    struct stat st {};
    // Only a regular file owned by this user with group or other bits set is narrowed; for
    // example, mode 0644 becomes 0600. A failing fchmod is ignored, and the open still goes ahead.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid())
        (void)::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
    // Without SQLITE_OPEN_CREATE here, which is why the file was created above. NOMUTEX assumes
    // this store is used from one thread at a time.
    const int rc = sqlite3_open_v2(FPath.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        noteError(rc);
        return false;
    }
    sqlite3_busy_timeout(FDb, kBusyTimeoutMs);
    sqlite3_extended_result_codes(FDb, 1);
    // SQLite can open a file read-only even when READWRITE was asked; this check catches that,
    // since a read-only history could record nothing.
    if (sqlite3_db_readonly(FDb, "main") == 1) {
        FProblem = "the file is read-only";
        return false;
    }
    return true;
}

bool TUsageStore::prepareSchema() {
    std::int64_t version = -1;
    {
        Statement read(*this, "PRAGMA user_version");
        if (read.row()) version = read.integer(0);
        if (version < 0) return false;
    }
    // A newer schema may hold columns this code does not know, so the file is left untouched and
    // Open fails instead of upgrading or downgrading it.
    if (version > kSchemaVersion) {
        FProblem = said(QT_TRANSLATE_NOOP("vx::TUsageStore", "The usage history was written by a newer version of "
                                                         "Vantrix; it is left as it is and nothing is recorded."));
        return false;
    }
    // Reading the schema finds a file that is no database, or a damaged one.
    {
        Statement schema(*this, "SELECT count(*) FROM sqlite_master");
        if (!schema.row()) return false;
    }
    // WAL is set before the upgrade so the upgrade transaction already uses the log.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL")) return false;
    if (version < kSchemaVersion && !upgradeSchema()) return false;
    // Every write looks at the interfaces with an allowance: found through
    // this index, not by reading every interface ever seen. (An index
    // changes nothing an earlier version reads.)
    return exec("CREATE INDEX IF NOT EXISTS interfaces_with_allowance ON interfaces(id) WHERE allowance_gb > 0") &&
           exec("CREATE INDEX IF NOT EXISTS applications_with_allowance ON applications(id) WHERE allowance_gb > 0");
}

// Brings an older file (or a new, empty one) to this version in one
// transaction: every earlier table and row stays as it is.
bool TUsageStore::upgradeSchema() {
    // BEGIN IMMEDIATE takes the write lock at once, so two programs cannot both read an old
    // version and both run the upgrade scripts.
    if (!exec("BEGIN IMMEDIATE")) return false;
    std::int64_t version = -1;
    {
        // Read again under the lock: another program may have upgraded it.
        Statement read(*this, "PRAGMA user_version");
        if (read.row()) version = read.integer(0);
    }
    bool good = version >= 0;
    // The steps fall through: a new file (version 0) runs all three scripts, version 1 runs the
    // last two, and version 2 only adds the allowance columns.
    if (good && version == 0) good = exec(kSchema);
    if (good && version <= 1) good = exec(kApplicationsSchema);
    if (good && version <= 2) good = exec(kApplicationAllowanceSchema);
    if (good && version < kSchemaVersion)
        good = exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    if (good && exec("COMMIT")) return true;
    // The rollback may overwrite FProblem with its own message, so the first failure's reason is
    // saved and put back.
    const std::string why = FProblem;
    exec("ROLLBACK");
    FProblem = why;
    return false;
}

bool TUsageStore::moveAside() {
    Close();
    // If a file with that name exists, a numbered suffix is added, starting with -2, until the
    // name is free; every candidate uses a fresh timestamp.
    std::string target = FPath + ".damaged-" + timestamp();
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n) target = FPath + ".damaged-" + timestamp() + "-" + std::to_string(n);
    // Any error from the exists checks in the loop is overwritten by the rename's result.
    fs::rename(FPath, target, ec);
    if (ec) {
        FProblem = said(QT_TRANSLATE_NOOP("vx::TUsageStore", "The usage history %1 cannot be read or moved aside: %2"), FPath,
                        ec.message());
        return false;
    }
    // The log and its index belong to the old file.
    fs::rename(FPath + "-wal", target + "-wal", ec);
    fs::remove(FPath + "-shm", ec);
    FMovedAside = target;
    return true;
}

// The id of a key in `table` (interfaces or applications), made when new,
// its name updated when it changed.
std::int64_t TUsageStore::rowId(const char* table, TIds& ids, const std::string& key, const std::string& name) {
    // A cache hit counts only when the name also matches, so a renamed key falls through and
    // updates its row.
    if (const auto known = ids.find(key); known != ids.end() && known->second.second == name) return known->second.first;
    // The WHERE on the update skips the write when the name is unchanged, so a key seen again on a
    // fresh cache costs no table change.
    Statement upsert(*this, (std::string("INSERT INTO ") + table +
                             "(key, name) VALUES(?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET name = excluded.name WHERE name <> excluded.name")
                                .c_str());
    // 0 means failure; rows made by the INSERT get positive ids, so 0 never names a real row.
    if (!upsert.bind(1, key).bind(2, name).run()) return 0;
    Statement find(*this, (std::string("SELECT id FROM ") + table + " WHERE key = ?1").c_str());
    const std::int64_t id = find.bind(1, key).row() ? find.integer(0) : 0;
    // Only successful lookups are cached, so a failed key is retried on the next write.
    if (id) ids[key] = {id, name};
    return id;
}

// One kind's names and day increments: `table` holds the keys, `daily`
// the days (their id column named `idColumn`). The ids by key go to `ids`.
bool TUsageStore::commitDays(const char* table, TIds& cache, const char* daily, const char* idColumn,
                             const std::map<std::string, std::string>& names,
                             const std::map<std::pair<std::string, int>, TUsageBytes>& increments,
                             std::map<std::string, std::int64_t>& ids) {
    bool good = true;
    for (const auto& [key, name] : names) {
        const std::int64_t id = rowId(table, cache, key, name);
        good = good && id != 0;
        // A failed key is still stored with id 0, so its increments below fail rather than being
        // silently skipped.
        ids[key] = id;
    }
    const std::string column = idColumn;
    Statement add(*this, (std::string("INSERT INTO ") + daily + "(" + column + ", day, received, sent) VALUES(?1, ?2, ?3, ?4) "
                          "ON CONFLICT(" + column + ", day) DO UPDATE SET "
                          // Integers that stop at the largest: SQLite would turn a sum past it into a float.
                          "received = CASE WHEN received > 9223372036854775807 - excluded.received "
                          "THEN 9223372036854775807 ELSE received + excluded.received END, "
                          "sent = CASE WHEN sent > 9223372036854775807 - excluded.sent "
                          "THEN 9223372036854775807 ELSE sent + excluded.sent END").c_str());
    for (const auto& [at, bytes] : increments) {
        const auto it = ids.find(at.first);
        const std::int64_t id = it == ids.end() ? 0 : it->second;
        // Once `good` is false, the short-circuit stops every later run, so the caller sees
        // failure and rolls back. An increment whose key is missing from `names` also fails.
        good = good && id != 0 &&
               add.bind(1, id)
                   .bind(2, std::int64_t{at.second})
                   .bind(3, storedBytes(bytes.Received))
                   .bind(4, storedBytes(bytes.Sent))
                   .run();
    }
    return good;
}

// `firstTraffic` gets the keys whose first traffic on record this is.
bool TUsageStore::commitApplications(const TAppUsageBatch& batch, std::set<std::string>& firstTraffic) {
    // Read once per open, then kept up to date by Commit, so later writes compare against memory
    // rather than scanning app_daily.
    if (!FAppsWithTraffic) {
        std::set<std::string> known;
        Statement q(*this, "SELECT key FROM applications a WHERE EXISTS(SELECT 1 FROM app_daily d WHERE d.application_id = a.id)");
        while (q.row()) known.insert(q.text(0));
        if (q.failed()) return false;
        FAppsWithTraffic = std::move(known);
    }
    for (const auto& [at, bytes] : batch.Increments)
        if (bytes.Total() > 0 && !FAppsWithTraffic->contains(at.first)) firstTraffic.insert(at.first);
    std::map<std::string, std::int64_t> ids;
    // `ids` maps this batch's application keys to row ids, so each baseline below finds its
    // application without another query.
    bool good = commitDays("applications", FAppIds, "app_daily", "application_id", batch.Names, batch.Increments, ids);
    Statement base(*this,
                   "INSERT OR REPLACE INTO app_baselines(application_id, instance, received, sent) VALUES(?1, ?2, ?3, ?4)");
    for (const TAppUsageBaseline& b : batch.Baselines) {
        // A baseline whose key had no name in this batch gets id 0 and fails the commit.
        const std::int64_t id = ids.contains(b.Key) ? ids[b.Key] : 0;
        good = good && id != 0 &&
               base.bind(1, id)
                   .bind(2, b.Instance)
                   .bind(3, static_cast<std::int64_t>(b.Totals.Received))
                   .bind(4, static_cast<std::int64_t>(b.Totals.Sent))
                   .run();
    }
    return good;
}

bool TUsageStore::Commit(const TUsageBatch& batch) {
    // Everything below runs inside this one transaction, so a failure at any step writes nothing.
    if (!FDb || !exec("BEGIN IMMEDIATE")) return false;
    std::map<std::string, std::int64_t> ids;
    bool good = commitDays("interfaces", FIds, "daily", "interface_id", batch.Names, batch.Increments, ids);
    Statement base(*this,
                   "INSERT OR REPLACE INTO baselines(interface_id, ifindex, boot_id, received, sent) "
                   "VALUES(?1, ?2, ?3, ?4, ?5)");
    for (const TUsageBaseline& b : batch.Baselines) {
        // As for applications, each baseline needs its interface among this batch's names.
        const std::int64_t id = ids.contains(b.Key) ? ids[b.Key] : 0;
        good = good && id != 0 &&
               base.bind(1, id)
                   .bind(2, std::int64_t{b.Index})
                   .bind(3, b.BootId)
                   .bind(4, static_cast<std::int64_t>(b.Counters.Received))
                   .bind(5, static_cast<std::int64_t>(b.Counters.Sent))
                   .run();
    }
    std::set<std::string> firstTraffic;
    good = good && commitApplications(batch.Applications, firstTraffic);
    // Cleared before COMMIT, so after a failed commit NewApplications() is empty rather than
    // holding the previous batch's list.
    FNewApplications.clear();
    if (good && exec("COMMIT")) {
        // If the set was empty before this commit, this is the history's first application
        // traffic, so nothing is reported as new (per the header's rule).
        if (!FAppsWithTraffic->empty()) FNewApplications.assign(firstTraffic.begin(), firstTraffic.end());
        FAppsWithTraffic->insert(firstTraffic.begin(), firstTraffic.end());
        return true;
    }
    const std::string why = FProblem;  // not the rollback's own complaint
    exec("ROLLBACK");
    FProblem = why;
    // FAppsWithTraffic is left untouched because firstTraffic is only merged into it after a
    // successful COMMIT.
    FIds.clear();  // ids made in the rolled-back transaction are gone
    FAppIds.clear();
    return false;
}

std::vector<TUsageBaseline> TUsageStore::Baselines(const std::string& bootId) {
    std::vector<TUsageBaseline> out;
    if (!FDb) return out;
    {
        // Baselines from another boot are dropped permanently before the read; the result of the
        // delete is ignored.
        Statement drop(*this, "DELETE FROM baselines WHERE boot_id <> ?1");
        drop.bind(1, bootId).run();
    }
    Statement q(*this,
                "SELECT i.key, b.ifindex, b.boot_id, b.received, b.sent FROM baselines b "
                "JOIN interfaces i ON i.id = b.interface_id WHERE b.boot_id = ?1");
    q.bind(1, bootId);
    while (q.row())
        out.push_back({q.text(0), static_cast<std::uint32_t>(q.integer(1)), q.text(2), {q.bytes(3), q.bytes(4)}});
    return out;
}

namespace {
constexpr const char* kInterfaceColumns =
    "SELECT id, key, name, allowance_gb, billing_day, notified_period, notified_level FROM interfaces";
}

// id breaks ties between interfaces whose names differ only in case, so the order is stable.
std::vector<TUsageInterface> TUsageStore::Interfaces() { return interfaces(" ORDER BY name COLLATE NOCASE, id"); }

// The WHERE matches the partial index interfaces_with_allowance, so SQLite can use it instead of
// scanning every interface.
std::vector<TUsageInterface> TUsageStore::InterfacesWithAllowance() { return interfaces(" WHERE allowance_gb > 0"); }

// Zero or one row, since id is the primary key.
std::optional<TUsageInterface> TUsageStore::Interface(std::int64_t id) {
    if (!FDb) return std::nullopt;
    auto found = interfaces(" WHERE id = ?1", id);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

// The interfaces the query's tail picks (`id` binds ?1 when given).
std::vector<TUsageInterface> TUsageStore::interfaces(const char* tail, std::optional<std::int64_t> id) {
    std::vector<TUsageInterface> out;
    if (!FDb) return out;
    Statement q(*this, (std::string(kInterfaceColumns) + tail).c_str());
    if (id) q.bind(1, *id);
    while (q.row())
        out.push_back({q.integer(0), q.text(1), q.text(2), q.real(3), static_cast<int>(q.integer(4)),
                       static_cast<int>(q.integer(5)), static_cast<int>(q.integer(6))});
    return out;
}

// A non-positive allowance is stored as 0, which means none, and drops the interface out of the
// allowance index and list.
bool TUsageStore::SetAllowance(std::int64_t id, double gigabytes, int billingDay) {
    if (!FDb) return false;
    Statement q(*this, "UPDATE interfaces SET allowance_gb = ?2, billing_day = ?3 WHERE id = ?1");
    // Unlike SetApplicationAllowance, this leaves the notified period and level as they were, and
    // it reports success even when no row has this id.
    return q.bind(1, id).bind(2, gigabytes > 0 ? gigabytes : 0.0).bind(3, std::int64_t{billingDay}).run();
}

bool TUsageStore::SetNotified(std::int64_t id, int period, int level) {
    if (!FDb) return false;
    Statement q(*this, "UPDATE interfaces SET notified_period = ?2, notified_level = ?3 WHERE id = ?1");
    return q.bind(1, id).bind(2, std::int64_t{period}).bind(3, std::int64_t{level}).run();
}

// coalesce turns an empty range into 0 and 0; without it, sum over no rows would be NULL.
TUsageBytes TUsageStore::Sum(std::int64_t id, int from, int to) {
    if (!FDb) return {};
    Statement q(*this,
                "SELECT coalesce(sum(received), 0), coalesce(sum(sent), 0) FROM daily "
                "WHERE interface_id = ?1 AND day >= ?2 AND day < ?3");
    if (!q.bind(1, id).bind(2, std::int64_t{from}).bind(3, std::int64_t{to}).row()) return {};
    return {q.bytes(0), q.bytes(1)};
}

std::vector<TDayUsage> TUsageStore::Days(std::int64_t id, int from, int to) {
    std::vector<TDayUsage> out;
    if (!FDb) return out;
    Statement q(*this,
                "SELECT day, received, sent FROM daily WHERE interface_id = ?1 AND day >= ?2 AND day < ?3 ORDER BY day");
    q.bind(1, id).bind(2, std::int64_t{from}).bind(3, std::int64_t{to});
    while (q.row()) out.push_back({static_cast<int>(q.integer(0)), {q.bytes(1), q.bytes(2)}});
    return out;
}

// day / 100 is integer division, so it drops the two day digits and turns yyyymmdd into yyyymm;
// every day of one month falls into one group.
std::vector<TDayUsage> TUsageStore::Months(std::int64_t id, int from, int to) {
    std::vector<TDayUsage> out;
    if (!FDb) return out;
    Statement q(*this,
                "SELECT day / 100, sum(received), sum(sent) FROM daily "
                "WHERE interface_id = ?1 AND day >= ?2 AND day < ?3 GROUP BY day / 100 ORDER BY day / 100");
    q.bind(1, id).bind(2, std::int64_t{from}).bind(3, std::int64_t{to});
    while (q.row()) out.push_back({static_cast<int>(q.integer(0)), {q.bytes(1), q.bytes(2)}});
    return out;
}

// The type-erased half of ForEachDay: `context` points at the caller's functor, and the trampoline
// in the header casts it back.
void TUsageStore::forEachDay(void (*row)(void*, const std::string&, int, const TUsageBytes&), void* context) {
    if (!FDb) return;
    Statement q(*this,
                "SELECT i.name, d.day, d.received, d.sent FROM daily d JOIN interfaces i ON i.id = d.interface_id "
                "ORDER BY i.name COLLATE NOCASE, i.id, d.day");
    while (q.row()) row(context, q.text(0), static_cast<int>(q.integer(1)), {q.bytes(2), q.bytes(3)});
}

std::vector<TAppUsageBaseline> TUsageStore::AppBaselines() {
    std::vector<TAppUsageBaseline> out;
    if (!FDb) return out;
    Statement q(*this,
                "SELECT a.key, b.instance, b.received, b.sent FROM app_baselines b "
                "JOIN applications a ON a.id = b.application_id");
    while (q.row()) out.push_back({q.text(0), q.text(1), {q.bytes(2), q.bytes(3)}});
    return out;
}

// Only applications with at least one day in [from, to) appear. Ties in total bytes are ordered by
// name, ignoring case, and then by id.
std::vector<TAppUsage> TUsageStore::Applications(int from, int to) {
    std::vector<TAppUsage> out;
    if (!FDb) return out;
    Statement q(*this,
                "SELECT a.key, a.name, sum(d.received), sum(d.sent) FROM app_daily d "
                "JOIN applications a ON a.id = d.application_id WHERE d.day >= ?1 AND d.day < ?2 "
                "GROUP BY a.id ORDER BY sum(d.received) + sum(d.sent) DESC, a.name COLLATE NOCASE, a.id");
    q.bind(1, std::int64_t{from}).bind(2, std::int64_t{to});
    while (q.row()) out.push_back({q.text(0), q.text(1), {q.bytes(2), q.bytes(3)}});
    return out;
}

namespace {
// The column order here must match the field order in which applications() builds each
// TUsageApplication.
constexpr const char* kApplicationColumns =
    "SELECT id, key, name, allowance_gb, allowance_daily, billing_day, notified_period, notified_level FROM applications";
}

std::vector<TUsageApplication> TUsageStore::ApplicationsWithAllowance() { return applications(" WHERE allowance_gb > 0"); }

std::optional<TUsageApplication> TUsageStore::Application(const std::string& key) {
    auto found = applications(" WHERE key = ?1", &key);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<TUsageApplication> TUsageStore::applications(const char* tail, const std::string* key) {
    std::vector<TUsageApplication> out;
    if (!FDb) return out;
    Statement q(*this, (std::string(kApplicationColumns) + tail).c_str());
    if (key) q.bind(1, *key);
    while (q.row())
        out.push_back({q.integer(0), q.text(1), q.text(2), q.real(3), q.integer(4) != 0, static_cast<int>(q.integer(5)),
                       static_cast<int>(q.integer(6)), static_cast<int>(q.integer(7))});
    return out;
}

// Changing the allowance resets notified_period and notified_level to 0, so notification levels
// already reached under the old allowance can be announced again.
bool TUsageStore::SetApplicationAllowance(const std::string& key, double gigabytes, bool daily, int billingDay) {
    if (!FDb) return false;
    Statement q(*this,
                "UPDATE applications SET allowance_gb = ?2, allowance_daily = ?3, billing_day = ?4, "
                "notified_period = 0, notified_level = 0 WHERE key = ?1");
    // sqlite3_changes reports whether a row with this key was updated; 0 means the key is not in
    // the history.
    return q.bind(1, key)
               .bind(2, gigabytes > 0 ? gigabytes : 0.0)
               .bind(3, std::int64_t{daily ? 1 : 0})
               .bind(4, std::int64_t{billingDay})
               .run() &&
           sqlite3_changes(FDb) == 1;
}

bool TUsageStore::SetApplicationNotified(std::int64_t id, int period, int level) {
    if (!FDb) return false;
    Statement q(*this, "UPDATE applications SET notified_period = ?2, notified_level = ?3 WHERE id = ?1");
    return q.bind(1, id).bind(2, std::int64_t{period}).bind(3, std::int64_t{level}).run();
}

TUsageBytes TUsageStore::ApplicationSum(std::int64_t id, int from, int to) {
    if (!FDb) return {};
    Statement q(*this,
                "SELECT coalesce(sum(received), 0), coalesce(sum(sent), 0) FROM app_daily "
                "WHERE application_id = ?1 AND day >= ?2 AND day < ?3");
    if (!q.bind(1, id).bind(2, std::int64_t{from}).bind(3, std::int64_t{to}).row()) return {};
    return {q.bytes(0), q.bytes(1)};
}

// Binds the day's received and sent bytes into the TAppUsage and passes the day separately; column
// 2 is the day, so the bytes come from columns 3 and 4.
void TUsageStore::forEachAppDay(void (*row)(void*, const TAppUsage&, int), void* context) {
    if (!FDb) return;
    Statement q(*this,
                "SELECT a.key, a.name, d.day, d.received, d.sent FROM app_daily d "
                "JOIN applications a ON a.id = d.application_id ORDER BY a.name COLLATE NOCASE, a.id, d.day");
    while (q.row()) row(context, {q.text(0), q.text(1), {q.bytes(3), q.bytes(4)}}, static_cast<int>(q.integer(2)));
}

}  // namespace vx
