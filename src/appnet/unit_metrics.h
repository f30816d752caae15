#pragma once

// The machine's traffic per systemd unit for Prometheus, in its text
// exposition format: each system service by its unit, each user as their
// whole slice (no user's applications leave the machine), the rest of the
// system, what no socket accounts for and what the counter had no room
// for. At most kMaxUnits units are named, the largest; the rest are one
// series, so that a machine that makes units in a loop cannot flood the
// server that scrapes it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "appnet/traffic_rows.h"

namespace vx {

struct TSystemWideTraffic {
    std::map<std::string, TTrafficTotals> Units;  // "nginx.service", "user-1000.slice"
    TTrafficTotals System;                        // the root and what is in no unit
    std::optional<TTrafficTotals> Unattributed;
    std::optional<TTrafficTotals> Unstored;
};

inline constexpr std::size_t kMaxUnits = 200;
inline constexpr const char* kOtherUnits = "other-units";

// started: when the counter began (Unix seconds): every counter restarts then.
std::string FormatUnitMetrics(const TSystemWideTraffic& traffic, std::int64_t started);

}  // namespace vx
