// The user's limits as kept in the settings file and sent to the counter
// service (here a recorder of requests): a stored line that is no limit is
// passed over, the rest are sent again once the application is running
// without them, and the dialog gives the rates in the unit the user chose.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <mutex>
#include <set>

#include "appnet_view/limit_dialog.h"
#include "persistence/ini_storage.h"
#include "shell/application_limits.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(ApplicationLimitsTest, StoredLimitsAreReadWithCareAndSetWhenTheirApplicationRuns) {
    test::TTempDir dir;
    {
        std::ofstream(dir.file("vantrix.ini")) << "[ApplicationLimits]\nCount=8\n"
                                                  "1=1048576 0 app:org.example.Browser\n"
                                                  "2=0 0 app:nothing-limited\n"
                                                  "3=-5 0 app:negative\n"
                                                  "4=512 0 app:below-a-kilobyte\n"
                                                  "5=18446744073709551616 0 app:too-large\n"
                                                  "6=2048 2048 cgroup:/user.slice\n"
                                                  "8=4096 0 app:org.example.Ended\n"
                                                  "7=0 65536 service:backup.service\n";
    }
    TLayoutManagerINIStorage storage;
    storage.SetFileName(dir.file("vantrix.ini"));
    TTrafficMeter meter(std::make_shared<test::TManualClock>());
    // The service: an answer listing the browser running (limited or not)
    // and the backup service not running; limits recorded.
    std::mutex lock;
    std::vector<TLimitRequest> sent;
    std::set<std::string> held;  // what the service holds
    TApplicationFeed feed(meter, [&](const std::atomic<bool>&) {
        std::lock_guard hold(lock);
        TTrafficRow browser{TRowKind::Application, "org.example.Browser", {}, {"/user.slice/user-1.slice/app-b-1.scope"}, {}};
        if (held.contains(browser.Id)) browser.Limit = TRowLimit{1048576, 0, 0, 0};
        TTrafficRow ended{TRowKind::Application, "org.example.Ended", {}, {}, {}};  // kept totals, no cgroup
        TTrafficRow backup{TRowKind::SystemService, "backup.service", {}, {}, {}};
        if (held.contains(backup.Id)) backup.Limit = TRowLimit{0, 65536, 0, 0};
        return TAppNetReply{TAppNetAnswer{"i1", {browser, ended, backup}}, {}, {}};
    });
    TApplicationLimits limits(nullptr, feed, "", [&](const TLimitRequest& r) {
        std::lock_guard hold(lock);
        sent.push_back(r);
        if (r.Remove) held.erase(r.Id);
        else held.insert(r.Id);
        return TLimitReply{};
    });
    feed.SetArrived([&] { QMetaObject::invokeMethod(&limits, [&] { if (feed.TakeArrived()) limits.Check(); }, Qt::QueuedConnection); });
    limits.Load(&storage);
    EXPECT_EQ(limits.Of(TRowKind::Application, "org.example.Browser")->ReceivedRate, 1048576u);
    EXPECT_EQ(limits.Of(TRowKind::SystemService, "backup.service")->SentRate, 65536u);
    for (const char* dropped : {"nothing-limited", "negative", "below-a-kilobyte", "too-large"})
        EXPECT_FALSE(limits.Of(TRowKind::Application, dropped)) << dropped;

    // The running rows without their limits are sent (a system service's
    // row does not say whether it runs: the service decides), the ended
    // application's is not; once the service holds them, nothing more.
    ASSERT_TRUE(QTest::qWaitFor([&] { std::lock_guard hold(lock); return sent.size() >= 2; }, 3000));
    QTest::qWait(2 * TApplicationLimits::kCheckMs + 500);
    {
        std::lock_guard hold(lock);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(FormatLimitRequest(sent[0]), "LIMIT app 1048576 - org.example.Browser\n");
        EXPECT_EQ(FormatLimitRequest(sent[1]), "LIMIT service - 65536 backup.service\n");
    }
    // Taken away: forgotten in the file too.
    QSignalSpy changed(&limits, &TApplicationLimits::Changed);
    limits.Remove(TRowKind::Application, "org.example.Browser");
    ASSERT_TRUE(changed.wait(3000));
    std::ifstream in(dir.file("vantrix.ini"));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find("Browser"), std::string::npos) << text;
    EXPECT_NE(text.find("=0 65536 service:backup.service"), std::string::npos) << text;
    EXPECT_NE(text.find("Count=2"), std::string::npos) << text;
    feed.SetArrived({});
}

TEST(ApplicationLimitsTest, TheDialogGivesRatesInTheChosenUnit) {
    struct {
        std::uint64_t Down, Up;       // given
        int DownUnit, UpUnit;         // 0 KB/s, 1 MB/s, as shown
        double DownShown, UpShown;
    } const cases[] = {
        {1048576, 0, 1, 1, 1.0, 1.0},       // not limited: off, at 1 MB/s
        {524288, 3072, 0, 0, 512, 3},       // under 1 MB/s: in KB/s
        {10000000000ULL, 2048, 1, 0, 9536.74, 2},
    };
    for (const auto& c : cases) {
        TLimitDialog dialog(nullptr, QStringLiteral("<b>x</b>"), c.Down, c.Up);
        SCOPED_TRACE(c.Down);
        EXPECT_EQ(dialog.cbDownload->isChecked(), c.Down != 0);
        EXPECT_EQ(dialog.cbDownloadUnit->currentIndex(), c.DownUnit);
        EXPECT_EQ(dialog.cbUploadUnit->currentIndex(), c.UpUnit);
        EXPECT_NEAR(dialog.sbDownload->value(), c.DownShown, 0.01);
        // What it gives back is what it shows, within 10 GB/s.
        EXPECT_EQ(dialog.ReceivedRate(), c.Down == 10000000000ULL ? 9999996682ULL : c.Down);  // 9536.74 MB/s
    }
    // Another unit keeps the rate.
    TLimitDialog dialog(nullptr, QStringLiteral("x"), 0, 3 << 20);
    dialog.cbUploadUnit->setCurrentIndex(0);
    EXPECT_EQ(dialog.sbUpload->value(), 3072.0);
    EXPECT_EQ(dialog.SentRate(), 3u << 20);
    EXPECT_EQ(dialog.ReceivedRate(), 0u);
    dialog.cbUpload->setChecked(false);
    EXPECT_FALSE(dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled());  // nothing limited: Remove Limit says that
}

}  // namespace
}  // namespace vx
