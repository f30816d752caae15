// The counter service as a system would run it: the real vantrix-appnet,
// handed a listening socket the way systemd's socket activation does, two
// applications' scopes below a test slice of the machine's cgroup v2
// hierarchy (as user 0's), in the lab's network namespace: traffic over its
// loopback and its veth pair only. Needs root and BPF; skips otherwise.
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
#include "appnet/others_total.h"
#include "appnet_service_fixture.h"

namespace vx {
namespace {

using AppNetServiceTest = AppNetServiceFixture;

// Root sees its two applications in full, with their cgroups; another user
// sees none of them, only one total for everybody else.
TEST_F(AppNetServiceTest, EachUserSeesWhatIsTheirs) {
    runIn("app-test-alpha-1.scope", [] { sendUdp(1100, 1000); });
    runIn("app-test-beta-1.scope", [] { sendUdp(20, 500); });
    const TAppNetAnswer mine = answer();
    const TTrafficRow* alpha = rowOf(mine, TRowKind::Application, "alpha");
    const TTrafficRow* beta = rowOf(mine, TRowKind::Application, "beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->Totals.SentBytes, 1100u * (1000 + 28));  // IP and UDP headers
    EXPECT_EQ(alpha->Totals.SentPackets, 1100u);
    EXPECT_EQ(beta->Totals.SentBytes, 20u * (500 + 28));
    ASSERT_EQ(alpha->Cgroups.size(), 1u);
    EXPECT_NE(alpha->Cgroups[0].find("/user-0.slice/vantrix-test-"), std::string::npos);

    const std::string text = askAs(4242);
    const auto theirs = ParseAppNetAnswer(text);
    ASSERT_TRUE(theirs) << text;
    for (const TTrafficRow& r : theirs->Rows) {
        EXPECT_NE(r.Kind, TRowKind::Application) << r.Id;
        EXPECT_TRUE(r.Cgroups.empty());
    }
    EXPECT_EQ(text.find("alpha"), std::string::npos);
    // Everybody else's traffic in whole MiB, and the same figure for a
    // while: one transfer of another user cannot be read from it.
    const TTrafficRow* others = rowOf(*theirs, TRowKind::OtherUsers, "");
    ASSERT_TRUE(others);
    EXPECT_GE(others->Totals.SentBytes, TOthersTotal::kStepBytes);
    EXPECT_EQ(others->Totals.SentBytes % TOthersTotal::kStepBytes, 0u);
    EXPECT_EQ(others->Totals.SentPackets % TOthersTotal::kStepPackets, 0u);
    runIn("app-test-beta-1.scope", [] { sendUdp(1100, 1000); });
    const auto again = ParseAppNetAnswer(askAs(4242));
    ASSERT_TRUE(again);
    EXPECT_EQ(rowOf(*again, TRowKind::OtherUsers, "")->Totals, others->Totals);
}

// A user may make folders of any name inside their own subtree: a slice
// named after another user there claims nothing for that user, and its
// traffic stays its maker's.
TEST_F(AppNetServiceTest, ASliceForgedInsideAUsersSubtreeStaysTheirs) {
    const std::string forger = FRoot + "/user.slice/user-47101.slice/user@47101.service/app.slice";
    const std::string forged = forger + "/user-47102.slice/app-firefox-1.scope";
    ASSERT_TRUE(makeCgroup(forged));
    ASSERT_TRUE(makeCgroup(FRoot + "/user.slice/user-47102.slice"));
    runInCgroup(forged, [] { sendUdp(1000, 1111); });
    std::this_thread::sleep_for(150ms);

    const auto victim = ParseAppNetAnswer(askAs(47102));
    ASSERT_TRUE(victim);
    EXPECT_FALSE(rowOf(*victim, TRowKind::Application, "firefox"));
    const TTrafficRow* others = rowOf(*victim, TRowKind::OtherUsers, "");
    ASSERT_TRUE(others);
    EXPECT_GE(others->Totals.SentBytes, TOthersTotal::kStepBytes);  // in whole MiB

    const auto maker = ParseAppNetAnswer(askAs(47101));
    ASSERT_TRUE(maker);
    const TTrafficRow* firefox = rowOf(*maker, TRowKind::Application, "firefox");
    ASSERT_TRUE(firefox);
    EXPECT_EQ(firefox->Totals.SentBytes, 1000u * (1111 + 28));
}

// A listener in the lab's far namespace that reads everything sent to it
// on 10.200.0.2:`port` (one connection); returns its process once it listens.
pid_t peerTcpSink(int port) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const int ns = ::open(("/proc/" + std::to_string(test::TKernelLab::PeerPid()) + "/ns/net").c_str(), O_RDONLY);
        if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0) ::_exit(2);
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "10.200.0.2", &at.sin_addr);
        const int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener, 1) != 0) ::_exit(3);
        (void)!::write(ready[1], "r", 1);
        const int peer = ::accept(listener, nullptr, nullptr);
        char buffer[65536];
        while (::read(peer, buffer, sizeof buffer) > 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char r = 0;
    const bool listening = ::read(ready[0], &r, 1) == 1;
    ::close(ready[0]);
    return listening ? child : -1;
}

