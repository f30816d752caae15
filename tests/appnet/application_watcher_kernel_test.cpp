// Watchers of applications against the real counter service: two
// applications' scopes send paced traffic at two known rates; each watcher
// shows its rate and its total as the kernel counted them, says nothing
// (dashes) while its application is not running, and shows no phantom peak
// when it comes back or when the service restarts. Needs root and BPF.
#include <QTest>
#include <algorithm>
#include <atomic>

#include "appnet_window_fixture.h"
#include "watcher/watcher_panel.h"

namespace vx {
namespace {

class ApplicationWatcherKernelTest : public AppNetWindowFixture {
protected:

    // The figures of each beat for `seconds`, as the two panels showed them.
    static std::vector<std::pair<TTrafficFigures, TTrafficFigures>> watch(Tfrm_vx_Watcher* a, Tfrm_vx_Watcher* b,
                                                                          int seconds) {
        std::vector<std::pair<TTrafficFigures, TTrafficFigures>> seen;
        std::uint64_t beat = a->Timer.Beat();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            QTest::qWait(20);
            if (a->Timer.Beat() == beat) continue;
            beat = a->Timer.Beat();
            seen.emplace_back(a->Figures(), b->Figures());
        }
        return seen;
    }
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    }
};

TEST_F(ApplicationWatcherKernelTest, EachWatcherShowsItsApplicationsRateAndTotal) {
    constexpr double kAlphaRate = 10 * 1028 * 10, kBetaRate = 4 * 1028 * 10;  // IP-layer bytes a second
    {
        TMainWindow first;
        first.show();
        first.Applications().SetWatched(TRowKind::Application, "alpha", true);
        first.Applications().SetWatched(TRowKind::Application, "beta", true);
    }
    // Stored at once, reopened at the next start.
    TMainWindow w;
    w.show();
    Tfrm_vx_Watcher* alpha = w.Applications().PanelOf(TRowKind::Application, "alpha");
    Tfrm_vx_Watcher* beta = w.Applications().PanelOf(TRowKind::Application, "beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->Header->Caption(), "alpha");  // no desktop entry: its id
    EXPECT_EQ(alpha->Adapter().Alias, "alpha");

    // Never seen yet: dashes, not zeros.
    watch(alpha, beta, 2);
    EXPECT_TRUE(alpha->Figures().Unavailable);
    EXPECT_EQ(alpha->DownloadRateText(), QStringLiteral("\u2013"));

    startSender("app-test-alpha-1.scope", 10);
    startSender("app-test-beta-1.scope", 4);
    const auto running = watch(alpha, beta, 6);
    std::vector<double> alphaRates, betaRates;
    for (std::size_t i = 2; i < running.size(); ++i) {  // past the first sight and the first step
        alphaRates.push_back(running[i].first.UploadRate);
        betaRates.push_back(running[i].second.UploadRate);
    }
    ASSERT_GE(alphaRates.size(), 2u);
    std::printf("upload rates shown: alpha %.0f B/s (sent at %.0f), beta %.0f B/s (sent at %.0f)\n", median(alphaRates), kAlphaRate,
                median(betaRates), kBetaRate);
    EXPECT_NEAR(median(alphaRates), kAlphaRate, kAlphaRate * 0.1);
    EXPECT_NEAR(median(betaRates), kBetaRate, kBetaRate * 0.1);
    stopSenders();

    // The totals are the kernel's count, to the byte, once the counter has
    // seen the last datagram.
    watch(alpha, beta, 2);
    const TAppNetAnswer counted = answer();
    const auto sentBy = [&](const char* id) {
        for (const TTrafficRow& r : counted.Rows)
            if (r.Kind == TRowKind::Application && r.Id == id) return r.Totals.SentBytes;
        return std::uint64_t{0};
    };
    watch(alpha, beta, 2);
    EXPECT_EQ(alpha->Figures().Sent, sentBy("alpha"));
    EXPECT_EQ(beta->Figures().Sent, sentBy("beta"));
    EXPECT_EQ(alpha->Figures().Sent % 1028, 0u);
    const double peak = alpha->Figures().MaxUpload;
    EXPECT_LT(peak, kAlphaRate * 1.5);

    // alpha ends (systemd removes its scope): dashes while it is gone.
    ASSERT_EQ(::rmdir((FUser + "/app-test-alpha-1.scope").c_str()), 0);
    watch(alpha, beta, 2);
    EXPECT_TRUE(alpha->Figures().Unavailable);
    EXPECT_EQ(alpha->DownloadRateText(), QStringLiteral("\u2013"));
    EXPECT_FALSE(beta->Figures().Unavailable);

    // It starts again in a new scope: it counts on, with no phantom peak.
    ASSERT_TRUE(makeCgroup(FUser + "/app-test-alpha-2.scope"));
    startSender("app-test-alpha-2.scope", 10);
    const auto back = watch(alpha, beta, 4);
    ASSERT_FALSE(back.empty());
    EXPECT_FALSE(back.back().first.Unavailable);
    EXPECT_NEAR(back.back().first.UploadRate, kAlphaRate, kAlphaRate * 0.2);
    EXPECT_LE(alpha->Figures().MaxUpload, std::max(peak, kAlphaRate * 1.2));

    // The service restarts: a new baseline, no phantom step.
    stop(SIGKILL);
    start();
    const auto restarted = watch(alpha, beta, 4);
    ASSERT_FALSE(restarted.empty());
    EXPECT_LE(alpha->Figures().MaxUpload, std::max(peak, kAlphaRate * 1.2));
    EXPECT_NEAR(restarted.back().first.UploadRate, kAlphaRate, kAlphaRate * 0.2);
}

}  // namespace
}  // namespace vx
