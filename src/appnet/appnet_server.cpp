/*
 * Runs the counter service's single-threaded poll loop. Run waits on the listener, each client's
 * socket and the metrics endpoint, and accepts new connections within the per-user and total caps.
 * read appends incoming bytes to a client's Request; serve cuts out whole lines, answer turns each
 * into text, and send writes it out, possibly over several wake-ups. The book, the limits and the
 * unattributed totals are kept current by refresh. Run calls it on a schedule set by how busy the
 * service is, and answer and metricsText call it before replying when the last refresh is 100 ms
 * old or more.
 */
#include "appnet/appnet_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <map>

#include "appnet/appnet_protocol.h"

namespace vx {
namespace {

// A client that says nothing for this long gives its place up.
constexpr auto kSilentClient = std::chrono::seconds(10);
// New cgroups are named while their directories exist: the book is
// brought up to date often while clients ask, now and then otherwise, and
// at once when the kernel's table fills.
constexpr std::chrono::milliseconds kRefreshBusy{100}, kRefreshQuiet{5000}, kRefreshFilling{1000}, kRefreshLimiting{250};
// A counts map filled to this fraction or more (entries at the last Read over its size) makes Run
// refresh every second, so gone cgroups are forgotten and their entries freed before the map is
// full.
constexpr double kFilling = 0.75;

}  // namespace

// The host's interface counters are read once here, so unattributed traffic counts from the
// service's start like every other total.
TAppNetServer::TAppNetServer(int listener, TCgroupTrafficCounter& counter, TTrafficBook& book, std::string instance,
                             std::string sysClassNet)
    : FListener(listener), FCounter(counter), FBook(book), FInstance(std::move(instance)),
      FSysClassNet(std::move(sysClassNet)), FLinksAtStart(ReadHostLinks(FSysClassNet)), FLimits(counter) {
    // Waiting connections are taken until none is left: the listener must
    // not block (systemd hands it over blocking).
    ::fcntl(FListener, F_SETFL, ::fcntl(FListener, F_GETFL) | O_NONBLOCK);
}

void TAppNetServer::refresh() {
    // Take returns the cgroups that are gone, and their map entries are deleted only after this
    // Read has taken their last counts.
    for (const std::uint64_t gone : FBook.Take(FCounter.Read())) FCounter.Forget(gone);
    // Limits are applied to the rows live now, so a limited application's new cgroups are covered
    // too.
    if (!FLimits.Empty()) FLimits.Apply(FBook.LiveByRow());
    if (const auto sockets = FCounter.ReadLinks()) {
        const TTrafficTotals now = UnattributedTraffic(FLinksAtStart, ReadHostLinks(FSysClassNet), *sockets);
        // The first reading seeds the row; each later reading is handed to KeepRising with it.
        if (!FUnattributed) FUnattributed = now;
        KeepRising(*FUnattributed, now);
    } else {
        // When link counts cannot be read, the row is left out rather than shown stale.
        FUnattributed.reset();
    }
    FLastRefresh = TClock::now();
}

std::vector<TTrafficRow> TAppNetServer::rowsFor(uid_t asker) {
    std::vector<TTrafficRow> rows = FBook.Rows(asker);
    for (TTrafficRow& r : rows) {
        // Other users' totals are passed through FOthers with the asker and the time before anyone
        // sees them.
        if (r.Kind == TRowKind::OtherUsers) r.Totals = FOthers.Shown(asker, r.Totals, TClock::now());
        if (!FLimits.Empty()) r.Limit = FLimits.Of(asker, r.Kind, r.Id);
    }
    // What no socket accounts for is the machine's, seen by everyone alike.
    if (FUnattributed) rows.push_back({TRowKind::Unattributed, {}, *FUnattributed, {}, {}});
    const TCgroupTraffic lost = FCounter.ReadUnstored();
    // The unstored row appears only when a packet was lost, e.g. 0 received and 3 sent packets
    // lost gives a row.
    if (lost.ReceivedPackets + lost.SentPackets > 0)
        rows.push_back({TRowKind::Unstored,
                        {},
                        {lost.ReceivedBytes, lost.SentBytes, lost.ReceivedPackets, lost.SentPackets},
                        {},
                        {}});
    return rows;
}

void TAppNetServer::drop(std::size_t index) {
    ::close(FClients[index].Fd);
    // Erasing shifts later clients down one place, which is why Run walks FClients from its end
    // whenever it may drop.
    FClients.erase(FClients.begin() + static_cast<std::ptrdiff_t>(index));
}

void TAppNetServer::accept() {
    // Every waiting connection at once: a flood must not keep others in
    // the queue.
    for (int round = 0; round < 256; ++round) {
        // A failure, such as EAGAIN once the queue is empty, ends the round; at most 256
        // connections are taken a call.
        const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        FLastActivity = TClock::now();
        ucred who{};
        socklen_t length = sizeof who;
        // A peer whose credentials cannot be read has no uid to be counted under, so it is closed.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &who, &length) != 0) {
            ::close(fd);
            continue;
        }
        // The oldest idle connection of `uid` (or, uid unset, of whoever
        // holds more than one), else none.
        const auto oldestIdle = [this](std::optional<uid_t> uid) -> std::optional<std::size_t> {
            std::map<uid_t, int> held;
            for (const TClient& c : FClients) ++held[c.Uid];
            std::optional<std::size_t> oldest;
            for (std::size_t i = 0; i < FClients.size(); ++i) {
                const TClient& c = FClients[i];
                if (c.Sending() || (uid ? c.Uid != *uid : held[c.Uid] < 2)) continue;
                if (!oldest || c.LastHeard < FClients[*oldest].LastHeard) oldest = i;
            }
            return oldest;
        };
        // With 4 a user, a fifth connection of that user replaces the user's oldest idle one, or
        // is closed if all 4 are sending. With 64 in all, it replaces the oldest idle one of a
        // user holding two or more, so a user's only connection is never pushed out.
        const auto mine = std::count_if(FClients.begin(), FClients.end(), [&](const TClient& c) { return c.Uid == who.uid; });
        std::optional<std::size_t> replaced;
        if (mine >= kMaxClientsPerUser)
            replaced = oldestIdle(who.uid);
        else if (static_cast<int>(FClients.size()) >= kMaxClients)
            replaced = oldestIdle(std::nullopt);
        const bool room = mine < kMaxClientsPerUser && static_cast<int>(FClients.size()) < kMaxClients;
        if (!room && !replaced) {
            ::close(fd);
            continue;
        }
        if (replaced) drop(*replaced);
        const auto now = TClock::now();
        // Window, heard and sent times start now, so silence and the request rate are measured
        // from the connection.
        FClients.push_back({fd, who.uid, {}, {}, 0, now, now, now, 0});
    }
}

