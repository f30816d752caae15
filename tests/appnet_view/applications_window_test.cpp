// The Applications window over scripted answers of the counter: its rows
// and names, rates between two answers, a counter that started anew, and
// the sentence it shows without the counter.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "support/manual_clock.h"
#include "appnet_view/applications_window.h"
#include "appnet_view/traffic_row_view.h"
#include "sysinfo/outside_text.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// A running row: the asker's own come with their live cgroup.
TTrafficRow row(TRowKind kind, const std::string& id, std::uint64_t received, std::uint64_t sent) {
    std::vector<std::string> cgroups;
    if (kind == TRowKind::Application) cgroups.push_back("/user.slice/user-1000.slice/app-" + id + "-1.scope");
    return {kind, id, {received, sent, received / 1000, sent / 1000}, cgroups, {}};
}

class ApplicationsWindowTest : public ::testing::Test {
protected:
    test::TTempDir dir;
    TAppNetReply reply;
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        std::filesystem::create_directories(dir.path().string() + "/applications");
        std::ofstream(dir.path().string() + "/applications/org.example.Browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Example Browser\nIcon=/nonexistent/browser.png\n"
               "[Desktop Action new]\nName=New window\n";
    }
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
    TAppNetAnswer answer(const std::string& instance, std::vector<TTrafficRow> rows) {
        return {instance, std::move(rows)};
    }
    // Asks and waits until the answer is shown (it comes from the asker's
    // thread).
    static void refresh(TApplicationsWindow& w) {
        QSignalSpy shown(&w, &TApplicationsWindow::Answered);
        w.Refresh();
        ASSERT_TRUE(shown.wait(5000));
    }
};

TEST_F(ApplicationsWindowTest, RowsNamesAndRates) {
    std::mutex replyLock;
    auto clock = std::make_shared<test::TManualClock>();
    TApplicationsWindow w(
        nullptr,
        [&](const std::atomic<bool>&) {
            std::lock_guard hold(replyLock);
            return reply;
        },
        clock);
    const auto setAnswer = [&](TAppNetAnswer a) {
        std::lock_guard hold(replyLock);
        reply.Answer = std::move(a);
    };
    setAnswer(answer("1.1", {row(TRowKind::Application, "org.example.Browser", 1000, 100),
                             row(TRowKind::Application, "org.example.NoEntry", 0, 0),
                             row(TRowKind::SystemService, "ssh.service", 0, 0),
                             row(TRowKind::OtherUsers, "", 0, 0), row(TRowKind::Unattributed, "", 0, 0)}));
    refresh(w);
    EXPECT_EQ(w.Problem(), "");
    ASSERT_EQ(w.List->topLevelItemCount(), 5);
    QTreeWidgetItem* browser = w.RowOf(TRowKind::Application, "org.example.Browser");
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->text(0), "Example Browser");  // the desktop entry's name, not an action's
    EXPECT_EQ(browser->toolTip(0), PlainToolTip("org.example.Browser"));
    EXPECT_EQ(w.RowOf(TRowKind::Application, "org.example.NoEntry")->text(0), "org.example.NoEntry");
    EXPECT_EQ(w.RowOf(TRowKind::SystemService, "ssh.service")->text(0), "ssh.service (system service)");
    EXPECT_EQ(w.RowOf(TRowKind::OtherUsers, "")->text(0), "Other users");
    EXPECT_EQ(w.RowOf(TRowKind::Unattributed, "")->text(0), "No program (forwarded, bridged, the network's own)");
    EXPECT_EQ(browser->text(TApplicationsWindow::colDownload), "0.00 B/s");  // no rate from one answer

    clock->advanceMs(2000);
    setAnswer(answer("1.1", {row(TRowKind::Application, "org.example.Browser", 1000 + 204800, 100),
                             row(TRowKind::Application, "org.example.NoEntry", 0, 0),
                             row(TRowKind::SystemService, "ssh.service", 5000, 0)}));
    refresh(w);
    EXPECT_DOUBLE_EQ(browser->data(TApplicationsWindow::colDownload, Qt::UserRole + 1).toDouble(), 102400);
    EXPECT_EQ(browser->text(TApplicationsWindow::colDownload), "100.00 KB/s");  // over the clock's two seconds
    EXPECT_EQ(browser->text(TApplicationsWindow::colReceived).toStdString(), "200.98 KB");
    // Sorted by download, highest first; a row no longer listed went.
    EXPECT_EQ(w.List->topLevelItem(0), browser);
    EXPECT_EQ(w.List->topLevelItemCount(), 3);
    EXPECT_EQ(w.RowOf(TRowKind::OtherUsers, ""), nullptr);

    // A counter started anew: its totals are no continuation, no rate.
    clock->advanceMs(1000);
    setAnswer(answer("2.7", {row(TRowKind::Application, "org.example.Browser", 10, 0)}));
    refresh(w);
    EXPECT_EQ(w.RowOf(TRowKind::Application, "org.example.Browser")->data(TApplicationsWindow::colDownload, Qt::UserRole + 1).toDouble(), 0);
}

