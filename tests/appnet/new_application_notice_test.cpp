// The notice of an application that uses the network for the first time,
// end to end: the real counter service counts two applications' scopes,
// the program keeps its usage history, and its notices go to a real
// notification daemon (dunst on a private X display) on a private session
// bus, observed on the bus itself (dbus-monitor). Needs root, BPF, Xvfb,
// dbus-daemon and dunst; skips with a message where one is missing.
#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>

#include "appnet/traffic_rows.h"
#include "appnet_service_fixture.h"
#include "appnet_view/applications_window.h"
#include "persistence/ini_storage.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "usage/usage_recorder.h"

namespace vx {
namespace {

// A child process with its standard output in a file (or read through a
// pipe at start), ended at the end.
struct TChild {
    pid_t Pid = -1;
    ~TChild() { Stop(); }
    void Stop() {
        if (Pid <= 0) return;
        ::kill(Pid, SIGTERM);
        ::waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
};

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts argv with `extraEnv` set; its standard output to `out` (when >= 0).
pid_t spawn(const std::vector<std::string>& argv, int out, const std::vector<std::pair<std::string, std::string>>& extraEnv) {
    const pid_t child = ::fork();
    if (child == 0) {
        for (const auto& [name, value] : extraEnv) ::setenv(name.c_str(), value.c_str(), 1);
        if (out >= 0) ::dup2(out, 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return child;
}

// The first line a child writes through a pipe (an address, a display).
std::string firstLine(const std::vector<std::string>& argv, const std::string& fdArgument, TChild& child,
                      const std::vector<std::pair<std::string, std::string>>& env = {}) {
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    std::vector<std::string> args = argv;
    if (fdArgument.ends_with('='))
        args.push_back(fdArgument + std::to_string(pipe[1]));
    else
        args.insert(args.end(), {fdArgument, std::to_string(pipe[1])});
    child.Pid = spawn(args, -1, env);
    ::close(pipe[1]);
    std::string line;
    char c;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(pipe[0]);
    return line;
}

class NewApplicationNoticeTest : public AppNetServiceFixture {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "dbus-daemon", "dbus-monitor", "dunst", "dunstctl"})
            if (!onPath(program)) GTEST_SKIP() << program << " is not installed; skipped";
        AppNetServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        FDisplay = firstLine({"Xvfb", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, "-displayfd", FX);
        ASSERT_FALSE(FDisplay.empty()) << "Xvfb did not start";
        // A bus that starts no service of its own: only the daemon here answers.
        const std::string config = FDir.file("bus.conf");
        test::WriteWholeFile(config,
                             "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        FBus = firstLine({"dbus-daemon", "--config-file=" + config, "--nofork"}, "--print-address=", FBusDaemon);
        ASSERT_FALSE(FBus.empty()) << "dbus-daemon did not start";
        // The program's own session bus connection is made at its first
        // use, after this.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", FBus.c_str(), 1);
        FDunst.Pid = spawn({"dunst"}, -1, {{"DISPLAY", ":" + FDisplay}, {"HOME", FDir.path().string()}});
        ASSERT_TRUE(waitFor([] {
            return std::system("dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                               "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications "
                               "2>/dev/null | grep -q 'boolean true'") == 0;
        })) << "dunst did not take the notification service";
        FMonitorFile = FDir.file("bus.log");
        const int out = ::open(FMonitorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        FMonitor.Pid = spawn({"dbus-monitor", "--session",
                              "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"},
                             out, {});
        ::close(out);
        std::this_thread::sleep_for(500ms);  // listening before the first notice
        LayoutStorage = std::make_shared<TLayoutManagerINIStorage>();
        LayoutStorage->SetFileName(FDir.file("vantrix.ini"));
        TMainWindow::AppNetSocket = FSocket;
        TMainWindow::UsageIntervalMs = 300;
        for (const char* scope : {"app-test-known-1.scope", "app-test-fresh-1.scope"})
            ASSERT_TRUE(makeCgroup(FUser + "/" + scope));
    }
    void TearDown() override {
        TMainWindow::UsageIntervalMs = TUsageRecorder::kIntervalMs;
        TMainWindow::AppNetSocket = kAppNetSocket;
        LayoutStorage.reset();
        FMonitor.Stop();
        FDunst.Stop();
        FBusDaemon.Stop();
        FX.Stop();
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        AppNetServiceFixture::TearDown();
    }

    template <typename Condition>
    static bool waitFor(Condition done, int ms = 10000) {
        for (int waited = 0; waited < ms; waited += 50) {
            if (done()) return true;
            QTest::qWait(50);
        }
        return done();
    }
    // How many notices the bus carried whose texts mention `word`.
    int noticesNaming(const std::string& word) {
        std::ifstream in(FMonitorFile);
        std::string line;
        int count = 0;
        bool inNotify = false;
        while (std::getline(in, line)) {
            if (line.starts_with("method call")) {
                inNotify = line.find("member=Notify") != std::string::npos;
                continue;
            }
            if (inNotify && line.find("string \"") != std::string::npos && line.find(word) != std::string::npos) {
                ++count;
                inNotify = false;  // once per notice
            }
        }
        return count;
    }
    static bool recorded(TMainWindow& w, const std::string& key) {
        for (const TAppUsage& a : w.Usage()->Store().Applications(0, 99991231))
            if (a.Key == key && a.Bytes.Total() > 0) return true;
        return false;
    }

    TChild FX, FBusDaemon, FDunst, FMonitor;
    std::string FDisplay, FBus, FMonitorFile;
};

TEST_F(NewApplicationNoticeTest, AFirstSeenApplicationIsToldOnceAndItsActionShowsItsRow) {
    startSender("app-test-known-1.scope", 1);  // counted before the history starts: no news
    QTest::qWait(500);
    {
        TMainWindow w;
        w.show();
        QAction* tell = w.findChild<QAction*>("acNewApplications");
        ASSERT_TRUE(tell);
        tell->setChecked(true);
        ASSERT_TRUE(waitFor([&] { return w.Usage()->Store().IsOpen() && recorded(w, "app:known"); }));
        QTest::qWait(1000);  // a few more writes
        EXPECT_EQ(noticesNaming("known"), 0);

        std::system("dunstctl close-all");
        startSender("app-test-fresh-1.scope", 1);
        ASSERT_TRUE(waitFor([&] { return noticesNaming("fresh is using the network") >= 1; }))
            << test::ReadWholeFile(FMonitorFile);
        if (const char* folder = std::getenv("VX_SAVE_PNG")) {  // the screen, as dunst shows the notice
            QTest::qWait(500);
            std::system(("DISPLAY=:" + FDisplay + " import -window root " + folder + "/new-application-notice.png").c_str());
        }
        QTest::qWait(1500);  // more writes with fresh's traffic: still one
        EXPECT_EQ(noticesNaming("fresh"), 1);
        EXPECT_EQ(noticesNaming("known"), 0);

        // Its action (a click on it in the daemon) opens the Applications
        // window at its row.
        ASSERT_EQ(std::system("dunstctl action 0"), 0);
        TApplicationsWindow* window = nullptr;
        ASSERT_TRUE(waitFor([&] {
            window = w.findChild<TApplicationsWindow*>();
            return window && window->isVisible() && window->List->currentItem() &&
                   window->List->currentItem() == window->RowOf(TRowKind::Application, "fresh");
        }));
    }
    // The next run of the program: fresh is no news any more.
    TMainWindow w;
    w.show();
    w.findChild<QAction*>("acNewApplications")->setChecked(true);
    const std::uint64_t before = [&] {
        EXPECT_TRUE(waitFor([&] { return w.Usage()->Store().IsOpen(); }));
        for (const TAppUsage& a : w.Usage()->Store().Applications(0, 99991231))
            if (a.Key == "app:fresh") return a.Bytes.Total();
        return std::uint64_t{0};
    }();
    ASSERT_TRUE(waitFor([&] {
        for (const TAppUsage& a : w.Usage()->Store().Applications(0, 99991231))
            if (a.Key == "app:fresh") return a.Bytes.Total() > before;
        return false;
    }));
    QTest::qWait(600);
    EXPECT_EQ(noticesNaming("fresh"), 1);

    // Allowances are told the same way...
    ASSERT_TRUE(w.Usage()->Store().SetApplicationAllowance("app:known", 1e-9, true, 1));  // a byte a day
    ASSERT_TRUE(waitFor([&] { return noticesNaming("known has used its daily allowance") == 1; }))
        << test::ReadWholeFile(FMonitorFile);
    // ...and without a notification service they stay in the program's own window.
    FDunst.Stop();
    ASSERT_TRUE(w.Usage()->Store().SetApplicationAllowance("app:fresh", 1e-9, true, 1));
    ASSERT_TRUE(waitFor([&] {
        for (QMessageBox* box : w.findChildren<QMessageBox*>())
            if (box->isVisible() && box->text().startsWith("fresh has used its daily allowance")) return true;
        return false;
    }));
    EXPECT_EQ(noticesNaming("fresh has used"), 1);  // asked, refused, told in the window
}

}  // namespace
}  // namespace vx
