/*
 * Runs each request through FSend on one worker thread, in the order Send queued them, then passes
 * the request and its reply to its done callback on that thread. The destructor sets FEnding,
 * discards whatever still waits and joins the thread.
 */
#include "appnet/limit_sender.h"

namespace vx {

// FThread is declared last, so the worker starts only once the queue, lock and flag it reads
// exist.
TLimitSender::TLimitSender(TSend send) : FSend(std::move(send)), FThread([this] { work(); }) {}

TLimitSender::~TLimitSender() {
    {
        std::lock_guard lock(FLock);
        FEnding = true;
        FWaiting.clear();
    }
    FWake.notify_all();
    FThread.join();
}

void TLimitSender::Send(TLimitRequest request, TDone done) {
    {
        std::lock_guard lock(FLock);
        FWaiting.emplace_back(std::move(request), std::move(done));
    }
    FWake.notify_all();
}

void TLimitSender::work() {
    for (;;) {
        std::pair<TLimitRequest, TDone> next;
        {
            std::unique_lock lock(FLock);
            FWake.wait(lock, [this] { return FEnding || !FWaiting.empty(); });
            if (FEnding) return;
            next = std::move(FWaiting.front());
            FWaiting.pop_front();
        }
        const TLimitReply reply = FSend(next.first);
        if (next.second) next.second(next.first, reply);
    }
}

}  // namespace vx