// Rates read as rates; a long name is not cut while the screen has room
// (the figure columns are no wider than their figures).
TEST_F(ApplicationsWindowTest, RatesAsRatesAndNamesWhole) {
    TApplicationsWindow w(nullptr, [](const std::atomic<bool>&) {
        return TAppNetReply{TAppNetAnswer{"1", {row(TRowKind::Unattributed, "", 5000, 0),
                                                row(TRowKind::SystemService, "a-rather-long-unit-name@instance.service", 0, 0)}}};
    });
    w.show();
    refresh(w);
    refresh(w);
    QTreeWidgetItem* none = w.RowOf(TRowKind::Unattributed, "");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->text(TApplicationsWindow::colDownload).endsWith("/s"));
    EXPECT_FALSE(none->text(TApplicationsWindow::colReceived).endsWith("/s"));
    // Whole, or the window as wide as the screen lets it be.
    const int most = w.screen()->availableGeometry().width() * 9 / 10;
    for (QTreeWidgetItem* item : {none, w.RowOf(TRowKind::SystemService, "a-rather-long-unit-name@instance.service")}) {
        const int room = w.List->visualRect(w.List->indexFromItem(item, 0)).width();
        EXPECT_TRUE(room >= w.List->fontMetrics().horizontalAdvance(item->text(0)) || w.width() >= most)
            << item->text(0).toStdString() << ": " << room << " of " << w.width();
    }
    EXPECT_GT(w.width(), 620);  // wider than it opens
}

// An icon the desktop's theme does not have is found where applications
// install theirs (hicolor, pixmaps); a name that is a relative path is none.
TEST_F(ApplicationsWindowTest, IconsOutsideTheThemeAreFound) {
    const std::string data = dir.path().string();
    std::filesystem::create_directories(data + "/icons/hicolor/48x48/apps");
    std::filesystem::create_directories(data + "/pixmaps");
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(data + "/icons/hicolor/48x48/apps/vx-test-editor.png")));
    ASSERT_TRUE(picture.save(QString::fromStdString(data + "/pixmaps/vx-test-old.png")));
    for (const char* name : {"vx-test-editor", "vx-test-old"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TrafficRowIcon(name, {data}).isNull());
    }
    EXPECT_TRUE(TrafficRowIcon("vx-test-missing", {data}).isNull());
    EXPECT_TRUE(TrafficRowIcon("../pixmaps/vx-test-old", {data + "/icons"}).isNull());
}

TEST_F(ApplicationsWindowTest, WithoutTheCounterItSaysWhyAndWhatToDo) {
    struct Case {
        TAppNetProblem problem;
        const char* says;
    } cases[] = {
        {TAppNetProblem::NotInstalled, "not installed"},
        {TAppNetProblem::NotRunning, "systemctl start vantrix-appnet.socket"},
        {TAppNetProblem::NoAnswer, "journalctl -u vantrix-appnet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TApplicationsWindow w(nullptr, [&](const std::atomic<bool>&) { return TAppNetReply{std::nullopt, c.problem, "x"}; });
        refresh(w);
        EXPECT_TRUE(w.Problem().contains(QString::fromLatin1(c.says))) << w.Problem().toStdString();
        EXPECT_TRUE(w.List->isHidden());
    }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// A counter that takes its time (or hangs) never holds the window up: the
// question goes on while the window answers its user, and a window closed
// meanwhile gives the question up.
TEST(ApplicationsWindowAskTest, AHangingCounterNeverHoldsTheWindow) {
    std::atomic<bool> asked{false};
    auto w = std::make_unique<TApplicationsWindow>(nullptr, [&](const std::atomic<bool>& cancelled) {
        asked = true;
        while (!cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TAppNetReply{std::nullopt, TAppNetProblem::NoAnswer, "gave up"};
    });
    QSignalSpy shown(w.get(), &TApplicationsWindow::Answered);
    w->Refresh();
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    w->Refresh();  // still asking: no second question
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(w->Problem(), "");
    w.reset();  // returns: the question is given up
}

}  // namespace
}  // namespace vx