bool TAppNetServer::send(TClient& c) {
    while (c.Sending()) {
        const ssize_t n = ::send(c.Fd, c.Answer.data() + c.Sent, c.Answer.size() - c.Sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        // EAGAIN leaves the rest for the next POLLOUT; 0 or any other error ends the client.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;  // the rest when it reads
        if (n <= 0) return false;
        c.Sent += static_cast<std::size_t>(n);
        c.LastSent = TClock::now();
    }
    c.Answer.clear();
    // A large answer's memory is released once sent, so an idle client does not hold it.
    c.Answer.shrink_to_fit();
    c.Sent = 0;
    return true;
}

bool TAppNetServer::read(TClient& c) {
    char buffer[256];
    const ssize_t n = ::recv(c.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // 0 means the peer closed; only EAGAIN and EINTR keep the client.
    if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
    c.LastHeard = TClock::now();
    c.Request.append(buffer, static_cast<std::size_t>(n));
    return serve(c);
}

bool TAppNetServer::serve(TClient& c) {
    // One answer at a time: the next request waits until it is sent.
    while (!c.Sending()) {
        const std::size_t end = c.Request.find('\n');
        if (end == std::string::npos) break;
        const std::string request = c.Request.substr(0, end + 1);
        c.Request.erase(0, end + 1);
        const auto at = TClock::now();
        // The request count restarts once a full second has passed since the window began; the
        // eleventh request within it ends the connection.
        if (at - c.WindowStart >= std::chrono::seconds(1)) {
            c.WindowStart = at;
            c.RequestsInWindow = 0;
        }
        // The size includes the '\n'.
        if (request.size() > kMaxRequest || ++c.RequestsInWindow > kMaxRequestsPerSecond) return false;
        std::optional<std::string> text = answer(c, request);
        if (!text) return false;
        c.Answer = std::move(*text);
        c.Sent = 0;
        c.LastSent = at;
        if (!send(c)) return false;
    }
    // What is left without a newline may not grow past kMaxRequest while it waits.
    return c.Request.size() <= kMaxRequest;
}

std::optional<std::string> TAppNetServer::answer(const TClient& c, const std::string& request) {
    if (TClock::now() - FLastRefresh >= kRefreshBusy) refresh();
    if (request == kAppNetRequest) return FormatAppNetAnswer(FInstance, rowsFor(c.Uid));
    // ParseLimitRequest takes the line without its '\n'.
    const auto limit = ParseLimitRequest(std::string_view(request).substr(0, request.size() - 1));
    if (!limit) return std::nullopt;  // no request of this service
    // A LIMIT line of a bad form gets a REFUSED answer; only a line of no known request ends the
    // client.
    if (const auto* why = std::get_if<TLimitRefusal>(&*limit)) return FormatLimitAnswer(*why);
    // Take is given the live rows so it can tell whether the asker's row is running.
    return FormatLimitAnswer(FLimits.Take(c.Uid, std::get<TLimitRequest>(*limit), FBook.LiveByRow()));
}

void TAppNetServer::ServeMetrics(int listener) {
    FMetrics = std::make_unique<TMetricsEndpoint>(listener, [this] { return metricsText(); });
}

std::string TAppNetServer::metricsText() {
    if (TClock::now() - FLastRefresh >= kRefreshBusy) refresh();
    TSystemWideTraffic wide = FBook.SystemWide();
    wide.Unattributed = FUnattributed;
    const TCgroupTraffic lost = FCounter.ReadUnstored();
    if (lost.ReceivedPackets + lost.SentPackets > 0)
        wide.Unstored = TTrafficTotals{lost.ReceivedBytes, lost.SentBytes, lost.ReceivedPackets, lost.SentPackets};
    // The instance begins with the Unix second the counter started.
    return FormatUnitMetrics(wide, std::strtoll(FInstance.c_str(), nullptr, 10));
}

void TAppNetServer::Run(std::chrono::milliseconds idle, const volatile bool* stop) {
    FLastActivity = TClock::now();
    while (!(stop && *stop)) {
        const auto now = TClock::now();
        // Ends only with no client, no limit, the metrics endpoint idle, and `idle` elapsed since
        // the last activity.
        if (FClients.empty() && FLimits.Empty() && !(FMetrics && FMetrics->Busy()) && now - FLastActivity >= idle) break;
        if (FMetrics) FMetrics->DropStale();
        for (std::size_t i = FClients.size(); i-- > 0;) {
            const TClient& c = FClients[i];
            if (c.Sending() ? now - c.LastSent >= kStalledClient : now - c.LastHeard >= kSilentClient) drop(i);
        }
        // 100 ms with clients, 250 ms with limits held, 1 s while the map fills, else 5 s.
        const auto every = !FClients.empty()              ? kRefreshBusy
                           : !FLimits.Empty()             ? kRefreshLimiting
                           : FCounter.Fill() >= kFilling  ? kRefreshFilling
                                                          : kRefreshQuiet;
        if (now - FLastRefresh >= every) refresh();
        std::vector<pollfd> fds{{FListener, POLLIN, 0}};
        for (const TClient& c : FClients) fds.push_back({c.Fd, static_cast<short>(c.Sending() ? POLLOUT : POLLIN), 0});
        const std::size_t metricsAt = fds.size();
        if (FMetrics) FMetrics->AddPollFds(fds);
        // The timeout wakes the loop for its refreshes and time-outs even when nothing happens.
        const int ready = ::poll(fds.data(), fds.size(), FLimits.Empty() ? 1000 : 250);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        // Clients first (their indices match fds[1..]), then new ones.
        for (std::size_t i = FClients.size(); i-- > 0;) {
            const short events = fds[i + 1].revents;
            if (!events) continue;
            TClient& c = FClients[i];
            bool keep = true;
            if (events & (POLLERR | POLLNVAL))
                keep = false;
            else if (c.Sending())
                keep = send(c) && serve(c);
            else
                keep = read(c);
            if (!keep) drop(i);
            FLastActivity = TClock::now();
        }
        if (fds[0].revents & POLLIN) accept();
        if (FMetrics && FMetrics->Handle(fds.data() + metricsAt)) FLastActivity = TClock::now();
    }
    for (const TClient& c : FClients) ::close(c.Fd);
    FClients.clear();
}

}  // namespace vx
