// Limits of applications against the real counter service and kernel:
// iperf3 runs in an application's scope against a server in the lab's far
// namespace, over the veth pair. The limited application keeps to its
// limit in each direction, TCP and UDP, while an unlimited one beside it
// runs free; taking the limit away frees it; only its owner can set, take
// or see it; the programs go when the service ends. Needs root, BPF and
// iperf3.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "appnet_window_fixture.h"
#include "appnet_view/applications_window.h"
#include "appnet_view/limit_dialog.h"
#include "watcher/watcher_panel.h"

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

    // A subtree forged in the user's own slice to look like root's reaches
    // the user's own forged cgroup, never root's application of that name.
    const std::string forged = other.substr(0, other.rfind('/')) + "/user.slice/user-0.slice/app-test-alpha-1.scope";
    ASSERT_TRUE(makeCgroup(forged));
    runInCgroup(forged, [] { sendUdp(1, 100); });
    answer();
    ASSERT_EQ(askAs(4242, "LIMIT app 2048 - alpha\n"), "OK\n");
    const auto forger = ParseAppNetAnswer(askAs(4242));
    ASSERT_TRUE(forger && rowOf(*forger, TRowKind::Application, "alpha"));
    EXPECT_TRUE(rowOf(*forger, TRowKind::Application, "alpha")->Limit);
    const auto root = ParseAppNetAnswer(askAs(0));
    ASSERT_TRUE(root && rowOf(*root, TRowKind::Application, "alpha"));
    EXPECT_FALSE(rowOf(*root, TRowKind::Application, "alpha")->Limit);
    ASSERT_EQ(askAs(4242, "UNLIMIT app alpha\n"), "OK\n");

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

// The limits as the user sets them in Vantrix: from the limit dialog, kept
// in the settings file by application, shown on the row and the watcher
// with the rate that passed it, and set again when the application and the
// counter service start again, and at Vantrix's next start.
class ApplicationLimitKeptTest : public AppNetWindowFixture {
protected:
    // The service's limit on alpha, asked now.
    std::optional<TRowLimit> alphaLimit() {
        const TAppNetAnswer now = answer();
        const TTrafficRow* alpha = rowOf(now, TRowKind::Application, "alpha");
        return alpha ? alpha->Limit : std::nullopt;
    }
    bool waitForAlphaLimit(bool limited, int ms = 8000) {
        return QTest::qWaitFor([&] { return alphaLimit().has_value() == limited; }, ms);
    }
};

