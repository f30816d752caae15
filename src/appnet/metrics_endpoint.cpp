/*
 * Serves one HTTP GET per connection from a nonblocking listener, driven by the caller's poll
 * loop. AddPollFds lists the listener and then each client, and Handle must get the poll results
 * back in that same order. A client reads until a blank line ends its head, gets its whole answer
 * built at once (checks first, then FBody), writes it out and is dropped. DropStale, called by the
 * owner, closes clients too slow to finish a request or to take an answer. It also forgets
 * per-peer request windows older than a second; FRequests counts each peer address's requests in
 * one-second windows.
 */
#include "appnet/metrics_endpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vx {
namespace {

// The peer's address without its port: what the per-peer bounds count.
std::string peerOf(int fd) {
    sockaddr_storage at{};
    socklen_t size = sizeof at;
    // A failed lookup yields "?", so all such clients count as one peer.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) return "?";
    char text[INET6_ADDRSTRLEN] = "";
    // Non-IP families, such as a Unix socket, all count together as "local".
    if (at.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&at)->sin_addr, text, sizeof text);
    else if (at.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&at)->sin6_addr, text, sizeof text);
    else
        return "local";
    return text;
}

std::string response(const char* status, const std::string& body, const char* type = "text/plain; charset=utf-8") {
    // Connection: close matches the one-request rule, since send returns false once everything is
    // written.
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TMetricsEndpoint::TMetricsEndpoint(int listener, TBody body) : FListener(listener), FBody(std::move(body)) {
    ::fcntl(FListener, F_SETFL, ::fcntl(FListener, F_GETFL) | O_NONBLOCK);
}

TMetricsEndpoint::~TMetricsEndpoint() {
    for (const TClient& c : FClients) ::close(c.Fd);
}

void TMetricsEndpoint::AddPollFds(std::vector<pollfd>& fds) const {
    fds.push_back({FListener, POLLIN, 0});
    // A client that has an answer waits only to write; before that it waits only to read.
    for (const TClient& c : FClients) fds.push_back({c.Fd, static_cast<short>(c.Answering() ? POLLOUT : POLLIN), 0});
}

void TMetricsEndpoint::drop(std::size_t index) {
    // What the client sent past its request is read away first: closing on
    // unread data would reset the connection, and the answer could be lost.
    char rest[4096];
    // At most 16 reads of 4 KiB each, so one client's flood cannot hold the loop.
    for (int round = 0; round < 16 && ::recv(FClients[index].Fd, rest, sizeof rest, MSG_DONTWAIT) > 0; ++round) {
    }
    ::close(FClients[index].Fd);
    // Erasing shifts later clients down; both callers walk the list from the end, so the indexes
    // still to visit stay valid.
    FClients.erase(FClients.begin() + static_cast<std::ptrdiff_t>(index));
}

void TMetricsEndpoint::DropStale() {
    const auto now = TClock::now();
    for (std::size_t i = FClients.size(); i-- > 0;) {
        const TClient& c = FClients[i];
        // Answering clients are timed from their last write and the others from their connect. For
        // example, a client connected 6 s ago without a complete head goes, since 6 s ≥
        // kWholeRequestWithin.
        if (c.Answering() ? now - c.LastSent >= kStalledClient : now - c.Started >= kWholeRequestWithin) drop(i);
    }
    for (auto it = FRequests.begin(); it != FRequests.end();)
        it = now - it->second.first >= std::chrono::seconds(1) ? FRequests.erase(it) : std::next(it);
}

void TMetricsEndpoint::accept() {
    // At most 256 accepts per call; a failing accept4, for example EAGAIN when none is pending,
    // ends the round.
    for (int round = 0; round < 256; ++round) {
        const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        std::string peer = peerOf(fd);
        // With kMaxClientsPerPeer at 2, a third connection from an address that already holds two
        // is closed at once.
        const auto fromPeer = std::count_if(FClients.begin(), FClients.end(), [&](const TClient& c) { return c.Peer == peer; });
        if (static_cast<int>(FClients.size()) >= kMaxClients || fromPeer >= kMaxClientsPerPeer) {
            ::close(fd);  // no room: the scraper tries again at its next interval
            continue;
        }
        const auto now = TClock::now();
        FClients.push_back({fd, std::move(peer), {}, {}, 0, now, now});
    }
}

void TMetricsEndpoint::answer(TClient& c) {
    // With no CRLF, npos makes substr take the whole request as the line.
    const std::size_t end = c.Request.find("\r\n");
    const std::string line = c.Request.substr(0, end);
    const std::size_t space = line.find(' '), second = line.find(' ', space + 1);
    // The rate check runs before any parsing, so malformed requests also count toward a peer's
    // kMaxRequestsPerSecond.
    auto& [windowStart, requests] = FRequests[c.Peer];
    const auto now = TClock::now();
    if (now - windowStart >= std::chrono::seconds(1)) {
        windowStart = now;
        requests = 0;
    }
    // The 11th request inside one window gets a 429. A window starts at the first request made a
    // second or more after the previous window began.
    if (++requests > kMaxRequestsPerSecond) {
        c.Answer = response("429 Too Many Requests", "Too many requests.\n");
    } else if (space == std::string::npos || second == std::string::npos || !line.substr(second + 1).starts_with("HTTP/1.")) {
        c.Answer = response("400 Bad Request", "Bad request.\n");
    } else if (line.substr(0, space) != "GET") {
        c.Answer = response("405 Method Not Allowed", "Only GET.\n");
    } else if (const std::string target = line.substr(space + 1, second - space - 1);
               target != "/metrics" && !target.starts_with("/metrics?")) {
        c.Answer = response("404 Not Found", "Only /metrics.\n");
    } else {
        const std::string body = FBody();
        // An oversized body is replaced rather than cut, so a scraper never gets partial output.
        c.Answer = body.size() > kMaxAnswer ? response("500 Internal Server Error", "The answer would be too large.\n")
                                            : response("200 OK", body, "text/plain; version=0.0.4; charset=utf-8");
    }
    c.Request.clear();
    // Frees the head buffer, since only Answer is needed from here on.
    c.Request.shrink_to_fit();
    c.LastSent = now;
}

bool TMetricsEndpoint::read(TClient& c) {
    char buffer[1024];
    const ssize_t n = ::recv(c.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // End of file or a hard error returns false, and the caller drops the client; EAGAIN and EINTR
    // keep it.
    if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
    c.Request.append(buffer, static_cast<std::size_t>(n));
    if (c.Request.find("\r\n\r\n") == std::string::npos && c.Request.find("\n\n") == std::string::npos) {
        if (c.Request.size() <= kMaxRequest) return true;  // more to come
        c.Answer = response("431 Request Header Fields Too Large", "The request is too large.\n");
        c.LastSent = TClock::now();
    } else if (c.Request.size() > kMaxRequest) {
        c.Answer = response("431 Request Header Fields Too Large", "The request is too large.\n");
        c.LastSent = TClock::now();
    } else {
        answer(c);
    }
    // Tries to write at once; later polls ask for POLLOUT because Answer is now set.
    return send(c);
}

bool TMetricsEndpoint::send(TClient& c) {
    while (c.Sent < c.Answer.size()) {
        const ssize_t n = ::send(c.Fd, c.Answer.data() + c.Sent, c.Answer.size() - c.Sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n <= 0) return false;
        c.Sent += static_cast<std::size_t>(n);
        c.LastSent = TClock::now();
    }
    // Returning false makes the caller drop the client after its last byte.
    return false;  // all sent: one request a connection
}

bool TMetricsEndpoint::Handle(const pollfd* fds) {
    bool any = false;
    for (std::size_t i = FClients.size(); i-- > 0;) {
        // fds[0] is the listener, so client i sits at i + 1.
        const short events = fds[i + 1].revents;
        if (!events) continue;
        any = true;
        TClient& c = FClients[i];
        const bool keep = !(events & (POLLERR | POLLNVAL)) && (c.Answering() ? send(c) : read(c));
        if (!keep) drop(i);
    }
    // Accepting comes after the client loop, so new clients, which are not in fds, are never
    // looked up in it this round.
    if (fds[0].revents & POLLIN) {
        accept();
        any = true;
    }
    return any;
}

}  // namespace vx
