/*
 * Drives the history from a timer. Each Record opens the store under an exclusive lock file if
 * needed, books new counter readings in the accountants and commits one batch. Pending increments
 * stay in the accountants until a commit succeeds, so a failed open or write loses nothing
 * counted. After a commit, allowances are checked and new applications announced.
 */
#include "usage/usage_recorder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "usage/allowance.h"
#include "usage/usage_day.h"

namespace vx {

std::string UsageDatabasePathFor(const std::string& settingsFile) {
    std::filesystem::path p(settingsFile);
    // replace_extension swaps only the last extension, and appends one to a name without any.
    p.replace_extension(".usage.sqlite");
    return p.string();
}

TUsageRecorder::TUsageRecorder(std::string databasePath, std::unique_ptr<TUsageCounterSource> source,
                               std::function<std::time_t()> now, QObject* parent)
    : QObject(parent),
      FPath(std::move(databasePath)),
      FSource(source ? std::move(source) : std::make_unique<TUsageCounterSource>()),
      FNow(now ? std::move(now) : [] { return std::time(nullptr); }) {
    connect(&FTimer, &QTimer::timeout, this, &TUsageRecorder::Record);
}

TUsageRecorder::~TUsageRecorder() {
    // The store closes before the lock is released, so another writer cannot open the history
    // while this one still has it open.
    FStore.Close();
    if (FLock >= 0) ::close(FLock);
}

int TUsageRecorder::Today() const { return LocalDayOf(FNow()); }

double TUsageRecorder::sinceLastReading() {
    // The wall clock may be set back: then the time is unknown.
    const std::time_t now = FNow();
    // Example: last reading at 1000 and now 1060 give 60; the first call, or a clock set back,
    // gives 0, and now becomes the last reading either way.
    const double seconds = FLastReading > 0 && now >= FLastReading ? static_cast<double>(now - FLastReading) : 0;
    FLastReading = now;
    return seconds;
}

void TUsageRecorder::Start(int intervalMs) {
    // The first reading is taken at once, not one interval later.
    Record();
    FTimer.start(intervalMs);
}

void TUsageRecorder::problem(const QString& message) {
    if (FReported) return;
    FReported = true;
    emit Problem(message);
}

bool TUsageRecorder::takeLock() {
    if (FLock < 0) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(FPath).parent_path(), ec);
        FLock = ::open((FPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (FLock < 0) return false;
    }
    int rc;
    // Non-blocking: a lock held elsewhere fails at once instead of waiting; only an interrupted
    // call is retried.
    while ((rc = ::flock(FLock, LOCK_EX | LOCK_NB)) < 0 && errno == EINTR) {
    }
    return rc == 0;
}

bool TUsageRecorder::ensureOpen() {
    if (FStore.IsOpen() && !FStore.FoundDamage()) return true;
    if (!takeLock()) {
        // An open FLock means the file exists but another process holds the lock; otherwise the
        // open failed and errno says why.
        if (FLock >= 0)
            problem(tr("Another Vantrix is recording the usage history %1; this one does not record while it runs.")
                        .arg(QString::fromStdString(FPath)));
        else
            problem(tr("The usage history %1 cannot be kept: %2: %3")
                        .arg(QString::fromStdString(FPath), QString::fromStdString(FPath + ".lock"),
                             QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    if (!FStore.Open(FPath)) {
        problem(tr("The usage history %1 cannot be opened: %2. Vantrix tries again every minute.")
                    .arg(QString::fromStdString(FPath), QString::fromStdString(FStore.Problem())));
        // This run's traffic is counted meanwhile (no other writer holds
        // the lock), and written once the history opens.
        if (!FAccountant) {
            FAccountant.emplace(FSource->BootId(), std::vector<TUsageBaseline>{});
            // Makes the next successful open hand the stored baselines to AdoptStored instead of
            // making a new accountant.
            FAdoptStored = true;
        }
        return false;
    }
    // Emitted directly, not through problem, so it is reported even after another problem was
    // said.
    if (!FStore.MovedAsideTo().empty()) emit Problem(QString::fromStdString(FStore.Problem()));
    FAppAccountant.reset();  // the baselines of the history now open count
    // A fresh start of the history keeps what this run counted so far.
    if (!FAccountant) {
        FAccountant.emplace(FSource->BootId(), FStore.Baselines(FSource->BootId()));
    } else if (FAdoptStored) {
        FAccountant->AdoptStored(FStore.Baselines(FSource->BootId()));
    }
    FAdoptStored = false;
    return true;
}

void TUsageRecorder::Record() {
    // FAccountant exists only once a lock was taken; while another writer holds it, nothing is
    // counted.
    if (!ensureOpen()) {
        // Counted meanwhile, written once the history can be opened.
        if (FAccountant && FSource->Read(FReadings)) FAccountant->Account(FReadings, Today(), sinceLastReading());
        return;
    }
    if (FSource->Read(FReadings)) FAccountant->Account(FReadings, Today(), sinceLastReading());
    // The applications' totals are read only while the history is open:
    // the counter keeps them, so a later reading books what was missed.
    if (FAppSource) {
        // Built once per open history from its stored application baselines; ensureOpen resets it.
        if (!FAppAccountant) FAppAccountant.emplace(FStore.AppBaselines());
        // A ReadAt of 0 dates the reading now.
        if (const std::optional<TAppUsageAnswer> answer = FAppSource())
            FAppAccountant->Account(answer->Instance, answer->Readings, answer->ReadAt ? answer->ReadAt : FNow());
    }
    const bool appsPending = FAppAccountant && !FAppAccountant->Pending().Empty();
    if (!FAccountant->HasPending() && !appsPending) return;
    // A copy: the accountants keep their pending part until Committed, so a failed commit is
    // retried with later readings added.
    TUsageBatch batch = FAccountant->Pending();
    if (appsPending) batch.Applications = FAppAccountant->Pending();
    if (!FStore.Commit(batch)) {  // kept for the next try
        problem(tr("The usage history %1 could not be written: %2. Vantrix tries again every minute.")
                    .arg(QString::fromStdString(FPath), QString::fromStdString(FStore.Problem())));
        return;
    }
    // A successful write lets the next failure be reported again.
    FReported = false;
    FAccountant->Committed();
    if (FAppAccountant) FAppAccountant->Committed();
    checkAllowances();
    if (!FStore.NewApplications().empty()) {
        QStringList keys, names;
        for (const std::string& key : FStore.NewApplications()) {
            keys << QString::fromStdString(key);
            const auto name = batch.Applications.Names.find(key);
            // A new key with no name in this batch is shown by its key.
            names << QString::fromStdString(name != batch.Applications.Names.end() ? name->second : key);
        }
        emit NewApplications(keys, names);
    }
    emit Recorded();
}

void TUsageRecorder::checkAllowances() {
    const int today = Today();
    for (const TUsageInterface& i : FStore.InterfacesWithAllowance()) {
        const std::uint64_t allowance = AllowanceBytes(i.AllowanceGB);
        if (allowance == 0) continue;
        const TBillingPeriod period = BillingPeriodOf(today, i.BillingDay);
        const std::uint64_t used = FStore.Sum(i.Id, period.Start, period.End).Total();
        const int level = LevelToAnnounce(AllowanceLevel(used, allowance), period.Start, i.NotifiedPeriod, i.NotifiedLevel);
        if (level == 0) continue;
        if (!FStore.SetNotified(i.Id, period.Start, level)) continue;  // announced once it is on record
        emit AllowanceReached(QString::fromStdString(i.Name), level, used, allowance);
    }
    checkApplicationAllowances(today);
}

void TUsageRecorder::checkApplicationAllowances(int today) {
    for (const TUsageApplication& a : FStore.ApplicationsWithAllowance()) {
        const std::uint64_t allowance = AllowanceBytes(a.AllowanceGB);
        if (allowance == 0) continue;
        // A daily allowance's period is today; otherwise it runs from the application's billing
        // day.
        const TBillingPeriod period = AllowancePeriodOf(today, a.Daily, a.BillingDay);
        const std::uint64_t used = FStore.ApplicationSum(a.Id, period.Start, period.End).Total();
        const int level = LevelToAnnounce(AllowanceLevel(used, allowance), period.Start, a.NotifiedPeriod, a.NotifiedLevel);
        if (level == 0) continue;
        // As for interfaces, a notice that could not be recorded is not announced, and is tried
        // again at a later check.
        if (!FStore.SetApplicationNotified(a.Id, period.Start, level)) continue;
        emit ApplicationAllowanceReached(QString::fromStdString(a.Key), QString::fromStdString(a.Name), a.Daily, level,
                                         used, allowance);
    }
}

}  // namespace vx
