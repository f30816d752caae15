// The exposition of the machine's traffic per unit: named units up to the
// bound, the rest as one series whose sums are kept, label values
// escaped, and text that promtool (Debian's prometheus) finds clean.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <numeric>
#include <regex>
#include <sstream>

#include "appnet/unit_metrics.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

std::uint64_t sumOf(const std::string& text, const std::string& family) {
    std::istringstream lines(text);
    std::uint64_t sum = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(family + "{")) sum += std::stoull(line.substr(line.rfind(' ') + 1));
    return sum;
}

int seriesOf(const std::string& text, const std::string& family) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.starts_with(family + "{");
    return count;
}

TEST(UnitMetricsTest, TheLargestUnitsAreNamedAndTheRestKeptAsOne) {
    struct {
        int Units;
        int Series;  // per family
    } const cases[] = {{3, 3}, {200, 200}, {201, 200}, {1000, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Units);
        TSystemWideTraffic traffic;
        std::uint64_t received = 0;
        for (int i = 0; i < c.Units; ++i) {
            const std::uint64_t bytes = 1000 + static_cast<std::uint64_t>(i);
            traffic.Units["unit-" + std::to_string(i) + ".service"] = {bytes, 2 * bytes, 1, 1};
            received += bytes;
        }
        const std::string text = FormatUnitMetrics(traffic, 1765000000);
        EXPECT_EQ(seriesOf(text, "vantrix_unit_received_bytes_total"), c.Series);
        EXPECT_EQ(sumOf(text, "vantrix_unit_received_bytes_total"), received);  // nothing lost in the rest
        EXPECT_EQ(sumOf(text, "vantrix_unit_sent_bytes_total"), 2 * received);
        EXPECT_EQ(text.find("unit=\"other-units\"") != std::string::npos, c.Units > 200);
        if (c.Units > 200) {  // the largest is named
            EXPECT_NE(text.find("unit=\"unit-" + std::to_string(c.Units - 1) + ".service\""), std::string::npos);
        }
    }
}

TEST(UnitMetricsTest, TheTextIsCleanForPromtool) {
    TSystemWideTraffic traffic;
    traffic.Units["nginx.service"] = {10, 20, 1, 1};
    traffic.Units["user-1000.slice"] = {30, 40, 1, 1};
    traffic.Units["odd\\\"name\n.service"] = {1, 1, 1, 1};  // no unit is named so; escaped if one were
    traffic.System = {5, 6, 1, 1};
    traffic.Unattributed = TTrafficTotals{7, 8, 1, 1};
    const std::string text = FormatUnitMetrics(traffic, 1765000000);
    EXPECT_NE(text.find("vantrix_unit_received_bytes_total{unit=\"nginx.service\"} 10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("{unit=\"odd\\\\\\\"name\\n.service\"}"), std::string::npos) << text;
    EXPECT_NE(text.find("vantrix_unattributed_sent_bytes_total 8\n"), std::string::npos);
    EXPECT_EQ(text.find("vantrix_unstored"), std::string::npos);  // only when there is any
    if (::access("/usr/bin/promtool", X_OK) != 0) GTEST_SKIP() << "promtool (Debian's prometheus) is not installed";
    test::TTempDir dir;
    std::ofstream(dir.file("metrics.txt")) << text;
    const std::string command = "/usr/bin/promtool check metrics < " + dir.file("metrics.txt") + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_TRUE(out);
    std::string said;
    char buffer[1024];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) said.append(buffer, n);
    EXPECT_EQ(::pclose(out), 0) << said;
    EXPECT_EQ(said, "") << said;  // no lint either
}

}  // namespace
}  // namespace vx