TEST_F(ApplicationLimitKeptTest, ALimitIsSetFromItsDialogShownHonestlyAndSetAgainAfterEveryRestart) {
    constexpr std::uint64_t kAlphaLimit = 50 << 10;  // alpha sends 102,800 B/s
    startSender("app-test-alpha-1.scope", 10);
    {
        TMainWindow w;
        w.show();
        w.Applications().SetWatched(TRowKind::Application, "alpha", true);
        Tfrm_vx_Watcher* panel = w.Applications().PanelOf(TRowKind::Application, "alpha");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Figures().Unavailable; }, 5000));

        // "Limit...": upload at most 50 KB/s, download left alone.
        w.Applications().AskLimit(TRowKind::Application, "alpha", &w);
        auto* dialog = w.findChild<TLimitDialog*>();
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->cbDownload->isChecked());
        dialog->cbUpload->setChecked(true);
        dialog->cbUploadUnit->setCurrentIndex(0);  // KB/s
        dialog->sbUpload->setValue(50);
        dialog->accept();
        ASSERT_TRUE(waitForAlphaLimit(true));
        const std::optional<TRowLimit> set = alphaLimit();
        EXPECT_EQ(set->SentRate, kAlphaLimit);
        EXPECT_EQ(set->ReceivedRate, 0u);
        std::ifstream stored(FDir.file("vantrix.ini"));
        const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("[ApplicationLimits]"), std::string::npos) << text;
        EXPECT_NE(text.find("1=0 51200 app:alpha"), std::string::npos) << text;

        // The watcher shows what passed the limit, and says it is limited
        // (past the half second of credit a new limit starts with).
        QTest::qWait(1500);
        std::vector<double> rates;
        std::uint64_t beat = panel->Timer.Beat();
        for (const auto until = std::chrono::steady_clock::now() + 8s; std::chrono::steady_clock::now() < until;) {
            QTest::qWait(20);
            if (panel->Timer.Beat() == beat) continue;
            beat = panel->Timer.Beat();
            rates.push_back(panel->Figures().UploadRate);
        }
        ASSERT_GE(rates.size(), 6u);
        std::sort(rates.begin() + 2, rates.end());
        const double median = rates[2 + (rates.size() - 2) / 2];
        std::printf("alpha sends 102800 B/s, limited to %llu: its watcher shows %.0f B/s\n",
                    static_cast<unsigned long long>(kAlphaLimit), median);
        EXPECT_NEAR(median, static_cast<double>(kAlphaLimit), 0.1 * kAlphaLimit);
        EXPECT_TRUE(panel->Header->Caption().contains(QStringLiteral("50.00 KB/s"))) << panel->Header->Caption().toStdString();

        // The Applications window: the limit on the row, the drops in its tooltip.
        TApplicationsWindow* window = w.ShowApplications();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QTreeWidgetItem* row = window->RowOf(TRowKind::Application, "alpha");
            return row && !row->text(TApplicationsWindow::colLimit).isEmpty();
        }, 5000));
        QTreeWidgetItem* row = window->RowOf(TRowKind::Application, "alpha");
        EXPECT_EQ(row->text(TApplicationsWindow::colLimit), QStringLiteral("↑ 50.00 KB/s"));
        EXPECT_TRUE(row->font(TApplicationsWindow::colName).italic());
        EXPECT_TRUE(row->toolTip(TApplicationsWindow::colLimit).contains(QStringLiteral("packets coming in")));
        EXPECT_GT(alphaLimit()->DroppedSent, 0u);

        // The service restarts (a new instance holds no limit): set again.
        stop();
        start();
        ASSERT_TRUE(waitForAlphaLimit(true)) << "not set again after the service restarted";
        // The application ends (the service drops its limit) and starts again.
        stopSenders();
        std::this_thread::sleep_for(200ms);
        ASSERT_EQ(::rmdir((FUser + "/app-test-alpha-1.scope").c_str()), 0);
        ASSERT_TRUE(waitForAlphaLimit(false));
        ASSERT_EQ(::mkdir((FUser + "/app-test-alpha-1.scope").c_str(), 0755), 0);
        startSender("app-test-alpha-1.scope", 10);
        ASSERT_TRUE(waitForAlphaLimit(true)) << "not set again after the application started again";
        window->close();
    }
    // Vantrix starts again against a service that holds nothing.
    stop();
    start();
    ASSERT_FALSE(alphaLimit());
    {
        TMainWindow w;
        w.show();
        ASSERT_TRUE(waitForAlphaLimit(true)) << "not set again at Vantrix's start";
        // "Remove Limit": forgotten and taken away.
        w.Applications().Limits().Remove(TRowKind::Application, "alpha");
        ASSERT_TRUE(waitForAlphaLimit(false));
        EXPECT_FALSE(w.Applications().Limits().Of(TRowKind::Application, "alpha"));
    }
    std::ifstream stored(FDir.file("vantrix.ini"));
    const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("51200 app:alpha"), std::string::npos) << text;
}

// Without the service, the dialog's limit is kept and the user is told why
// it is not set yet, in one sentence.
TEST_F(ApplicationLimitKeptTest, WithoutTheServiceTheLimitIsKeptAndTheWindowSaysWhy) {
    stop();
    TMainWindow w;
    w.show();
    TApplicationsWindow* window = w.ShowApplications();
    w.Applications().Limits().Set(TRowKind::Application, "alpha", {2048, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->LimitMessage->isVisible(); }, 5000));
    EXPECT_EQ(window->LimitMessage->text(),
              QStringLiteral("The counter service does not answer: the limit is kept and set when it runs."));
    EXPECT_TRUE(w.Applications().Limits().Of(TRowKind::Application, "alpha"));
    // The service comes, and sees the application: the kept limit is set.
    start();
    runIn("app-test-alpha-1.scope", [] { sendUdp(1, 100); });
    ASSERT_TRUE(waitForAlphaLimit(true));
}

}  // namespace
}  // namespace vx
