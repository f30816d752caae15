#pragma once

// The counter service as a system would run it: the real vantrix-appnet,
// handed a listening socket the way systemd's socket activation does, two
// applications' scopes below a test slice of the machine's cgroup v2
// hierarchy (as user 0's), in the lab's network namespace. Needs root and
// BPF; skips otherwise.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "appnet/appnet_protocol.h"
#include "appnet/cgroup_counter.h"
#include "appnet/cgroup_owner.h"
#include "support/namespace_fixture.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

using namespace std::chrono_literals;

std::string cgroupRoot() {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    return CgroupV2Root(text.str()).value_or("");
}

// Asks once, as the calling process; "" when there is no answer.
std::string ask(const std::string& socketPath, std::string_view request = kAppNetRequest) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, socketPath.c_str(), sizeof at.sun_path - 1);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        timeval wait{3, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4096];
        // The totals end with END; any other answer is one line.
        const bool totals = request == kAppNetRequest;
        const auto whole = [&] {
            return totals ? answer.find("END\n") != std::string::npos : answer.ends_with('\n');
        };
        for (ssize_t n; !whole() && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

// All a child writes into a pipe, until it closes it; the pipe is closed.
std::string readToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

[[maybe_unused]] const TTrafficRow* rowOf(const TAppNetAnswer& a, TRowKind kind, const std::string& id) {
    for (const TTrafficRow& r : a.Rows)
        if (r.Kind == kind && r.Id == id) return &r;
    return nullptr;
}

class AppNetServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the counter service needs root; skipped";
        FRoot = cgroupRoot();
        if (FRoot.empty()) GTEST_SKIP() << "this machine has no cgroup v2 hierarchy; skipped";
        if (const std::string why = TCgroupTrafficCounter().Attach(FRoot); !why.empty())
            GTEST_SKIP() << "the counter cannot run here (" << why << "); skipped";
        // Below root's own user slice, where systemd would put it: only
        // /user.slice/user-<uid>.slice says whose a cgroup is.
        FUser = FRoot + "/user.slice/user-0.slice/vantrix-test-" + std::to_string(::getpid()) + ".slice";
        for (const std::string& dir : {FUser, FUser + "/app-test-alpha-1.scope", FUser + "/app-test-beta-1.scope"})
            ASSERT_TRUE(makeCgroup(dir)) << dir;
        ::chmod(FDir.path().c_str(), 0755);  // another user reaches the socket
        FSocket = FDir.file("appnet.sock");
        ::mkdir(FDir.file("runtime").c_str(), 0700);
        start();
    }
    void TearDown() override {
        stopSenders();
        stop();
        for (auto dir = FMade.rbegin(); dir != FMade.rend(); ++dir) ::rmdir(dir->c_str());
    }

    // Makes a cgroup and the parents it lacks (taken away again at the end).
    bool makeCgroup(const std::string& dir) {
        for (std::size_t at = FRoot.size() + 1; at <= dir.size(); ++at) {
            if (at != dir.size() && dir[at] != '/') continue;
            const std::string part = dir.substr(0, at);
            if (::mkdir(part.c_str(), 0755) == 0)
                FMade.push_back(part);
            else if (errno != EEXIST)
                return false;
        }
        return true;
    }

    // The service, on a socket made here and handed over as fd 3.
    // With FMetricsListener (a listening TCP socket) handed over too, as
    // the metrics socket unit would.
    void start(const char* idleSeconds = "60") {
        const int metrics = FMetricsListener;
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        std::strncpy(at.sun_path, FSocket.c_str(), sizeof at.sun_path - 1);
        ::unlink(FSocket.c_str());
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        ASSERT_EQ(::listen(listener, 64), 0);
        ::chmod(FSocket.c_str(), 0666);
        FService = ::fork();
        if (FService == 0) {
            const int metricsAside = metrics >= 0 ? ::fcntl(metrics, F_DUPFD, 100) : -1;
            ::dup2(listener, 3);
            ::setenv("LISTEN_FDS", "1", 1);
            if (metricsAside >= 0) {
                ::dup2(metricsAside, 4);
                ::setenv("LISTEN_FDS", "2", 1);
                ::setenv("LISTEN_FDNAMES", "vantrix-appnet.socket:metrics", 1);
            }
            ::setenv("LISTEN_PID", std::to_string(::getpid()).c_str(), 1);
            ::setenv("VANTRIX_APPNET_IDLE_SECONDS", idleSeconds, 1);
            ::setenv("RUNTIME_DIRECTORY", FDir.file("runtime").c_str(), 1);
            ::execl(VX_APPNET_PROGRAM, "vantrix-appnet", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(listener);
        for (int i = 0; i < 100 && ask(FSocket).empty(); ++i) std::this_thread::sleep_for(20ms);
    }
    int stop(int signal = SIGTERM) {
        if (FService <= 0) return -1;
        ::kill(FService, signal);
        int status = 0;
        ::waitpid(FService, &status, 0);
        FService = -1;
        return status;
    }
    TAppNetAnswer answer() {
        std::this_thread::sleep_for(150ms);  // answers may be up to 100 ms old
        const auto parsed = ParseAppNetAnswer(ask(FSocket));
        EXPECT_TRUE(parsed);
        return parsed.value_or(TAppNetAnswer{});
    }
    // Runs `work` in a child that first joins the scope (sockets keep the
    // cgroup they were made in).
    void runIn(const std::string& scope, const std::function<void()>& work) { runInCgroup(FUser + "/" + scope, work); }
    static void runInCgroup(const std::string& cgroup, const std::function<void()>& work) {
        const pid_t child = ::fork();
        if (child == 0) {
            std::ofstream procs(cgroup + "/cgroup.procs");
            procs << "0" << std::endl;
            if (!procs) ::_exit(2);
            work();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The service's answer to another user (no such user needs to exist:
    // the kernel says who asks).
    std::string askAs(uid_t uid, const std::string& request = std::string(kAppNetRequest)) {
        int pipe[2];
        if (::pipe(pipe) != 0) return "";
        const pid_t other = ::fork();
        if (other == 0) {
            ::close(pipe[0]);
            if (::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0) ::_exit(2);
            std::this_thread::sleep_for(150ms);
            const std::string text = ask(FSocket, request);
            (void)!::write(pipe[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(pipe[1]);
        const std::string text = readToEnd(pipe[0]);
        ::waitpid(other, nullptr, 0);
        return text;
    }
    static void sendUdp(int count, int bytes) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const std::string payload(static_cast<std::size_t>(bytes), 'x');
        for (int i = 0; i < count; ++i)
            ::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ::close(fd);
    }

    // A child in `scope` sending `perTick` datagrams of 1000 bytes every
    // 100 ms, paced on the clock, until it is stopped.
    void startSender(const std::string& scope, int perTick) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close_range(3, ~0U, 0);  // the parent's files (a history's lock) stay the parent's
            std::ofstream(FUser + "/" + scope + "/cgroup.procs") << "0" << std::endl;
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(9);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const std::string payload(1000, 'x');
            auto next = std::chrono::steady_clock::now();
            for (;;) {
                for (int i = 0; i < perTick; ++i)
                    ::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                next += std::chrono::milliseconds(100);
                std::this_thread::sleep_until(next);
            }
        }
        FSenders.push_back(child);
    }
    void stopSenders() {
        for (const pid_t child : FSenders) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        FSenders.clear();
    }
    test::TTempDir FDir;
    std::string FRoot, FUser, FSocket;
    std::vector<pid_t> FSenders;
    std::vector<std::string> FMade;
    pid_t FService = -1;
    int FMetricsListener = -1;
};

}  // namespace
}  // namespace vx
