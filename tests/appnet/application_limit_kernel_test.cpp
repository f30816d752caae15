// Limits of applications against the real counter service and kernel:
// iperf3 runs in an application's scope against a server in the lab's far
// namespace, over the veth pair. The limited application keeps to its
// limit in each direction, TCP and UDP, while an unlimited one beside it
// runs free; taking the limit away frees it; only its owner can set, take
// or see it; the programs go when the service ends. Needs root, BPF and
// iperf3.
#include <QJsonDocument>
#include <QJsonObject>

#include "appnet_service_fixture.h"

namespace vx {
namespace {

constexpr const char* kIperf = "/usr/bin/iperf3";

// What iperf3 -J printed: the bytes a second the receiving end got.
double receivedRate(const std::string& json) {
    const QJsonObject end = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object()["end"].toObject();
    const QJsonObject received = end["sum_received"].toObject();
    const double seconds = received["seconds"].toDouble();
    return seconds > 0 ? received["bytes"].toDouble() / seconds : 0;
}

class ApplicationLimitKernelTest : public AppNetServiceFixture {
protected:
    void SetUp() override {
        VX_REQUIRE_KERNEL_LAB();
        if (::access(kIperf, X_OK) != 0) GTEST_SKIP() << "iperf3 is not installed; skipped";
        AppNetServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A row can be limited once the counter has seen it.
        for (const char* scope : {"app-test-alpha-1.scope", "app-test-beta-1.scope"})
            runIn(scope, [] { sendUdp(1, 100); });
        answer();
    }
    void TearDown() override {
        for (const pid_t server : FServers) {
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
        }
        AppNetServiceFixture::TearDown();
    }

    // A row of the asker's answer now (a copy: the answer goes).
    std::optional<TTrafficRow> rowNow(TRowKind kind, const std::string& id) {
        const TAppNetAnswer now = answer();
        const TTrafficRow* row = rowOf(now, kind, id);
        return row ? std::optional(*row) : std::nullopt;
    }
    std::string limit(TRowKind kind, const std::string& id, std::uint64_t received, std::uint64_t sent) {
        return ask(FSocket, FormatLimitRequest({false, kind, id, received, sent}));
    }

    // An iperf3 server for one test in the far namespace, on `port`.
    void startServer(int port) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close_range(3, ~0U, 0);
            const int ns = ::open(("/proc/" + std::to_string(test::TKernelLab::PeerPid()) + "/ns/net").c_str(), O_RDONLY);
            if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0) ::_exit(2);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execl(kIperf, "iperf3", "-s", "-1", "-B", "10.200.0.2", "-p", std::to_string(port).c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        FServers.push_back(child);
    }