// Sends `bytes` over TCP to the far namespace's sink and waits until it
// has read them all.
void sendTcpToPeer(int port, std::size_t bytes) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "10.200.0.2", &to.sin_addr);
    if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) ::_exit(3);
    const std::string chunk(10000, 't');
    for (std::size_t sent = 0; sent < bytes; sent += chunk.size())
        if (::write(s, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) ::_exit(4);
    ::shutdown(s, SHUT_WR);
    char end;
    (void)!::read(s, &end, 1);  // the sink closes once it has read everything
    ::close(s);
}

std::uint64_t vxaCounter(const char* name) {
    std::ifstream in(std::string("/sys/class/net/vxa/statistics/") + name);
    std::uint64_t value = 0;
    in >> value;
    return value;
}

// Two applications send over the lab's veth pair into the far namespace,
// alpha UDP, beta TCP: each is counted with what it sent (IP-layer bytes).
// What went through the interface is the applications' traffic (with its
// Ethernet headers) plus the row of traffic without a program: here the
// peer's datagrams to a port nobody listens on. (The kernel's answers to
// them go out through its own socket, under "the system".) Loopback is in
// neither.
TEST_F(AppNetServiceTest, TheRowsAddUpToTheInterfaceTotals) {
    VX_REQUIRE_KERNEL_LAB();
    test::TKernelLab::SendUdpToPeer(1, 10);  // the neighbours know each other before counting starts
    std::this_thread::sleep_for(50ms);
    const TAppNetAnswer before = answer();
    const std::uint64_t rx0 = vxaCounter("rx_bytes"), tx0 = vxaCounter("tx_bytes");
    const TTrafficRow* nobodyBefore = rowOf(before, TRowKind::Unattributed, "");
    if (!nobodyBefore) GTEST_SKIP() << "this kernel cannot tell packets' namespaces to the counter";
    const TTrafficTotals start = nobodyBefore->Totals;
    const auto within = [](std::uint64_t a, std::uint64_t b) { return (a > b ? a - b : b - a) <= 300; };

    runIn("app-test-alpha-1.scope", [] {
        test::TKernelLab::SendUdpToPeer(100, 1000);
        sendUdp(20, 500);  // and over loopback
    });
    constexpr std::size_t kTcpBytes = 300000;
    const pid_t sink = peerTcpSink(18766);
    ASSERT_GT(sink, 0);
    runIn("app-test-beta-1.scope", [] { sendTcpToPeer(18766, kTcpBytes); });
    ::waitpid(sink, nullptr, 0);
    const TAppNetAnswer mid = answer();
    const TTrafficRow* alpha = rowOf(mid, TRowKind::Application, "alpha");
    const TTrafficRow* beta = rowOf(mid, TRowKind::Application, "beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->Totals.SentBytes, 100u * (1000 + 28) + 20u * (500 + 28));
    // TCP: the payload and 40 to 100 bytes of headers a packet (a GSO
    // packet once, whole).
    EXPECT_GE(beta->Totals.SentBytes, kTcpBytes + 40 * beta->Totals.SentPackets);
    EXPECT_LE(beta->Totals.SentBytes, kTcpBytes + 100 * beta->Totals.SentPackets);
    // Only the application's packets went out: nothing without a program,
    // but for a neighbour or router packet of IPv6's own.
    const TTrafficTotals middle = rowOf(mid, TRowKind::Unattributed, "")->Totals;
    const std::uint64_t tx = vxaCounter("tx_bytes") - tx0, rxMiddle = vxaCounter("rx_bytes") - rx0;
    EXPECT_LE(middle.SentBytes - start.SentBytes, 300u);
    // Alpha's loopback datagrams are not the interface's.
    const std::uint64_t alphaFrames = 100u * (1000 + 28 + 14);
    const std::uint64_t betaOut = beta->Totals.SentBytes + 14 * beta->Totals.SentPackets;
    const std::uint64_t betaIn = beta->Totals.ReceivedBytes + 14 * beta->Totals.ReceivedPackets;
    EXPECT_TRUE(within(tx, alphaFrames + betaOut + (middle.SentBytes - start.SentBytes))) << tx;
    EXPECT_TRUE(within(rxMiddle, betaIn + (middle.ReceivedBytes - start.ReceivedBytes))) << rxMiddle;

    ASSERT_TRUE(test::TKernelLab::PeerSendsUdp(50, 500));  // to port 9 here: no socket takes them
    const TAppNetAnswer after = answer();
    const std::uint64_t rx = vxaCounter("rx_bytes") - rx0;
    const TTrafficTotals end = rowOf(after, TRowKind::Unattributed, "")->Totals;
    EXPECT_GE(end.ReceivedBytes - middle.ReceivedBytes, 50u * (500 + 28 + 14));
    EXPECT_TRUE(within(end.ReceivedBytes - middle.ReceivedBytes, 50u * (500 + 28 + 14)))
        << end.ReceivedBytes - middle.ReceivedBytes;
    EXPECT_TRUE(within(rx, betaIn + (end.ReceivedBytes - start.ReceivedBytes))) << rx;
}

// A flood of connections and an oversized request are turned away; the
// service goes on answering.
TEST_F(AppNetServiceTest, AFloodAndAnOversizedRequestAreRefused) {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
    ::setrlimit(RLIMIT_NOFILE, &files);
    std::vector<int> flood;
    for (int i = 0; i < 1000; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        std::strncpy(at.sun_path, FSocket.c_str(), sizeof at.sun_path - 1);
        ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        flood.push_back(fd);
    }
    std::this_thread::sleep_for(200ms);
    for (const int fd : flood) ::close(fd);
    EXPECT_TRUE(ParseAppNetAnswer(ask(FSocket)));

    const std::string huge(1 << 20, 'A');
    EXPECT_EQ(ask(FSocket, huge), "");  // closed without an answer
    EXPECT_EQ(ask(FSocket, "SHUTDOWN\n"), "");
    EXPECT_TRUE(ParseAppNetAnswer(ask(FSocket)));
    int status = 0;
    EXPECT_EQ(::waitpid(FService, &status, WNOHANG), 0);  // still running
}

// One user holding many connections and asking all the time, and a flood
// of connections besides, never keeps another user's answers from coming
// whole.
TEST_F(AppNetServiceTest, OneUsersFloodLeavesOthersTheirAnswers) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t flooder = ::fork();
    if (flooder == 0) {
        ::close(ready[0]);
        if (::setresgid(47101, 47101, 47101) != 0 || ::setresuid(47101, 47101, 47101) != 0) ::_exit(2);
        const auto connectOne = [this] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_un at{};
            at.sun_family = AF_UNIX;
            std::strncpy(at.sun_path, FSocket.c_str(), sizeof at.sun_path - 1);
            ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
            return fd;
        };
        std::vector<int> held;
        for (int i = 0; i < 32; ++i) held.push_back(connectOne());
        (void)!::write(ready[1], "r", 1);
        const auto until = std::chrono::steady_clock::now() + 3s;
        char sink[65536];
        while (std::chrono::steady_clock::now() < until) {
            for (const int fd : held) {
                (void)!::send(fd, kAppNetRequest.data(), kAppNetRequest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
                }
            }
            for (int i = 0; i < 50; ++i) ::close(connectOne());  // and connects that say nothing
            std::this_thread::sleep_for(5ms);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char r;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    ::close(ready[0]);
    int complete = 0;
    for (int i = 0; i < 10; ++i) {
        complete += ParseAppNetAnswer(ask(FSocket)).has_value();
        std::this_thread::sleep_for(100ms);
    }
    ::waitpid(flooder, nullptr, 0);
    EXPECT_EQ(complete, 10);
}

// A user with many units gets an answer larger than the socket holds: it
// comes whole, as the client reads it.
TEST_F(AppNetServiceTest, AnAnswerLargerThanTheSocketComesWhole) {
    constexpr int kUnits = 1500;
    const std::string name(150, 'n');
    std::vector<std::string> scopes;
    for (int i = 0; i < kUnits; ++i) {
        scopes.push_back(FUser + "/app-test-" + name + std::to_string(i) + "-1.scope");
        ASSERT_TRUE(makeCgroup(scopes.back()));
    }
    // One process steps through the scopes, sending a datagram from each.
    runInCgroup(scopes[0], [&scopes] {
        for (const std::string& scope : scopes) {
            std::ofstream(scope + "/cgroup.procs") << "0" << std::endl;
            sendUdp(1, 10);
        }
        std::ofstream(scopes[0] + "/cgroup.procs") << "0" << std::endl;
    });
    std::this_thread::sleep_for(150ms);
    const std::string text = ask(FSocket);
    EXPECT_GT(text.size(), 400000u);
    const auto parsed = ParseAppNetAnswer(text);
    ASSERT_TRUE(parsed) << text.size();
    int mine = 0;
    for (const TTrafficRow& row : parsed->Rows) mine += row.Kind == TRowKind::Application && row.Id.starts_with(name);
    EXPECT_EQ(mine, kUnits);
}

// Killed and started again, the service is another instance: a client
// sees that the counts began anew. One runs at a time.
TEST_F(AppNetServiceTest, ARestartIsSaidAndOneRunsAtATime) {
    runIn("app-test-alpha-1.scope", [] { sendUdp(10, 1000); });
    const TAppNetAnswer before = answer();
    ASSERT_TRUE(rowOf(before, TRowKind::Application, "alpha"));

    const pid_t second = ::fork();
    if (second == 0) {
        ::setenv("RUNTIME_DIRECTORY", FDir.file("runtime").c_str(), 1);
        ::execl(VX_APPNET_PROGRAM, "vantrix-appnet", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;  // the first holds the lock

    stop(SIGKILL);
    start();
    runIn("app-test-alpha-1.scope", [] { sendUdp(1, 1000); });
    const TAppNetAnswer after = answer();
    EXPECT_NE(after.Instance, before.Instance);
    const TTrafficRow* alpha = rowOf(after, TRowKind::Application, "alpha");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->Totals.SentPackets, 1u);  // nothing of the killed one's programs counts on
}

TEST_F(AppNetServiceTest, ItEndsWhenIdleAndTakesNoArgumentButHelpAndVersion) {
    stop();
    start("1");
    const auto began = std::chrono::steady_clock::now();
    int status = 0;
    while (::waitpid(FService, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() - began < 10s)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    FService = -1;

    // --help and --version say something and end; any other argument is refused.
    struct Case {
        const char* argument;
        int status;
        const char* says;
    } cases[] = {{"/etc/shadow", 2, "--help"}, {"--help", 0, "sudo ./build/src/appnet/vantrix-appnet"},
                 {"--version", 0, "vantrix-appnet "}, {"--help=/etc/shadow", 2, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t withArgument = ::fork();
        if (withArgument == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::execl(VX_APPNET_PROGRAM, "vantrix-appnet", c.argument, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        const std::string said = readToEnd(out[0]);
        ::waitpid(withArgument, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace vx
