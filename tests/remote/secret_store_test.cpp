// Passwords in a real Secret Service: GNOME Keyring on a private D-Bus
// session bus of the test's own (nothing of the user's desktop is touched).
// Skips where dbus-daemon or gnome-keyring-daemon is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "persistence/cipherer.h"
#include "persistence/ini_storage.h"
#include "remote/remote_host_settings.h"
#include "remote/secret_store.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

class SecretStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::system("command -v dbus-daemon >/dev/null && command -v gnome-keyring-daemon >/dev/null") != 0) return;
        gDir = new test::TTempDir;
        const std::string home = gDir->file("home"), run = gDir->file("run");
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        FILE* bus = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        char address[512] = {}, pid[32] = {};
        if (!bus || !std::fgets(address, sizeof address, bus) || !std::fgets(pid, sizeof pid, bus)) return;
        ::pclose(bus);
        std::string a(address);
        a.erase(a.find_last_not_of("\n") + 1);
        gBusPid = static_cast<pid_t>(std::atoi(pid));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", a.c_str(), 1);
        // Unlocked with a password of the test's own; the daemon forks and stays.
        if (std::system("printf test-keyring | gnome-keyring-daemon --unlock --components=secrets --daemonize "
                        ">/dev/null 2>&1") != 0)
            return;
        gReady = true;
    }
    static void TearDownTestSuite() {
        std::system("pkill -u \"$(id -u)\" -f 'gnome-keyring-daemon --unlock --components=secrets' >/dev/null 2>&1");
        if (gBusPid > 0) ::kill(gBusPid, SIGTERM);
        delete gDir;
    }
    void SetUp() override {
        if (!gReady) GTEST_SKIP() << "no dbus-daemon or gnome-keyring-daemon here; skipped";
    }
    static inline test::TTempDir* gDir = nullptr;
    static inline pid_t gBusPid = -1;
    static inline bool gReady = false;
};

TEST_F(SecretStoreTest, APasswordGoesToTheKeyringAndNotIntoTheFile) {
    TKeychainSecrets secrets;
    ASSERT_TRUE(secrets.Write("vantrix test key", "p\xC3\xA4ss word"));
    EXPECT_EQ(secrets.Read("vantrix test key"), "p\xC3\xA4ss word");
    secrets.Remove("vantrix test key");
    EXPECT_FALSE(secrets.Read("vantrix test key"));

    TLayoutManagerINIStorage storage;
    storage.SetFileName(gDir->file("vantrix.ini"));
    TLayoutManagerCipherer cipherer;
    EXPECT_TRUE(WriteRemoteHosts(storage, cipherer, {{"NAS", "http://dave:kr-secret@nas/metrics", "", "", ""}}, &secrets));
    const auto back = ReadRemoteHosts(storage, cipherer, &secrets);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Url, "http://nas/metrics");
    EXPECT_EQ(back[0].UserName, "dave");
    EXPECT_EQ(back[0].Password, "kr-secret");
    EXPECT_EQ(storage.ReadString("RemoteHosts\\1", "Password", ""), "");
    WriteRemoteHosts(storage, cipherer, {}, &secrets);  // the host goes, and its password with it
    EXPECT_FALSE(secrets.Read("remote host http://nas/metrics dave"));
}

// Without any Secret Service (no session bus at all), writing fails at
// once and nothing hangs. In a process of its own: the session bus a
// process first talked to stays its bus.
TEST(SecretStoreAbsentTest, NoServiceFailsQuickly) {
    if (std::getenv("VX_SECRET_ABSENT_CHILD")) {
        TKeychainSecrets secrets(2000);
        EXPECT_FALSE(secrets.Write("k", "v"));
        return;
    }
    const std::string command = "VX_SECRET_ABSENT_CHILD=1 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vantrix-bus "
                                "timeout 20 /proc/" + std::to_string(::getpid()) +
                                "/exe --gtest_filter=SecretStoreAbsentTest.NoServiceFailsQuickly >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace vx
