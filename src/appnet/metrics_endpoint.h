#pragma once

// The counter service's HTTP endpoint for Prometheus (opt-in, on a socket
// systemd hands over): "GET /metrics" is answered with the machine's
// traffic per unit (unit_metrics.h), one request a connection, then the
// connection closes. Bounded like the local socket: at most kMaxClients
// connections, kMaxClientsPerPeer from one address (more are closed at
// once) and kMaxRequestsPerSecond requests from one address; a request
// head of at most kMaxRequest bytes, whole within kWholeRequestWithin
// (slower clients are dropped); an answer of at most kMaxAnswer bytes,
// taken within kStalledClient.

#include <poll.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx {

class TMetricsEndpoint {
public:
    static constexpr int kMaxClients = 16;
    static constexpr int kMaxClientsPerPeer = 2;
    static constexpr int kMaxRequestsPerSecond = 10;
    static constexpr std::size_t kMaxRequest = 4096;
    static constexpr std::size_t kMaxAnswer = 64 * 1024;
    static constexpr std::chrono::seconds kWholeRequestWithin{5};
    static constexpr std::chrono::seconds kStalledClient{5};

    using TBody = std::function<std::string()>;
    TMetricsEndpoint(int listener, TBody body);
    ~TMetricsEndpoint();
    TMetricsEndpoint(const TMetricsEndpoint&) = delete;
    TMetricsEndpoint& operator=(const TMetricsEndpoint&) = delete;

    // The descriptors to wait on: the listener, then each client's.
    void AddPollFds(std::vector<pollfd>& fds) const;
    // Handles what poll said of them (`fds` as AddPollFds added them);
    // true when anything happened.
    bool Handle(const pollfd* fds);
    // Drops the clients too slow to ask or to take their answer.
    void DropStale();
    bool Busy() const { return !FClients.empty(); }

private:
    using TClock = std::chrono::steady_clock;
    struct TClient {
        int Fd = -1;
        std::string Peer;
        std::string Request, Answer;
        std::size_t Sent = 0;
        TClock::time_point Started{}, LastSent{};
        bool Answering() const { return !Answer.empty(); }
    };
    void accept();
    bool read(TClient& client);  // false: the client is to go
    bool send(TClient& client);
    void answer(TClient& client);
    void drop(std::size_t index);

    int FListener;
    TBody FBody;
    std::vector<TClient> FClients;
    std::map<std::string, std::pair<TClock::time_point, int>> FRequests;  // per peer: window start, requests
};

}  // namespace vx
