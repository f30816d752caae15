/*
 * Runs each question on one worker thread started by the constructor: Ask hands the callback over
 * under the lock and wakes the worker, which runs the question unlocked, clears the busy mark and
 * then calls the callback unless cancelled. The destructor sets the cancel flag, wakes the worker
 * and joins it.
 */
#include "appnet/appnet_asker.h"

namespace vx {

TAppNetAsker::TAppNetAsker(TAsk ask)
    : FAsk(ask ? std::move(ask)
               : TAsk([](const std::atomic<bool>& cancelled) { return AskAppNet(kAppNetSocket, 5000, &cancelled); })),
      FThread([this] { work(); }) {}

TAppNetAsker::~TAppNetAsker() {
    {
        std::lock_guard lock(FLock);
        FCancelled = true;
    }
    FWake.notify_all();
    FThread.join();
}

bool TAppNetAsker::Ask(TDone done) {
    {
        std::lock_guard lock(FLock);
        if (FBusy || FCancelled) return false;
        FBusy = true;
        FNext = std::move(done);
    }
    FWake.notify_all();
    return true;
}

bool TAppNetAsker::Busy() const {
    std::lock_guard lock(FLock);
    return FBusy;
}

void TAppNetAsker::work() {
    for (;;) {
        TDone done;
        {
            std::unique_lock lock(FLock);
            FWake.wait(lock, [this] { return FCancelled || FNext; });
            if (FCancelled) return;
            done = std::move(*FNext);
            FNext.reset();
        }
        TAppNetReply reply = FAsk(FCancelled);
        {
            std::lock_guard lock(FLock);
            FBusy = false;
        }
        // Busy is cleared before `done` runs, so `done` may start the next question at once.
        if (!FCancelled) done(std::move(reply));
    }
}

}  // namespace vx
