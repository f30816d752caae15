#pragma once

// The limits the counter service holds: each on one row of one user (their
// own application, service or session) or, set by root, on a system
// service, enforced on every live cgroup of that row by a bucket slot of
// the kernel program. Who asks decides which row a name means, so a user
// can neither reach nor see another user's rows. A limit lasts while its
// row has a live cgroup: when the application ends it is dropped, and the
// client that keeps it sets it again when the application starts. Nothing
// is kept on disk.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "appnet/appnet_protocol.h"
#include "appnet/cgroup_counter.h"
#include "appnet/traffic_book.h"

namespace vx {

class TLimitBook {
public:
    static constexpr std::size_t kMaxPerUser = 64;
    using TLiveRows = std::map<TRowKey, std::vector<std::uint64_t>>;

    explicit TLimitBook(TCgroupTrafficCounter& counter);
    ~TLimitBook();  // lifts every limit it set
    TLimitBook(const TLimitBook&) = delete;
    TLimitBook& operator=(const TLimitBook&) = delete;

    // Sets or changes (Remove: takes away) the asker's limit; nothing when
    // done, else why not. `live`: the book's rows now.
    std::optional<TLimitRefusal> Take(uid_t asker, const TLimitRequest& request, const TLiveRows& live);
    // Brings the kernel's limited cgroups in line with the rows' live ones
    // (a row's new cgroup is limited, one that went is let go); drops the
    // limits whose row has none left.
    void Apply(const TLiveRows& live);
    // The asker's limit on their row, with what it dropped.
    std::optional<TRowLimit> Of(uid_t asker, TRowKind kind, const std::string& id) const;
    bool Empty() const { return FHeld.empty(); }

private:
    struct THeld {
        uid_t By = 0;
        std::uint32_t Slot = 0;
        std::uint64_t ReceivedRate = 0, SentRate = 0;
        std::set<std::uint64_t> Cgroups;  // limited in the kernel
    };
    // The row `asker` means by kind and id, else why they may not limit it.
    static std::optional<TRowKey> keyOf(uid_t asker, TRowKind kind, const std::string& id, TLimitRefusal* why);
    void drop(std::map<TRowKey, THeld>::iterator held);
    bool limitCgroups(THeld& held, const std::vector<std::uint64_t>& cgroups);

    TCgroupTrafficCounter& FCounter;
    std::map<TRowKey, THeld> FHeld;
    std::vector<bool> FSlotUsed;
};

}  // namespace vx
