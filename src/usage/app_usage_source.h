#pragma once

// Where the history's per-application readings come from: the counter
// service's answer, each row keyed by its kind and id and named for people
// (an application by its desktop entry's Name=, the rest by their unit).

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appnet/appnet_protocol.h"
#include "usage/usage_records.h"

namespace vx {

struct TAppUsageAnswer {
    std::string Instance;
    std::vector<TAppUsageReading> Readings;
    std::time_t ReadAt = 0;  // when the counter was read; 0: now
};
// Nothing when no answer of the counter is at hand (not installed, not
// running, or the question still under way).
using TAppUsageSource = std::function<std::optional<TAppUsageAnswer>()>;

// "<kind word>:<id>", and back (nothing for a key of no known kind).
std::string AppUsageKey(TRowKind kind, const std::string& id);
std::optional<std::pair<TRowKind, std::string>> AppUsageKeyParts(std::string_view key);

// nameOf: an application id's name for people ("" when it has none).
std::vector<TAppUsageReading> AppUsageReadingsOf(const TAppNetAnswer& answer,
                                                 const std::function<std::string(const std::string&)>& nameOf);

// The service at `socketPath`, asked on a thread of its own: each call
// hands over the answer that came since the last call, if any, and asks
// again (the caller never waits; an answer that takes its time is taken
// at the next call, with the time it was read). Desktop entries are looked
// up once per application. A service that accepts and does not answer
// kFailuresBeforePause times in a row (it cannot count on this system, and
// each start fails in the system's log) is asked again only after
// `retryAfter`; one not installed or not running, at the next call.
inline constexpr int kFailuresBeforePause = 3;
// now: the clock readings are dated by (the history's own; the wall clock
// when empty), asked on the asker's thread.
TAppUsageSource CounterServiceSource(std::string socketPath = kAppNetSocket, int timeoutMs = 5000,
                                     std::chrono::seconds retryAfter = std::chrono::minutes(30),
                                     std::function<std::time_t()> now = {});

}  // namespace vx
