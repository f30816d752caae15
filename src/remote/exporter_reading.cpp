/*
 * Turns a parsed Prometheus page into per-device network readings. ReadExporterPage walks the
 * samples once and gathers each labelled device into a partial record found by name. Afterwards it
 * keeps only the devices that got both byte counters and no invalid one. CounterValue screens
 * float counters and speeds into byte counts. Devices beyond the limit, or with overlong names,
 * are counted as left out.
 */
#include "remote/exporter_reading.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace vx {
namespace {
constexpr std::string_view kReceived = "node_network_receive_bytes_total";
constexpr std::string_view kSent = "node_network_transmit_bytes_total";
constexpr std::string_view kUp = "node_network_up";
constexpr std::string_view kSpeed = "node_network_speed_bytes";

struct TPartial {
    TRemoteInterface Interface;
    // Both Has flags are set by the first sample of a counter even when its value proves invalid.
    // A later copy then counts as a duplicate instead of replacing it.
    bool HasReceived = false, HasSent = false, Invalid = false;
};
}  // namespace

const std::vector<std::string_view>& ExporterMetricNames() {
    static const std::vector<std::string_view> names{kReceived, kSent, kUp, kSpeed};
    return names;
}

std::optional<std::uint64_t> CounterValue(double value) {
    // Past 2^53 a float no longer names every byte count: no counter a host
    // really reaches (8 PiB), so it is taken for no counter at all.
    if (!std::isfinite(value) || value < 0 || value > 9007199254740992.0) return std::nullopt;
    return static_cast<std::uint64_t>(value);  // a fraction (never written for bytes) is dropped
}

TExporterReading ReadExporterPage(const TPromPage& page, std::size_t maxInterfaces) {
    TExporterReading reading;
    reading.BadLines = page.BadLines;
    reading.Truncated = page.Truncated;
    std::vector<TPartial> partials;
    std::unordered_map<std::string, std::size_t> byDevice;
    std::unordered_set<std::string> leftOut;
    for (const TPromSample& sample : page.Samples) {
        const auto device = sample.Label("device");
        if (!device) continue;
        auto found = byDevice.find(std::string(*device));
        if (found == byDevice.end()) {
            if (partials.size() >= maxInterfaces || device->size() > kMaxDeviceName) {
                // Each left-out name is counted once. The set stops growing at 4096 names, and
                // names past that are skipped without being counted.
                if (!leftOut.contains(std::string(*device)) && leftOut.size() < 4096) {
                    leftOut.emplace(*device);
                    ++reading.LeftOut;
                }
                // Only the interface limit raises Truncated, not a long name. With maxInterfaces
                // 256, the 257th new device sets it.
                reading.Truncated = reading.Truncated || partials.size() >= maxInterfaces;
                continue;
            }
            found = byDevice.emplace(std::string(*device), partials.size()).first;
            partials.emplace_back().Interface.Device = std::string(*device);
        }
        TPartial& p = partials[found->second];
        if (sample.Name == kReceived || sample.Name == kSent) {
            bool& has = sample.Name == kReceived ? p.HasReceived : p.HasSent;
            if (has) {
                ++reading.DuplicateSeries;
                continue;
            }
            has = true;
            const auto bytes = CounterValue(sample.Value);
            if (!bytes) {
                ++reading.InvalidSeries;
                p.Invalid = true;
                continue;
            }
            (sample.Name == kReceived ? p.Interface.Received : p.Interface.Sent) = *bytes;
        } else if (sample.Name == kUp) {
            if (!p.Interface.Up && std::isfinite(sample.Value)) p.Interface.Up = sample.Value != 0;
        } else if (sample.Name == kSpeed) {
            const auto bytes = CounterValue(sample.Value);
            // Speed arrives in bytes per second and is kept in bits per second. The bound keeps
            // the times-8 from overflowing: 125000000 becomes 1000000000. Only the first usable
            // speed is kept.
            if (!p.Interface.SpeedBitsPerSecond && bytes && *bytes <= UINT64_MAX / 8)
                p.Interface.SpeedBitsPerSecond = *bytes * 8;
        }
    }
    // Partials were made in order of first appearance, so the kept interfaces follow the page's
    // order. A device lacking either counter is dropped here without adding to LeftOut.
    for (TPartial& p : partials)
        if (p.HasReceived && p.HasSent && !p.Invalid) reading.Interfaces.push_back(std::move(p.Interface));
    return reading;
}

}  // namespace vx
