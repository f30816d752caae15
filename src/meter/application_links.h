#pragma once

// The per-application counter's rows as links of the traffic meter, so that
// an application's traffic is counted by the one rule an interface's is:
// each row (an application, one of the user's services or sessions, the
// system's services, other users, the rest) is a link, numbered when first
// seen and keeping its number for the run. The answers are taken in by
// whoever asks the counter service (never on the meter's reading), dated
// by the tick they came at as a polled host's readings are; a row the
// latest answer leaves out (an application that ended) cannot be read.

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
    // The counter's answer, as it came at `tick` (the meter's clock).
    void Take(const TAppNetAnswer& answer, std::uint32_t tick);
    // No answer now (the service went away): no row can be read.
    void Clear();
    // The link number of a row's kind and id.
    std::uint32_t IndexOf(TRowKind kind, const std::string& id);

    std::error_code Links(std::vector<TLink>& out) override;
    std::error_code Counters(std::vector<TLinkCounters>& out) override;
    std::error_code CountersOf(std::uint32_t index, TLinkCounters& out) override;

private:
    std::map<std::pair<TRowKind, std::string>, std::uint32_t> FIndexes;
    std::vector<TLinkCounters> FLatest;  // the latest answer's rows, by link number
    std::vector<std::string> FNames;     // each latest row's id, as FLatest
};

}  // namespace vx
