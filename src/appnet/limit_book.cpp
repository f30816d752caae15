/*
 * Keeps the limits in force: a map from row key to its kernel slot, rates and the cgroups put
 * under that slot, plus a used flag for each of the kLimitSlots slots. Take creates, changes or
 * removes one row's limit. Apply, given the live rows, keeps each limit's cgroups equal to its
 * row's and drops limits whose row ended. drop undoes all a limit holds in the counter.
 */
#include "appnet/limit_book.h"

#include <algorithm>

namespace vx {

TLimitBook::TLimitBook(TCgroupTrafficCounter& counter)
    : FCounter(counter), FSlotUsed(TCgroupTrafficCounter::kLimitSlots, false) {}

TLimitBook::~TLimitBook() {
    while (!FHeld.empty()) drop(FHeld.begin());
}

// User kinds are keyed by the asker's uid, so one id names a different row for each user; system
// services carry no uid in the key and only root reaches them.
std::optional<TRowKey> TLimitBook::keyOf(uid_t asker, TRowKind kind, const std::string& id, TLimitRefusal* why) {
    switch (kind) {
        case TRowKind::Application:
        case TRowKind::UserService:
        case TRowKind::Session: return TRowKey{asker, kind, id};
        case TRowKind::SystemService:
            if (asker == 0) return TRowKey{std::nullopt, kind, id};
            if (why) *why = TLimitRefusal::NotYours;
            return std::nullopt;
        default:
            if (why) *why = TLimitRefusal::Kind;
            return std::nullopt;
    }
}

void TLimitBook::drop(std::map<TRowKey, THeld>::iterator held) {
    for (const std::uint64_t cgroup : held->second.Cgroups) FCounter.Unlimit(cgroup);
    // Zero rates lift the limit and keepDrops false clears the slot's drop counts, so the next
    // holder of the slot starts from zero.
    FCounter.SetLimit(held->second.Slot, 0, 0, false);
    FSlotUsed[held->second.Slot] = false;
    // The iterator is invalid after this; callers step past it first.
    FHeld.erase(held);
}

bool TLimitBook::limitCgroups(THeld& held, const std::vector<std::uint64_t>& cgroups) {
    bool all = true;
    for (const std::uint64_t cgroup : cgroups) {
        if (held.Cgroups.contains(cgroup)) continue;
        // A cgroup the counter refused is not recorded, so the next Apply tries it again.
        if (FCounter.Limit(cgroup, held.Slot))
            held.Cgroups.insert(cgroup);
        else
            all = false;
    }
    return all;
}

std::optional<TLimitRefusal> TLimitBook::Take(uid_t asker, const TLimitRequest& request, const TLiveRows& live) {
    TLimitRefusal why = TLimitRefusal::Malformed;
    const std::optional<TRowKey> key = keyOf(asker, request.Kind, request.Id, &why);
    if (!key) return why;
    const auto held = FHeld.find(*key);
    if (request.Remove) {
        if (held == FHeld.end()) return TLimitRefusal::NoLimit;
        drop(held);
        return std::nullopt;
    }
    const auto running = live.find(*key);
    if (running == live.end() || running->second.empty()) return TLimitRefusal::NotRunning;
    // A change keeps the slot, its cgroups and its drop counts; cgroups new to the row wait for
    // Apply.
    if (held != FHeld.end()) {
        held->second.ReceivedRate = request.ReceivedRate;
        held->second.SentRate = request.SentRate;
        FCounter.SetLimit(held->second.Slot, request.ReceivedRate, request.SentRate, true);
        return std::nullopt;
    }
    const auto mine = std::count_if(FHeld.begin(), FHeld.end(), [asker](const auto& h) { return h.second.By == asker; });
    // Root's system-service limits are held with By 0 like its own rows, so both count toward the
    // same kMaxPerUser.
    if (static_cast<std::size_t>(mine) >= kMaxPerUser) return TLimitRefusal::TooMany;
    const auto free = std::find(FSlotUsed.begin(), FSlotUsed.end(), false);
    if (free == FSlotUsed.end()) return TLimitRefusal::Full;
    const auto slot = static_cast<std::uint32_t>(free - FSlotUsed.begin());
    // The slot is marked used only after SetLimit accepts it, so a failure leaves it free.
    if (!FCounter.SetLimit(slot, request.ReceivedRate, request.SentRate, false)) return TLimitRefusal::Full;
    *free = true;
    const auto made = FHeld.emplace(*key, THeld{asker, slot, request.ReceivedRate, request.SentRate, {}}).first;
    // A limit that reaches none of the row's cgroups holds nothing: the
    // kernel's table of limited cgroups is full.
    if (!limitCgroups(made->second, running->second) && made->second.Cgroups.empty()) {
        drop(made);
        return TLimitRefusal::Full;
    }
    return std::nullopt;
}

void TLimitBook::Apply(const TLiveRows& live) {
    for (auto held = FHeld.begin(); held != FHeld.end();) {
        const auto running = live.find(held->first);
        if (running == live.end() || running->second.empty()) {
            // held moves on before drop erases the entry it pointed at.
            const auto gone = held++;
            drop(gone);
            continue;
        }
        const std::set<std::uint64_t> now(running->second.begin(), running->second.end());
        for (auto cgroup = held->second.Cgroups.begin(); cgroup != held->second.Cgroups.end();) {
            if (now.contains(*cgroup)) {
                ++cgroup;
                continue;
            }
            FCounter.Unlimit(*cgroup);
            cgroup = held->second.Cgroups.erase(cgroup);
        }
        // Limits the row's new cgroups; any refused is left for the next Apply.
        limitCgroups(held->second, running->second);
        ++held;
    }
}

std::optional<TRowLimit> TLimitBook::Of(uid_t asker, TRowKind kind, const std::string& id) const {
    const std::optional<TRowKey> key = keyOf(asker, kind, id, nullptr);
    if (!key) return std::nullopt;
    const auto held = FHeld.find(*key);
    if (held == FHeld.end()) return std::nullopt;
    // Only the dropped packet counts are passed on, not the dropped bytes.
    const TLimitDrops drops = FCounter.ReadDrops(held->second.Slot);
    return TRowLimit{held->second.ReceivedRate, held->second.SentRate, drops.ReceivedPackets, drops.SentPackets};
}

}  // namespace vx
