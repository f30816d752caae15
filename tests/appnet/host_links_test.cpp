// What passed the host's interfaces without a socket: the interfaces'
// growth less the sockets' bytes with the link-layer header the interface
// counts; loopback left out; never below zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "appnet/host_links.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

struct TCase {
    const char* Name;
    std::vector<THostLink> Start, Now;
    std::vector<TSocketLinkTraffic> Sockets;
    TTrafficTotals Expected;
};

TEST(HostLinksTest, WhatNoSocketAccountsFor) {
    const THostLink eth0{2, false, 14, 1000, 500};
    const TCase cases[] = {
        {"an Ethernet interface: the sockets' IP bytes and 14 bytes a frame",
         {eth0},
         {{2, false, 14, 1000 + 10 * 1514 + 3000, 500 + 5 * 1514}},
         {{2, 10 * 1500, 10, 5 * 1500, 5}},
         {3000, 0, 0, 0}},
        {"loopback is never counted; a tunnel has no link-layer header",
         {{1, true, 0, 0, 0}, {5, false, 0, 0, 0}},
         {{1, true, 0, 9999, 9999}, {5, false, 0, 800, 100}},
         {{1, 9999, 5, 9999, 5}, {5, 700, 7, 100, 1}},
         {100, 0, 0, 0}},
        {"an interface made since the start counts from zero",
         {eth0},
         {eth0, {7, false, 14, 200, 300}},
         {},
         {200, 300, 0, 0}},
        {"more by the sockets than by the interface (read a moment apart) is nothing, not a wrap",
         {eth0},
         {{2, false, 14, 1100, 600}},
         {{2, 500, 1, 500, 1}},
         {0, 0, 0, 0}},
        {"an interface whose counters went back (made anew) counts what it has",
         {eth0},
         {{2, false, 14, 40, 30}},
         {},
         {40, 30, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(UnattributedTraffic(c.Start, c.Now, c.Sockets), c.Expected);
    }
}

TEST(HostLinksTest, InterfacesAreReadFromSysfs) {
    test::TTempDir dir;
    const auto link = [&dir](const std::string& name, const char* index, const char* type, const char* rx, const char* tx) {
        const std::filesystem::path at = dir.path() / name;
        std::filesystem::create_directories(at / "statistics");
        std::ofstream(at / "ifindex") << index << "\n";
        std::ofstream(at / "type") << type << "\n";
        if (rx) std::ofstream(at / "statistics/rx_bytes") << rx << "\n";
        if (tx) std::ofstream(at / "statistics/tx_bytes") << tx << "\n";
    };
    link("lo", "1", "772", "10", "10");
    link("eth0", "2", "1", "18446744073709551615", "5");
    link("wg0", "3", "65534", "7", "8");
    link("half", "4", "1", "1", nullptr);  // went away while read
    auto links = ReadHostLinks(dir.path().string());
    std::sort(links.begin(), links.end(), [](const THostLink& a, const THostLink& b) { return a.Index < b.Index; });
    ASSERT_EQ(links.size(), 3u);
    EXPECT_TRUE(links[0].Loopback);
    EXPECT_EQ(links[1].LinkHeader, 14u);
    EXPECT_EQ(links[1].ReceivedBytes, 18446744073709551615ull);
    EXPECT_EQ(links[2].LinkHeader, 0u);
    EXPECT_EQ(links[2].SentBytes, 8u);
    EXPECT_TRUE(ReadHostLinks((dir.path() / "missing").string()).empty());
}

// The row without a program never goes back while the two kinds of
// counters are read a moment apart (210, 1,624, 210 bytes seen in a
// transfer): it shows the most seen until the readings pass it.
TEST(HostLinksTest, TheTotalWithoutAProgramNeverGoesBack) {
    const std::uint64_t readings[] = {210, 1624, 210, 1500, 2000};
    const std::uint64_t shown[] = {210, 1624, 1624, 1624, 2000};
    TTrafficTotals total{};
    for (std::size_t i = 0; i < std::size(readings); ++i) {
        KeepRising(total, {0, readings[i], 0, i});
        EXPECT_EQ(total.SentBytes, shown[i]) << i;
    }
}

}  // namespace
}  // namespace vx
