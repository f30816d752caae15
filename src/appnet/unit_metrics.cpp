/*
 * Renders TSystemWideTraffic in the text exposition format. Each metric family gets a HELP and a
 * TYPE header. Per-unit families come first, one sample per unit with an escaped unit label. Then
 * come single samples for the system totals, the unattributed and unstored totals when present,
 * and the start time as a gauge. Past kMaxUnits, only the largest units keep their names, and the
 * rest are summed under kOtherUnits.
 */
#include "appnet/unit_metrics.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace vx {
namespace {

// A label value as the exposition format escapes it.
std::string labelValue(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Only backslash, double quote and newline are escaped; every other byte passes through
        // unchanged.
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

void family(std::ostringstream& out, const char* name, const char* help, const char* type = "counter") {
    // The type defaults to counter; only the start time passes gauge.
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

}  // namespace

std::string FormatUnitMetrics(const TSystemWideTraffic& traffic, std::int64_t started) {
    // The largest units by name, the rest as one.
    std::vector<std::pair<std::string, TTrafficTotals>> units(traffic.Units.begin(), traffic.Units.end());
    // With 250 units, for example, the 199 largest by received plus sent bytes keep their names
    // and the other 51 become one kOtherUnits series, so each per-unit family has 200 lines.
    if (units.size() > kMaxUnits) {
        // nth_element only partitions: the first kMaxUnits - 1 are the largest, in no set order.
        std::nth_element(units.begin(), units.begin() + kMaxUnits - 1, units.end(), [](const auto& a, const auto& b) {
            return a.second.ReceivedBytes + a.second.SentBytes > b.second.ReceivedBytes + b.second.SentBytes;
        });
        TTrafficTotals rest;
        for (auto it = units.begin() + kMaxUnits - 1; it != units.end(); ++it) rest += it->second;
        units.resize(kMaxUnits - 1);
        units.emplace_back(kOtherUnits, rest);
    }
    // Sorting by name gives the same line order on every scrape, with kOtherUnits placed among the
    // names.
    std::sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ostringstream out;
    // field picks which total each sample prints.
    const auto perUnit = [&](const char* name, const char* help, auto field) {
        family(out, name, help);
        for (const auto& [unit, totals] : units) out << name << "{unit=\"" << labelValue(unit) << "\"} " << field(totals) << '\n';
    };
    const auto single = [&](const char* name, const char* help, std::uint64_t value) {
        family(out, name, help);
        out << name << ' ' << value << '\n';
    };
    const auto received = [](const TTrafficTotals& t) { return t.ReceivedBytes; };
    const auto sent = [](const TTrafficTotals& t) { return t.SentBytes; };
    perUnit("vantrix_unit_received_bytes_total",
            "Bytes the sockets of a systemd unit received (a user's whole slice for a user), IP layer.", received);
    perUnit("vantrix_unit_sent_bytes_total",
            "Bytes the sockets of a systemd unit sent (a user's whole slice for a user), IP layer.", sent);
    single("vantrix_system_received_bytes_total", "Bytes received by sockets in no unit (the cgroup root).",
           traffic.System.ReceivedBytes);
    single("vantrix_system_sent_bytes_total", "Bytes sent by sockets in no unit (the cgroup root).", traffic.System.SentBytes);
    // Families for absent totals are left out entirely rather than printed as zero.
    if (traffic.Unattributed) {
        single("vantrix_unattributed_received_bytes_total",
               "Bytes the host's interfaces received that no socket did (forwarded, bridged, the kernel's own).",
               traffic.Unattributed->ReceivedBytes);
        single("vantrix_unattributed_sent_bytes_total",
               "Bytes the host's interfaces sent that no socket did (forwarded, bridged, the kernel's own).",
               traffic.Unattributed->SentBytes);
    }
    if (traffic.Unstored) {
        single("vantrix_unstored_received_bytes_total", "Bytes received that the counter's full table could not place.",
               traffic.Unstored->ReceivedBytes);
        single("vantrix_unstored_sent_bytes_total", "Bytes sent that the counter's full table could not place.",
               traffic.Unstored->SentBytes);
    }
    family(out, "vantrix_appnet_start_time_seconds", "When the counter started counting, Unix time.", "gauge");
    // Written as the plain integer of Unix seconds given by the caller.
    out << "vantrix_appnet_start_time_seconds " << started << '\n';
    return out.str();
}

}  // namespace vx
