#pragma once

// Sends limits to the counter service on a thread of its own, in the order
// they were given, so that the window that sets them never waits on the
// service. Each reply goes to its `done`, on the sender's thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "appnet/appnet_client.h"

namespace vx {

class TLimitSender {
public:
    using TSend = std::function<TLimitReply(const TLimitRequest&)>;
    using TDone = std::function<void(const TLimitRequest&, const TLimitReply&)>;

    explicit TLimitSender(TSend send);
    ~TLimitSender();  // what is still waiting is not sent
    TLimitSender(const TLimitSender&) = delete;
    TLimitSender& operator=(const TLimitSender&) = delete;

    void Send(TLimitRequest request, TDone done);

private:
    void work();
    TSend FSend;
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::pair<TLimitRequest, TDone>> FWaiting;
    bool FEnding = false;
    std::thread FThread;
};

}  // namespace vx
