#pragma once

// Keeps the usage history while the program runs: every interval it reads
// all interfaces' counters (and, given a source, the applications'
// totals), books the differences on today's local date,
// writes them in one transaction, and announces allowances crossed (80 %
// and 100 %, once each per period) and applications that used the network
// for the first time. Also at Flush (the program's end).
//
// One writer per history: the recorder holds a lock file beside it for as
// long as it records, and another program (a second Vantrix that got past
// the single-instance check) does not record while it is held. A history
// that cannot be opened or written is reported once, with the file and
// the reason, and tried again at every interval; what was counted
// meanwhile stays pending and is written once the fault clears.

#include <QObject>
#include <QTimer>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

#include "usage/app_usage_accountant.h"
#include "usage/app_usage_source.h"
#include "usage/counter_source.h"
#include "usage/usage_accountant.h"
#include "usage/usage_store.h"

namespace vx {

class TUsageRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 60000;

    // source: the kernel's when null; now: the wall clock when empty.
    explicit TUsageRecorder(std::string databasePath, std::unique_ptr<TUsageCounterSource> source = nullptr,
                            std::function<std::time_t()> now = {}, QObject* parent = nullptr);
    ~TUsageRecorder() override;

    // Where the applications' totals come from (none by default: the
    // history then keeps interfaces only).
    void SetApplicationSource(TAppUsageSource source) { FAppSource = std::move(source); }

    // Opens the history and takes the first reading (catching up on traffic
    // while the program was closed), then records every interval.
    void Start(int intervalMs = kIntervalMs);
    // Reads, books and writes now.
    void Record();
    // The last reading written (at the program's end); nothing when the
    // recorder was never started.
    void Flush() {
        if (FTimer.isActive()) Record();
    }
    TUsageStore& Store() { return FStore; }
    TUsageCounterSource& CounterSource() { return *FSource; }
    std::time_t NowTime() const { return FNow(); }
    int Today() const;

signals:
    // Written; whoever shows the history reads it again.
    void Recorded();
    void AllowanceReached(const QString& interfaceName, int percent, quint64 used, quint64 allowance);
    // An application's allowance (key as the history keeps it, the name it
    // was last counted under); daily: the period is today.
    void ApplicationAllowanceReached(const QString& key, const QString& name, bool daily, int percent, quint64 used,
                                     quint64 allowance);
    // Applications whose first traffic ever was just written.
    void NewApplications(const QStringList& keys, const QStringList& names);
    // Once, when the history cannot be kept or had to be started anew.
    void Problem(const QString& message);

private:
    bool ensureOpen();
    // Seconds since the interfaces were last read (0: unknown), and now is the last.
    double sinceLastReading();
    bool takeLock();
    void checkAllowances();
    void checkApplicationAllowances(int today);
    // Says `message` unless a problem was already said since the last
    // successful write.
    void problem(const QString& message);

    std::string FPath;
    std::unique_ptr<TUsageCounterSource> FSource;
    std::function<std::time_t()> FNow;
    TUsageStore FStore;
    std::optional<TUsageAccountant> FAccountant;
    TAppUsageSource FAppSource;
    std::optional<TAppUsageAccountant> FAppAccountant;  // made from the open history's baselines
    std::vector<TUsageReading> FReadings;
    QTimer FTimer;
    int FLock = -1;          // the writer's lock file, held while recording
    bool FReported = false;  // a problem was said since the last good write
    bool FAdoptStored = false;  // counting began before the history could be opened
    std::time_t FLastReading = 0;
};

// The history's file beside the settings file: "vantrix.ini" gives
// "vantrix.usage.sqlite".
std::string UsageDatabasePathFor(const std::string& settingsFile);

}  // namespace vx