    // An iperf3 client in `scope` (a path below the cgroup root), started
    // now; its JSON report is read by finish().
    struct TClient {
        pid_t Pid = -1;
        int Output = -1;
    };
    TClient startClient(const std::string& scope, int port, bool download, bool udp, int seconds,
                        std::uint64_t udpRate = 0) {
        int out[2];
        if (::pipe(out) != 0) return {};
        const pid_t child = ::fork();
        if (child == 0) {
            std::ofstream(scope + "/cgroup.procs") << "0" << std::endl;
            ::dup2(out[1], 1);
            ::close_range(3, ~0U, 0);
            std::vector<std::string> args{"iperf3", "-c", "10.200.0.2", "-p", std::to_string(port), "-t",
                                          std::to_string(seconds), "-J", "--connect-timeout", "3000"};
            if (download) args.push_back("-R");
            if (udp) {
                args.insert(args.end(), {"-u", "-b", std::to_string(udpRate * 8)});
            }
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(kIperf, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        return {child, out[0]};
    }
    static double finish(TClient client) {
        const std::string json = readToEnd(client.Output);
        ::waitpid(client.Pid, nullptr, 0);
        return receivedRate(json);
    }
    // Runs `seconds` of iperf3 in each scope at once (both the same way).
    std::pair<double, double> measure(bool download, bool udp, int seconds, std::uint64_t udpRate = 0) {
        const int port = FNextPort;
        FNextPort += 2;
        startServer(port);
        startServer(port + 1);
        std::this_thread::sleep_for(300ms);
        const TClient limited = startClient(FUser + "/app-test-alpha-1.scope", port, download, udp, seconds, udpRate);
        const TClient free = startClient(FUser + "/app-test-beta-1.scope", port + 1, download, false, seconds);
        return {finish(limited), finish(free)};
    }

    std::vector<pid_t> FServers;
    int FNextPort = 5201;
};

// The limits' rates: 1 MB/s in, 512 KB/s out. UDP is sent at twice them.
constexpr std::uint64_t kDownLimit = 1 << 20, kUpLimit = 512 << 10;

TEST_F(ApplicationLimitKernelTest, EachDirectionKeepsToItsLimitWhileAnUnlimitedNeighbourRunsFree) {
    ASSERT_EQ(limit(TRowKind::Application, "alpha", kDownLimit, kUpLimit), "OK\n");
    struct {
        const char* Name;
        bool Download, Udp;
        std::uint64_t Limit;
    } const cases[] = {
        {"TCP download", true, false, kDownLimit},
        {"TCP upload", false, false, kUpLimit},
        {"UDP download", true, true, kDownLimit},
        {"UDP upload", false, true, kUpLimit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto [limited, free] = measure(c.Download, c.Udp, 10, 2 * c.Limit);
        // iperf3 counts its payload; the limit counts IP-layer bytes
        // (about 3 % more for full-sized segments).
        std::printf("%s: limited %.0f B/s (limit %llu), unlimited beside it %.0f B/s\n", c.Name, limited,
                    static_cast<unsigned long long>(c.Limit), free);
        EXPECT_NEAR(limited, static_cast<double>(c.Limit), 0.15 * static_cast<double>(c.Limit));
        EXPECT_GT(free, 20.0 * static_cast<double>(c.Limit));
    }
    const TAppNetAnswer limitedRows = answer();
    const TTrafficRow* alpha = rowOf(limitedRows, TRowKind::Application, "alpha");
    ASSERT_TRUE(alpha && alpha->Limit);
    EXPECT_EQ(alpha->Limit->ReceivedRate, kDownLimit);
    EXPECT_EQ(alpha->Limit->SentRate, kUpLimit);
    EXPECT_GT(alpha->Limit->DroppedReceived, 0u);
    EXPECT_GT(alpha->Limit->DroppedSent, 0u);
    const TTrafficRow* beta = rowOf(limitedRows, TRowKind::Application, "beta");
    ASSERT_TRUE(beta);
    EXPECT_FALSE(beta->Limit);

    // Taken away: the application runs free again.
    EXPECT_EQ(ask(FSocket, FormatLimitRequest({true, TRowKind::Application, "alpha", 0, 0})), "OK\n");
    const auto [unlimited, beside] = measure(false, false, 3);
    EXPECT_GT(unlimited, 20.0 * kUpLimit);
    EXPECT_FALSE(rowNow(TRowKind::Application, "alpha").value().Limit);

    // Limited again, then the service ends: nothing is left in the kernel.
    ASSERT_EQ(limit(TRowKind::Application, "alpha", kDownLimit, 0), "OK\n");
    stop();
    FILE* shown = ::popen("bpftool prog show 2>&1", "r");
    ASSERT_TRUE(shown);
    std::string programs;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shown)) > 0;) programs.append(buffer, n);
    ::pclose(shown);
    EXPECT_EQ(programs.find("vx_appnet"), std::string::npos) << programs;
}

// Only the owner reaches a limit; every bad request is refused with its
// reason, and the service goes on.
TEST_F(ApplicationLimitKernelTest, OnlyItsOwnerSetsTakesOrSeesALimit) {
    // A user's application, beside root's two.
    const std::string other = FRoot + "/user.slice/user-4242.slice/vantrix-test-" + std::to_string(::getpid()) + ".slice";
    ASSERT_TRUE(makeCgroup(other + "/app-test-gamma-1.scope"));
    runInCgroup(other + "/app-test-gamma-1.scope", [] { sendUdp(1, 100); });
    answer();
    ASSERT_EQ(askAs(4242, FormatLimitRequest({false, TRowKind::Application, "gamma", kDownLimit, 0})), "OK\n");

    const std::string longId(300, 'a');
    struct {
        const char* Name;
        uid_t Asker;
        std::string Request, Answer;
    } const cases[] = {
        {"a negative rate", 4242, "LIMIT app -5 - gamma\n", "REFUSED rate\n"},
        {"zero", 4242, "LIMIT app 0 - gamma\n", "REFUSED rate\n"},
        {"no direction at all", 4242, "LIMIT app - - gamma\n", "REFUSED rate\n"},
        {"2^64", 4242, "LIMIT app 18446744073709551616 - gamma\n", "REFUSED rate\n"},
        {"above 10 GB/s", 4242, "LIMIT app 10000000001 - gamma\n", "REFUSED rate\n"},
        {"a path", 4242, "LIMIT app 2048 - /user.slice/user-0.slice\n", "REFUSED malformed\n"},
        {"an id past 255 bytes", 4242, "LIMIT app 2048 - " + longId + "\n", ""},  // longer than a request may be
        {"a kind that is no row", 4242, "LIMIT cgroup 2048 - gamma\n", "REFUSED malformed\n"},
        {"the other users' total", 4242, "LIMIT other-users 2048 - x\n", "REFUSED kind\n"},
        {"root's application, by another user", 4242, "LIMIT app 2048 - alpha\n", "REFUSED not-running\n"},
        {"a system service, by a user", 4242, "LIMIT service 2048 - ssh.service\n", "REFUSED not-yours\n"},
        {"the user's application, by a third", 4343, "LIMIT app 2048 - gamma\n", "REFUSED not-running\n"},
        {"taking the user's limit, by a third", 4343, "UNLIMIT app gamma\n", "REFUSED no-limit\n"},
        {"taking the user's limit, by root", 0, "UNLIMIT app gamma\n", "REFUSED no-limit\n"},
        {"taking a limit never set", 4242, "UNLIMIT app other\n", "REFUSED no-limit\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(askAs(c.Asker, c.Request), c.Answer);
    }
    // The limit is seen by its owner alone.
    const auto owner = ParseAppNetAnswer(askAs(4242));
    ASSERT_TRUE(owner);
    const TTrafficRow* gamma = rowOf(*owner, TRowKind::Application, "gamma");
    ASSERT_TRUE(gamma && gamma->Limit);
    EXPECT_EQ(gamma->Limit->ReceivedRate, kDownLimit);
    for (const uid_t someoneElse : {uid_t{4343}, uid_t{0}}) {
        const auto seen = ParseAppNetAnswer(askAs(someoneElse));
        ASSERT_TRUE(seen);
        for (const TTrafficRow& r : seen->Rows) EXPECT_FALSE(r.Limit) << RowKindWord(r.Kind) << ' ' << r.Id;
    }

    // At most 64 limits a user: 64 more applications are limited one by one.
    for (int i = 0; i < 64; ++i) {
        const std::string scope = other + "/app-test-n" + std::to_string(i) + "-1.scope";
        ASSERT_TRUE(makeCgroup(scope));
        runInCgroup(scope, [] { sendUdp(1, 10); });
    }
    answer();
    int refused = 0;
    for (int i = 0; i < 64; ++i) {
        const std::string said = askAs(4242, "LIMIT app 4096 4096 n" + std::to_string(i) + "\n");
        if (said == "REFUSED too-many\n") ++refused;
        else EXPECT_EQ(said, "OK\n");
    }
    EXPECT_EQ(refused, 1);  // gamma's limit and 63 more fill the 64
    // ... while another user may still limit their own.
    EXPECT_EQ(limit(TRowKind::Application, "alpha", kDownLimit, 0), "OK\n");
    int status = 0;
    EXPECT_EQ(::waitpid(FService, &status, WNOHANG), 0);  // still running
}

// A limit lasts while its application runs: when its cgroups are gone the
// service drops it, and it is not there when the application starts again
// (the client sets it again).
TEST_F(ApplicationLimitKernelTest, ALimitEndsWithItsApplication) {
    const std::string scope = FUser + "/app-test-delta-1.scope";
    ASSERT_TRUE(makeCgroup(scope));
    runIn("app-test-delta-1.scope", [] { sendUdp(1, 100); });
    answer();
    ASSERT_EQ(limit(TRowKind::Application, "delta", 4096, 4096), "OK\n");
    ASSERT_TRUE(rowNow(TRowKind::Application, "delta").value().Limit);
    ASSERT_EQ(::rmdir(scope.c_str()), 0);
    std::this_thread::sleep_for(400ms);
    const std::optional<TTrafficRow> ended = rowNow(TRowKind::Application, "delta");
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->Limit);
    EXPECT_TRUE(ended->Cgroups.empty());
    ASSERT_EQ(::mkdir(scope.c_str(), 0755), 0);
    runIn("app-test-delta-1.scope", [] { sendUdp(1, 100); });
    EXPECT_FALSE(rowNow(TRowKind::Application, "delta").value().Limit);
}

}  // namespace
}  // namespace vx
