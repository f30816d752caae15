#pragma once

// Where the history's per-application readings come from: the counter
// service's answer, each row keyed by its kind and id and named for people
// (an application by its desktop entry's Name=, the rest by their unit).

#include <chrono>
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
};
// Nothing when the counter did not answer (not installed, not running).
using TAppUsageSource = std::function<std::optional<TAppUsageAnswer>()>;

// "<kind word>:<id>", and back (nothing for a key of no known kind).
std::string AppUsageKey(TRowKind kind, const std::string& id);
std::optional<std::pair<TRowKind, std::string>> AppUsageKeyParts(std::string_view key);

// nameOf: an application id's name for people ("" when it has none).
std::vector<TAppUsageReading> AppUsageReadingsOf(const TAppNetAnswer& answer,
                                                 const std::function<std::string(const std::string&)>& nameOf);

// The service at `socketPath`, asked with a short wait (the recorder runs
// on the GUI thread); desktop entries are looked up once per application.
// A service that is there but does not answer (it cannot count on this
// system, and each start it is asked for fails in the system's log) is
// asked again only after `retryAfter`; one not installed, every time.
TAppUsageSource CounterServiceSource(std::string socketPath = kAppNetSocket, int timeoutMs = 250,
                                     std::chrono::seconds retryAfter = std::chrono::minutes(30));

}  // namespace vx
