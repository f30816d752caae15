#pragma once

// A timer that fires on a common beat: at the monotonic clock's multiples
// of its period. Every beat timer of the program (the watchers, the list,
// the tray readout) is driven by one shared clock, so that all those due on
// a beat fire in one go: the program wakes once and the window repaints
// once for all of them. Separate timers of one beat would each wake the
// program a fraction of a millisecond apart and repaint it separately.
// For the GUI thread's timers.

#include <QObject>
#include <cstdint>

namespace vx {

class TBeatTimer : public QObject {
    Q_OBJECT
public:
    explicit TBeatTimer(QObject* parent = nullptr);
    ~TBeatTimer() override;
    TBeatTimer(const TBeatTimer&) = delete;
    TBeatTimer& operator=(const TBeatTimer&) = delete;

    // Starts (or restarts) at `periodMs`; the first tick comes at the next beat.
    void StartOnBeat(int periodMs);
    void stop();
    bool isActive() const { return FDueMs >= 0; }
    int Period() const { return FPeriod; }
    int interval() const { return FPeriod; }
    // The period the next start uses; a running timer moves to it at once.
    void setInterval(int periodMs);

    // The number of the beat this timer last fired on (counting up from 1,
    // the same for every timer of that beat); 0 before its first. Readers
    // of one beat give it to the traffic meter, which reads once a beat.
    std::uint64_t Beat() const { return FBeat; }

signals:
    void timeout();

private:
    friend class TBeatClock;
    int FPeriod = 1000;
    long long FDueMs = -1;  // the next beat, on the monotonic clock; -1 when stopped
    std::uint64_t FBeat = 0;
};

}  // namespace vx
