#pragma once

// Asks the counter service on a thread of its own, so that whoever shows
// or records its answers never waits on it: a slow answer comes when it
// comes, and a service that hangs costs the asker's thread, not the
// caller's. One question at a time.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "appnet/appnet_client.h"

namespace vx {

class TAppNetAsker {
public:
    // The question (the service's socket when empty); it may look at the
    // flag to give up early when the asker ends.
    using TAsk = std::function<TAppNetReply(const std::atomic<bool>& cancelled)>;
    // Runs on the asker's thread; pass the reply on to the caller's.
    using TDone = std::function<void(TAppNetReply)>;

    explicit TAppNetAsker(TAsk ask = {});
    ~TAppNetAsker();  // gives up the question under way
    TAppNetAsker(const TAppNetAsker&) = delete;
    TAppNetAsker& operator=(const TAppNetAsker&) = delete;

    // Starts a question; false (and `done` is not called) while one is
    // under way.
    bool Ask(TDone done);
    bool Busy() const;

private:
    void work();
    TAsk FAsk;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::optional<TDone> FNext;
    bool FBusy = false;
    std::atomic<bool> FCancelled{false};
    std::thread FThread;
};

}  // namespace vx
