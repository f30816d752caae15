#pragma once

// The kernel side of per-application traffic: two eBPF cgroup_skb programs
// (ingress and egress) attached to the cgroup v2 root through bpf_link,
// counting bytes and packets per socket cgroup and direction. The links are
// neither pinned nor attached the legacy way: when the process ends, by
// any means, the programs go with it and nothing keeps counting.
//
// A byte is an IP-layer byte: the packet's length from its IP header on, as
// both hooks see it (no link-layer header; an Ethernet interface's counters
// add 14 bytes a frame). A GSO packet is counted once, whole. Forwarded and
// bridged packets have no socket and are not seen. Counts go to the
// socket's own cgroup (the leaf it was created in), never to its parents.
// Packets of the counter's own network namespace (the host's) are counted
// by interface too, where the kernel lets the program tell a packet's
// namespace (bpf_get_netns_cookie in cgroup_skb programs).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct TCgroupTraffic {
    std::uint64_t Cgroup = 0;  // the cgroup v2 id: its directory's inode
    std::uint64_t ReceivedBytes = 0, ReceivedPackets = 0;
    std::uint64_t SentBytes = 0, SentPackets = 0;
};

// The socket traffic through one interface of the host's namespace.
struct TSocketLinkTraffic {
    std::uint32_t Index = 0;  // the interface index
    std::uint64_t ReceivedBytes = 0, ReceivedPackets = 0;
    std::uint64_t SentBytes = 0, SentPackets = 0;
};

// What one limit's buckets dropped since it was set.
struct TLimitDrops {
    std::uint64_t ReceivedPackets = 0, ReceivedBytes = 0;
    std::uint64_t SentPackets = 0, SentBytes = 0;
};

// How much of the kernel's memory the counter takes, and one user's share.
struct TCounterLimits {
    std::uint32_t MaxEntries = 16384;  // a cgroup takes one a direction
    std::uint32_t MaxPerUser = 2048;   // entries below one /user.slice/user-N.slice
};

class TCgroupTrafficCounter {
public:
    TCgroupTrafficCounter();
    ~TCgroupTrafficCounter();
    TCgroupTrafficCounter(const TCgroupTrafficCounter&) = delete;
    TCgroupTrafficCounter& operator=(const TCgroupTrafficCounter&) = delete;

    // Loads the programs and attaches them to the cgroup v2 hierarchy at
    // `root` (a directory). "" when counting, else why not (no BPF, no
    // permission, not a cgroup v2 directory). A user's cgroups past their
    // share are counted on their user slice itself (one entry).
    std::string Attach(const std::string& root, TCounterLimits limits = {});
    bool Attached() const;
    // Every cgroup's totals since it was first seen, the CPUs' shares added.
    // Also sets right what each user's share holds.
    std::vector<TCgroupTraffic> Read() const;
    // Forgets a cgroup's entries (one that went away, once its totals were
    // taken): the map has room for a bounded number of cgroups.
    void Forget(std::uint64_t cgroup);
    // What found no room in a full map since Attach (Cgroup 0).
    TCgroupTraffic ReadUnstored() const;
    // The share of the map in use at the last Read, 0..1.
    double Fill() const;
    // The socket traffic per interface of this namespace since Attach;
    // nothing where this kernel cannot count it.
    std::optional<std::vector<TSocketLinkTraffic>> ReadLinks() const;

    // Limits, by slot (0..kLimitSlots-1): the bytes a second each direction
    // may pass (0: not limited that way). A new rate starts with an empty
    // bucket (no burst past it); `keepDrops` keeps what the slot dropped so far.
    static constexpr std::uint32_t kLimitSlots = 1024;
    bool SetLimit(std::uint32_t slot, std::uint64_t receivedRate, std::uint64_t sentRate, bool keepDrops);
    // The packets of sockets in `cgroup` go through the slot's buckets
    // (false: no room, or no such slot); Unlimit takes it out again.
    bool Limit(std::uint64_t cgroup, std::uint32_t slot);
    void Unlimit(std::uint64_t cgroup);
    TLimitDrops ReadDrops(std::uint32_t slot) const;

private:
    struct TState;
    std::unique_ptr<TState> F;
};

}  // namespace vx
