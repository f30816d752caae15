/*
 * Talks to the counter service over its Unix socket, one non-blocking exchange per request:
 * connect, send the whole request, then read until a caller's test says the text is complete, the
 * deadline passes, a size cap is hit or a cancel is seen. AskAppNet and SendLimitRequest turn the
 * exchange's outcome into a problem or a parsed answer. The rest reads desktop entries and process
 * names from files.
 */
#include "appnet/appnet_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace vx {

namespace {

// One request over the service's socket and the text that came back until
// `whole` said it was all, or the time was up.
struct TExchange {
    std::string Text;
    TAppNetProblem Problem = TAppNetProblem::None;
    std::string Detail;
};

template <typename Whole>
TExchange exchange(const std::string& socketPath, std::string_view request, int timeoutMs,
                   const std::atomic<bool>* cancelled, Whole whole) {
    using Clock = std::chrono::steady_clock;
    TExchange result;
    // One deadline covers both the connect and the whole read.
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Waits in short steps, so that a cancel is seen soon.
    const auto wait = [&](int fd, short events) {
        for (;;) {
            if (cancelled && *cancelled) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{fd, events, 0};
            // Each poll waits at most 100 ms, so a cancel set during a 5000 ms deadline is seen
            // within about 100 ms.
            const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
            if (ready > 0) return true;
            // An interrupted poll is retried; any other poll error gives up.
            if (ready < 0 && errno != EINTR) return false;
        }
    };
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    // `at` is zeroed, so the last byte stays a terminator and a longer path is cut short.
    std::strncpy(at.sun_path, socketPath.c_str(), sizeof at.sun_path - 1);
    int error = fd < 0 ? errno : 0;
    // A Unix socket connects at once or says the queue is full (EAGAIN):
    // then it is tried again until the time is up.
    while (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        error = errno;
        if (error != EAGAIN || !wait(-1, 0)) break;
        error = 0;
    }
    if (error != 0) {
        // A failed socket() falls in here too: ENOENT (no socket file) reads as not installed,
        // EAGAIN as no answer, and any other error as not running.
        result.Problem = error == ENOENT ? TAppNetProblem::NotInstalled
                         : error == EAGAIN ? TAppNetProblem::NoAnswer
                                           : TAppNetProblem::NotRunning;
        result.Detail = std::strerror(error);
        if (fd >= 0) ::close(fd);
        return result;
    }
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a short send reads
    // nothing, leaving empty text with no problem set.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[8192];
        // `whole` is checked first, so complete text is not read further; the cap is 16u << 20 =
        // 16,777,216 bytes.
        while (!whole(result.Text) && result.Text.size() < (16u << 20) && wait(fd, POLLIN)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // EAGAIN or EINTR after poll said ready is retried; 0 means the peer closed.
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) break;
            result.Text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

TAppNetReply AskAppNet(const std::string& socketPath, int timeoutMs, const std::atomic<bool>* cancelled) {
    // The answer is complete once its END line has arrived, the line ParseAppNetAnswer needs.
    TExchange said = exchange(socketPath, kAppNetRequest, timeoutMs, cancelled,
                              [](const std::string& text) { return text.find("\nEND\n") != std::string::npos; });
    TAppNetReply reply;
    reply.Problem = said.Problem;
    reply.Detail = std::move(said.Detail);
    if (reply.Problem != TAppNetProblem::None) return reply;
    reply.Answer = ParseAppNetAnswer(said.Text);
    // Parse failure becomes NoAnswer, the detail telling empty text from a partial one.
    if (!reply.Answer) {
        reply.Problem = TAppNetProblem::NoAnswer;
        reply.Detail = said.Text.empty() ? "no answer" : "an answer cut short";
    }
    return reply;
}

TLimitReply SendLimitRequest(const TLimitRequest& request, const std::string& socketPath, int timeoutMs) {
    const TExchange said = exchange(socketPath, FormatLimitRequest(request), timeoutMs, nullptr,
                                    [](const std::string& text) { return text.ends_with('\n'); });
    TLimitReply reply{std::nullopt, said.Problem, said.Detail};
    if (reply.Problem != TAppNetProblem::None) return reply;
    if (said.Text == "OK\n") return reply;
    if (said.Text.starts_with("REFUSED ") && said.Text.ends_with('\n'))
        if (const auto why = LimitRefusalOfWord(std::string_view(said.Text).substr(8, said.Text.size() - 9))) {
            reply.Refusal = why;
            return reply;
        }
    // A service of another version, or one that closed on the request.
    reply.Problem = TAppNetProblem::NoAnswer;
    reply.Detail = said.Text.empty() ? "no answer" : "an answer of another kind";
    return reply;
}

std::vector<std::string> DesktopDataDirs() {
    // Order: XDG_DATA_HOME or ~/.local/share, the user's flatpak exports, XDG_DATA_DIRS or its
    // default list (empty entries skipped), then the system flatpak exports.
    std::vector<std::string> dirs;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) dirs.emplace_back(dataHome);
    else if (home) dirs.push_back(std::string(home) + "/.local/share");
    if (home) dirs.push_back(std::string(home) + "/.local/share/flatpak/exports/share");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty()) dirs.push_back(dir);
    dirs.emplace_back("/var/lib/flatpak/exports/share");
    return dirs;
}

TDesktopEntry DesktopEntryOf(const std::string& appId, const std::vector<std::string>& dataDirs) {
    // Empty ids, ids with '/' and ids starting with '.' give an empty entry, so the name always
    // stays a file inside an applications folder.
    if (appId.empty() || appId.find('/') != std::string::npos || appId.starts_with('.')) return {};
    for (const std::string& dir : dataDirs) {
        std::ifstream in(dir + "/applications/" + appId + ".desktop");
        // The first folder with a readable file wins, even if that file has no Name=.
        if (!in) continue;
        TDesktopEntry entry;
        bool inMain = false;
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with('[')) {
                if (inMain) break;  // only the first group counts
                inMain = line == "[Desktop Entry]";
                continue;
            }
            if (!inMain) continue;
            // Only the first Name= and Icon= count; localized keys such as Name[xx]= do not match
            // the prefix.
            if (line.starts_with("Name=") && entry.Name.empty()) entry.Name = line.substr(5);
            if (line.starts_with("Icon=") && entry.Icon.empty()) entry.Icon = line.substr(5);
        }
        return entry;
    }
    return {};
}

std::vector<std::string> ProcessNamesOf(const std::string& root, const std::vector<std::string>& cgroups) {
    std::set<std::string> names;
    for (const std::string& cgroup : cgroups) {
        // Paths with ".." are skipped so the lookup stays below `root`.
        if (cgroup.find("..") != std::string::npos) continue;
        std::ifstream procs(root + cgroup + "/cgroup.procs");
        for (std::string pid; std::getline(procs, pid);) {
            std::ifstream comm("/proc/" + pid + "/comm");
            std::string name;
            // A process that has ended has no readable comm and is skipped.
            if (std::getline(comm, name) && !name.empty()) names.insert(name);
        }
    }
    // The set makes the names distinct and sorted.
    return {names.begin(), names.end()};
}

}  // namespace vx
