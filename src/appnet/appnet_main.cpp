// vantrix-appnet: counts every application's network traffic in the kernel
// and tells each user what is theirs. Started by systemd on the first
// connection to /run/vantrix-appnet.sock (socket activation), or by hand as
// root, when it makes that socket itself. It takes no arguments but
// --help and --version; it ends
// after some minutes without a client, and everything it attached goes
// with it. One runs at a time.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "appnet/appnet_protocol.h"
#include "appnet/appnet_server.h"
#include "appnet/cgroup_counter.h"
#include "appnet/cgroup_owner.h"
#include "appnet/traffic_book.h"

namespace {

// The service's runtime folder (the only place its sandbox may write):
// systemd names it in RUNTIME_DIRECTORY; by hand it is this one.
constexpr const char* kRuntimeFolder = "/run/vantrix-appnet";
constexpr int kIdleMinutes = 5;
volatile bool gStop = false;

void onSignal(int) { gStop = true; }

// The sockets systemd passed (fd 3 on): the clients' Unix socket, and the
// metrics socket when vantrix-appnet-metrics.socket is enabled (named
// "metrics" in LISTEN_FDNAMES). -1 for one not passed.
struct TActivated {
    int Clients = -1, Metrics = -1;
};
TActivated activatedSockets() {
    TActivated sockets;
    const char* pid = std::getenv("LISTEN_PID");
    const char* fds = std::getenv("LISTEN_FDS");
    if (!pid || !fds || std::strtol(pid, nullptr, 10) != ::getpid()) return sockets;
    const long count = std::strtol(fds, nullptr, 10);
    if (count < 1 || count > 2) return sockets;
    const char* given = std::getenv("LISTEN_FDNAMES");
    std::istringstream names(given ? given : "");
    for (int fd = 3; fd < 3 + count; ++fd) {
        std::string name;
        std::getline(names, name, ':');
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        (name == "metrics" ? sockets.Metrics : sockets.Clients) = fd;
    }
    return sockets;
}

int ownSocket() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, vx::kAppNetSocket, sizeof at.sun_path - 1);
    ::unlink(vx::kAppNetSocket);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, SOMAXCONN) != 0) return -1;
    ::chmod(vx::kAppNetSocket, 0666);  // every user may ask; the answer depends on who asks
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    // Two words that only say something; no argument names a file or program.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vantrix-appnet %s\n", VX_VERSION_TEXT);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf(
            "Usage: vantrix-appnet [--help | --version]\n"
            "Counts each application's network traffic for Vantrix and answers every user\n"
            "on %s with what is theirs.\n\n"
            "Installed from Vantrix's package, systemd starts it when a client connects\n"
            "(vantrix-appnet.socket). From a build, start it as root:\n"
            "    sudo ./build/src/appnet/vantrix-appnet\n"
            "It then makes its socket itself and ends after %d idle minutes or on Ctrl+C.\n"
            "See vantrix-appnet(8).\n",
            vx::kAppNetSocket, kIdleMinutes);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "vantrix-appnet: takes no arguments but --help and --version (see vantrix-appnet --help)\n");
        return 2;
    }
    const char* given = std::getenv("RUNTIME_DIRECTORY");
    // systemd may list several folders, separated by ':'; the first is ours.
    const std::string runtime = given && *given ? std::string(given).substr(0, std::string(given).find(':')) : kRuntimeFolder;
    ::mkdir(runtime.c_str(), 0700);  // systemd made it already; by hand, made here
    const std::string lockFile = runtime + "/lock";
    const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        std::fprintf(stderr, "vantrix-appnet: another counter is running (%s is held)\n", lockFile.c_str());
        return 1;
    }
    std::ifstream mounts("/proc/self/mountinfo");
    std::stringstream text;
    text << mounts.rdbuf();
    const std::optional<std::string> root = vx::CgroupV2Root(text.str());
    if (!root) {
        std::fprintf(stderr, "vantrix-appnet: this system has no cgroup v2 hierarchy\n");
        return 1;
    }
    vx::TCgroupTrafficCounter counter;
    if (const std::string why = counter.Attach(*root); !why.empty()) {
        std::fprintf(stderr, "vantrix-appnet: %s\n", why.c_str());
        return 1;
    }
    const TActivated sockets = activatedSockets();
    const bool activated = sockets.Clients >= 0;
    const int listener = activated ? sockets.Clients : ownSocket();
    if (listener < 0) {
        std::fprintf(stderr, "vantrix-appnet: cannot listen on %s: %s\n", vx::kAppNetSocket, std::strerror(errno));
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    std::chrono::milliseconds idle = std::chrono::minutes(kIdleMinutes);
    if (const char* seconds = std::getenv("VANTRIX_APPNET_IDLE_SECONDS"))  // for tests
        idle = std::chrono::seconds(std::max(1L, std::strtol(seconds, nullptr, 10)));
    const std::string instance =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count()) +
        "." + std::to_string(::getpid());
    vx::TTrafficBook book(*root, vx::ResolveCgroups, vx::CgroupExists);
    vx::TAppNetServer server(listener, counter, book, instance);
    if (sockets.Metrics >= 0) server.ServeMetrics(sockets.Metrics);
    server.Run(idle, &gStop);
    if (!activated) ::unlink(vx::kAppNetSocket);
    return 0;
}
