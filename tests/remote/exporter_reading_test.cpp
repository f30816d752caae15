/*
 * Tests how exporter metric text becomes interface readings. The text is parsed with ParsePromText
 * against the exporter's metric names, and ReadExporterPage then builds interfaces up to a count
 * limit. An interface needs both the receive and transmit byte counters under a "device" label.
 * The reading counts invalid and duplicate series and the interfaces left out. CounterValue, which
 * turns a float sample into an integer counter, is tested on its own.
 */
#include <gtest/gtest.h>

#include "remote/exporter_reading.h"

namespace vx {
namespace {

// Runs both stages; the default limit of 4096 interfaces is well above any page here.
TExporterReading read(std::string_view text, std::size_t maxInterfaces = 4096) {
    return ReadExporterPage(ParsePromText(text, ExporterMetricNames()), maxInterfaces);
}

// node_exporter's own page (abridged): both counters, state and speed.
TEST(ExporterReadingTest, InterfacesOfANodeExporterPage) {
    // Series outside the interface metrics, such as packets and cpu lines, are ignored.
    const auto r = read(
        "# HELP node_network_receive_bytes_total Network device statistic receive_bytes.\n"
        "# TYPE node_network_receive_bytes_total counter\n"
        "node_network_receive_bytes_total{device=\"eth0\"} 4.5095179e+08\n"
        "node_network_receive_bytes_total{device=\"lo\"} 1234\n"
        "node_network_receive_packets_total{device=\"eth0\"} 99\n"
        "node_network_transmit_bytes_total{device=\"eth0\"} 1.2e+07\n"
        "node_network_transmit_bytes_total{device=\"lo\"} 1234\n"
        "node_network_up{device=\"eth0\"} 1\n"
        "node_network_up{device=\"lo\"} 0\n"
        "node_network_speed_bytes{device=\"eth0\"} 1.25e+08\n"
        "node_cpu_seconds_total{cpu=\"0\",mode=\"idle\"} 5\n");
    ASSERT_EQ(r.Interfaces.size(), 2u);
    const TRemoteInterface& eth = r.Interfaces[0];
    EXPECT_EQ(eth.Device, "eth0");
    EXPECT_EQ(eth.Received, 450951790u);
    EXPECT_EQ(eth.Sent, 12000000u);
    EXPECT_EQ(eth.Up, true);
    // Speed arrives in bytes a second and is kept in bits: 1.25e8 × 8 = 1e9.
    EXPECT_EQ(eth.SpeedBitsPerSecond, 1000000000u);
    EXPECT_EQ(r.Interfaces[1].Device, "lo");
    EXPECT_EQ(r.Interfaces[1].Up, false);
    // lo has no speed series, so its speed stays unset while the interface is still listed.
    EXPECT_FALSE(r.Interfaces[1].SpeedBitsPerSecond);
    EXPECT_EQ(r.InvalidSeries + r.DuplicateSeries + r.BadLines, 0u);
}

// What each hostile or odd series does to the reading.
TEST(ExporterReadingTest, OddSeries) {
    // Each page lists the expected interface, invalid-series and duplicate-series counts. One
    // invalid counter drops the whole device even when its other counter is valid.
    const struct {
        const char* what;
        const char* page;
        std::size_t interfaces, invalid, duplicates;
    } cases[] = {
        {"negative counter", "node_network_receive_bytes_total{device=\"a\"} -5\n"
                             "node_network_transmit_bytes_total{device=\"a\"} 5\n", 0, 1, 0},
        {"NaN counter", "node_network_receive_bytes_total{device=\"a\"} NaN\n"
                        "node_network_transmit_bytes_total{device=\"a\"} 5\n", 0, 1, 0},
        {"infinite counter", "node_network_receive_bytes_total{device=\"a\"} +Inf\n"
                             "node_network_transmit_bytes_total{device=\"a\"} 5\n", 0, 1, 0},
        {"beyond 2^64", "node_network_receive_bytes_total{device=\"a\"} 1.9e19\n"
                        "node_network_transmit_bytes_total{device=\"a\"} 5\n", 0, 1, 0},
        {"duplicate series: the first counts", "node_network_receive_bytes_total{device=\"a\"} 7\n"
                                               "node_network_receive_bytes_total{device=\"a\"} 1\n"
                                               "node_network_transmit_bytes_total{device=\"a\"} 5\n", 1, 0, 1},
        {"one counter only", "node_network_receive_bytes_total{device=\"a\"} 7\n", 0, 0, 0},
        {"no device label", "node_network_receive_bytes_total{interface=\"a\"} 7\n"
                            "node_network_transmit_bytes_total{interface=\"a\"} 7\n", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto r = read(c.page);
        EXPECT_EQ(r.Interfaces.size(), c.interfaces) << c.what;
        EXPECT_EQ(r.InvalidSeries, c.invalid) << c.what;
        EXPECT_EQ(r.DuplicateSeries, c.duplicates) << c.what;
    }
    // Of two samples for the same series, the first (7) is kept, not the later one (1).
    EXPECT_EQ(read("node_network_receive_bytes_total{device=\"a\"} 7\n"
                   "node_network_receive_bytes_total{device=\"a\"} 1\n"
                   "node_network_transmit_bytes_total{device=\"a\"} 5\n")
                  .Interfaces[0]
                  .Received,
              7u);
}

// Floats are exact up to 2^53; above, the integer the float names is kept.
TEST(ExporterReadingTest, LargeCountersKeepTheFloatsInteger) {
    // Values up to 2^53 convert exactly; larger values, negatives and 2^64 yield no counter, and
    // fractions are truncated (12.75 gives 12).
    EXPECT_EQ(CounterValue(9007199254740992.0), 9007199254740992u);  // 2^53
    EXPECT_FALSE(CounterValue(9007199254740994.0));  // past it: no counter
    EXPECT_FALSE(CounterValue(9.3e18));
    EXPECT_FALSE(CounterValue(18446744073709551616.0));  // 2^64
    EXPECT_EQ(CounterValue(12.75), 12u);
    EXPECT_FALSE(CounterValue(-0.5));
}

TEST(ExporterReadingTest, KeepsAtMostTheLimitOfInterfaces) {
    std::string page;
    for (int i = 0; i < 50; ++i) {
        page += "node_network_receive_bytes_total{device=\"v" + std::to_string(i) + "\"} 1\n";
        page += "node_network_transmit_bytes_total{device=\"v" + std::to_string(i) + "\"} 2\n";
    }
    // And names longer than any interface's are left out.
    page += "node_network_receive_bytes_total{device=\"" + std::string(kMaxDeviceName + 1, 'l') + "\"} 1\n";
    // The limit of 10 keeps v0 through v9 in page order and marks the reading truncated. LeftOut
    // counts the 40 devices past the limit plus the over-long name, giving 41.
    const auto r = read(page, 10);
    EXPECT_EQ(r.Interfaces.size(), 10u);
    EXPECT_TRUE(r.Truncated);
    EXPECT_EQ(r.Interfaces.back().Device, "v9");
    EXPECT_EQ(r.LeftOut, 41u);
    std::string longName = "node_network_receive_bytes_total{device=\"" + std::string(kMaxDeviceName + 1, 'l') + "\"} 1\n" +
                           "node_network_transmit_bytes_total{device=\"" + std::string(kMaxDeviceName + 1, 'l') + "\"} 1\n";
    const auto one = read(longName + "node_network_receive_bytes_total{device=\"eth0\"} 1\n"
                                     "node_network_transmit_bytes_total{device=\"eth0\"} 2\n");
    ASSERT_EQ(one.Interfaces.size(), 1u);
    EXPECT_EQ(one.Interfaces[0].Device, "eth0");
    // An over-long name counts in LeftOut but does not set Truncated, since the limit was not
    // reached.
    EXPECT_EQ(one.LeftOut, 1u);
    EXPECT_FALSE(one.Truncated);
}

}  // namespace
}  // namespace vx
