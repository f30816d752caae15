#pragma once

// The counter service's loop: answers clients on a listening Unix socket
// with the totals they may see (SO_PEERCRED says who asks; nothing the
// client says about itself counts), and keeps the book current.
//
// No user can crowd out another: at most kMaxClientsPerUser connections a
// user (a new one replaces that user's oldest idle one) and kMaxClients in
// all. A request is at most kMaxRequest bytes, at most
// kMaxRequestsPerSecond a connection (more end it). An answer larger than
// the socket takes is sent as the client reads it; a client that takes
// nothing of it for kStalledClient is dropped, and so is one silent for
// 10 s. Ends after `idle` without a client and without a limit held (ending
// would lift them). An answer is at most 100 ms old: the book is read
// again for a request unless it was read that recently. While limits are
// held, the book is read four times a second, so that a limited
// application's new cgroup is limited soon.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appnet/cgroup_counter.h"
#include "appnet/host_links.h"
#include "appnet/limit_book.h"
#include "appnet/metrics_endpoint.h"
#include "appnet/others_total.h"
#include "appnet/traffic_book.h"

namespace vx {

class TAppNetServer {
public:
    static constexpr int kMaxClients = 64;
    static constexpr int kMaxClientsPerUser = 4;
    static constexpr std::size_t kMaxRequest = 32 + kMaxAppNetId;  // a LIMIT line
    static constexpr int kMaxRequestsPerSecond = 10;
    static constexpr std::chrono::seconds kStalledClient{5};

    // sysClassNet: where the host's interfaces are read (their counters at
    // this moment are the start of what is not attributed).
    TAppNetServer(int listener, TCgroupTrafficCounter& counter, TTrafficBook& book, std::string instance,
                  std::string sysClassNet = "/sys/class/net");

    // Serves the machine's traffic per unit over HTTP on `listener` too
    // (a TCP socket; metrics_endpoint.h).
    void ServeMetrics(int listener);

    // Returns when idle for `idle`, or when `stop` becomes true (signals).
    void Run(std::chrono::milliseconds idle, const volatile bool* stop = nullptr);

private:
    using TClock = std::chrono::steady_clock;
    struct TClient {
        int Fd = -1;
        uid_t Uid = 0;
        std::string Request;  // read, not yet a whole line
        std::string Answer;   // made, not yet all sent
        std::size_t Sent = 0;
        TClock::time_point WindowStart{}, LastHeard{}, LastSent{};
        int RequestsInWindow = 0;
        bool Sending() const { return Sent < Answer.size(); }
    };

    void refresh();
    std::vector<TTrafficRow> rowsFor(uid_t asker);
    // The answer to one whole request line; nothing: the client is to go.
    std::optional<std::string> answer(const TClient& client, const std::string& request);
    std::string metricsText();
    void accept();
    // false: the client is to go.
    bool read(TClient& client);
    bool serve(TClient& client);  // answers the whole requests it holds
    bool send(TClient& client);
    void drop(std::size_t index);

    int FListener;
    TCgroupTrafficCounter& FCounter;
    TTrafficBook& FBook;
    std::string FInstance;
    std::string FSysClassNet;
    std::vector<THostLink> FLinksAtStart;
    std::optional<TTrafficTotals> FUnattributed;  // nothing where the kernel cannot tell
    TOthersTotal FOthers;
    TLimitBook FLimits;
    std::unique_ptr<TMetricsEndpoint> FMetrics;
    std::vector<TClient> FClients;
    TClock::time_point FLastRefresh{}, FLastActivity{};
};

}  // namespace vx
