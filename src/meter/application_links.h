#pragma once

// The per-application counter's rows as links of the traffic meter, so that
// an application's traffic is counted by the one rule an interface's is:
// each row (an application, one of the user's services or sessions, the
// system's services, other users, the rest) is a link, numbered when first
// seen and keeping its number while one counter instance counts. The
// answers are taken in by whoever asks the counter service (never on the
// meter's reading), dated by the tick they were asked at, as a polled
// host's readings are. A row cannot be read while it is not running: the
// latest answer leaves it out, or it is one of the asker's own and has no
// live cgroup (the counter keeps an ended application's totals). A new
// counter instance counts from its own start: its rows are new links, so
// that every reader takes a new baseline instead of a step across the
// restart.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appnet/appnet_protocol.h"
#include "netconfig/link_source.h"

namespace vx {

class TApplicationLinks : public TCountersOnlySource {
public:
    // The counter's answer, as asked at `tick` (the meter's clock).
    void Take(const TAppNetAnswer& answer, std::uint32_t tick);
    // No answer at `tick` (the service went away): no row can be read.
    void Clear(std::uint32_t tick);
    // The link number of a row's kind and id (for the current instance).
    std::uint32_t IndexOf(TRowKind kind, const std::string& id);
    // The latest answer's instance ("" while there is none).
    const std::string& Instance() const { return FInstance; }

    std::error_code Links(std::vector<TLink>& out) override;
    std::error_code Counters(std::vector<TLinkCounters>& out) override;
    std::error_code CountersOf(std::uint32_t index, TLinkCounters& out) override;

private:
    std::map<std::pair<TRowKind, std::string>, std::uint32_t> FIndexes;
    std::uint32_t FNextIndex = 1;  // numbered from 1: link 0 is no link to the meter's readers
    std::string FInstance;
    std::uint32_t FTick = 0;  // when the latest answer (or failure) was asked
    std::vector<TLinkCounters> FLatest;  // the latest answer's running rows
    std::vector<std::string> FNames;     // each running row's id, as FLatest
};

// Whether a row of the counter's answer is running now: the asker's own
// rows while they have a live cgroup, the totals always.
bool RowIsRunning(const TTrafficRow& row);

}  // namespace vx
