/*
 * Turns each answer of the per-application counter into link numbers and counter rows that the
 * meter reads like any other source. Take replaces the rows wholesale and Clear empties them.
 * Links, Counters and CountersOf only copy or search what the last of those two left.
 */
#include "meter/application_links.h"

#include <algorithm>
#include <cerrno>

namespace vx {

// Only the asker's own kinds depend on a live cgroup; every other kind counts as running whatever
// it holds.
bool RowIsRunning(const TTrafficRow& row) {
    switch (row.Kind) {
    case TRowKind::Application:
    case TRowKind::UserService:
    case TRowKind::Session:
        return !row.Cgroups.empty();
    default:
        return true;
    }
}

std::uint32_t TApplicationLinks::IndexOf(TRowKind kind, const std::string& id) {
    // try_emplace stores FNextIndex only for a pair not yet seen: a first row gets 1, a second
    // gets 2, and asking again for the first still answers 1.
    const auto [at, added] = FIndexes.try_emplace({kind, id}, FNextIndex);
    if (added) ++FNextIndex;
    return at->second;
}

void TApplicationLinks::Take(const TAppNetAnswer& answer, std::uint32_t tick) {
    // Another counter than the last (not the first): new links, the numbers going on.
    if (!FInstance.empty() && answer.Instance != FInstance) FIndexes.clear();
    FInstance = answer.Instance;
    FTick = tick;
    FLatest.clear();
    FNames.clear();
    for (const TTrafficRow& row : answer.Rows) {
        // Numbered before the running check, so a row that stops and starts again under one
        // instance keeps its link.
        const std::uint32_t index = IndexOf(row.Kind, row.Id);
        if (!RowIsRunning(row)) continue;
        FLatest.push_back({index, row.Totals.ReceivedBytes, row.Totals.SentBytes, tick});
        FNames.push_back(row.Id);
    }
}

// The instance and the link numbers stay, so rows that come back after the gap keep their links.
void TApplicationLinks::Clear(std::uint32_t tick) {
    FTick = tick;
    FLatest.clear();
    FNames.clear();
}

std::error_code TApplicationLinks::Links(std::vector<TLink>& out) {
    out.clear();
    for (std::size_t i = 0; i < FLatest.size(); ++i) {
        TLink link;
        link.Index = FLatest[i].Index;
        link.Name = FNames[i];
        out.push_back(std::move(link));
    }
    return {};
}

std::error_code TApplicationLinks::Counters(std::vector<TLinkCounters>& out) {
    out.assign(FLatest.begin(), FLatest.end());
    return {};
}

std::error_code TApplicationLinks::CountersOf(std::uint32_t index, TLinkCounters& out) {
    const auto it = std::find_if(FLatest.begin(), FLatest.end(), [index](const TLinkCounters& c) { return c.Index == index; });
    if (it == FLatest.end()) {
        // Dated as the answer that left it out: a polled source's row that
        // is away, not a link whose counters are lost.
        out = TLinkCounters{index, 0, 0, FTick};
        return std::make_error_code(std::errc::no_such_device);
    }
    out = *it;
    return {};
}

}  // namespace vx
