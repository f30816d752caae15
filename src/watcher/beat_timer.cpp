#include "watcher/beat_timer.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

namespace vx {

// The one clock behind every running beat timer: a single-shot timer set
// for the earliest beat due, which fires every timer due on it.
class TBeatClock {
public:
    static TBeatClock& Instance() {
        static TBeatClock* clock = new TBeatClock;  // outlives every timer; never torn down mid-exit
        return *clock;
    }

    static long long NowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The next multiple of `period` after the moment `nowNs`.
    static long long NextBeatMs(long long nowNs, int period) {
        const long long nowMs = nowNs / 1000000;
        return (nowMs / period + 1) * period;
    }

    void Add(TBeatTimer* t) {
        if (std::find(FTimers.begin(), FTimers.end(), t) == FTimers.end()) FTimers.push_back(t);
        arm();
    }

    void Remove(TBeatTimer* t) {
        FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), t), FTimers.end());
        arm();
    }

private:
    TBeatClock() {
        FTimer.setSingleShot(true);
        FTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { fire(); });
    }

    void arm() {
        if (FTimers.empty()) {
            FTimer.stop();
            return;
        }
        long long due = FTimers.front()->FDueMs;
        for (const TBeatTimer* t : FTimers) due = std::min(due, t->FDueMs);
        const long long waitNs = due * 1000000 - NowNs();
        FTimer.start(static_cast<int>(std::max<long long>(0, (waitNs + 999999) / 1000000)));
    }

    void fire() {
        const long long now = NowNs();
        // Due now: every timer of this beat has the same due time. A slot may
        // stop, start or destroy timers, so each is looked up again first.
        std::vector<QPointer<TBeatTimer>> due;
        for (TBeatTimer* t : FTimers)
            if (t->FDueMs * 1000000 <= now + 1000000) due.emplace_back(t);
        for (const QPointer<TBeatTimer>& t : due) {
            if (t) t->FDueMs = NextBeatMs(std::max(now, t->FDueMs * 1000000), t->FPeriod);  // the beat after this one
        }
        const std::uint64_t beat = ++FBeats;
        for (const QPointer<TBeatTimer>& t : due) {
            if (t && t->isActive()) {
                t->FBeat = beat;
                emit t->timeout();
            }
        }
        arm();
    }

    std::uint64_t FBeats = 0;
    friend class TBeatTimer;

    QTimer FTimer;
    std::vector<TBeatTimer*> FTimers;  // running ones, in the order they started
};

TBeatTimer::TBeatTimer(QObject* parent) : QObject(parent) {}

TBeatTimer::~TBeatTimer() { stop(); }

void TBeatTimer::StartOnBeat(int periodMs) {
    FPeriod = std::max(1, periodMs);
    FDueMs = TBeatClock::NextBeatMs(TBeatClock::NowNs(), FPeriod);
    TBeatClock::Instance().Add(this);
}

void TBeatTimer::stop() {
    if (!isActive()) return;
    FDueMs = -1;
    TBeatClock::Instance().Remove(this);
}

void TBeatTimer::setInterval(int periodMs) {
    if (isActive())
        StartOnBeat(periodMs);
    else
        FPeriod = std::max(1, periodMs);
}

}  // namespace vx
