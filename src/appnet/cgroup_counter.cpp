/*
 * Loads the packet counting programs, attaches them at a cgroup v2 root, and reads and writes
 * their maps from user space. Attach builds a whole TState before swapping it into F, so a failed
 * attach leaves the counter unattached; every other method checks Attached first and then does
 * nothing or returns empty. Read sums per-CPU counts per cgroup and sets the per-user slice
 * tallies right, and Forget deletes the entries of gone cgroups. ReadLinks and ReadUnstored sum
 * the interface and lost counts. SetLimit fills a slot's two buckets, Limit and Unlimit point a
 * cgroup at a slot, and ReadDrops reads what the buckets dropped.
 */
#include "appnet/cgroup_counter.h"

#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <linux/magic.h>
#include <algorithm>
#include <map>

#include "appnet.skel.h"
#include "appnet_map.h"

namespace vx {

// Owns the loaded skeleton and its two attachments; the links are destroyed before the skeleton
// whose programs they hold.
struct TCgroupTrafficCounter::TState {
    vx_appnet_bpf* Skeleton = nullptr;
    bpf_link* Ingress = nullptr;
    bpf_link* Egress = nullptr;
    // The number of values a per-CPU map lookup fills.
    int Cpus = 1;
    // True only when a host namespace cookie was found, which is also when the program counts
    // links at all.
    bool CountsLinks = false;
    // The counts map's size, at least 2; Fill divides by it.
    std::uint32_t MaxEntries = 0;
    // Fill reflects the map only as of the last Read.
    std::size_t LastEntries = 0;  // at the last Read

    ~TState() {
        if (Egress) bpf_link__destroy(Egress);
        if (Ingress) bpf_link__destroy(Ingress);
        if (Skeleton) vx_appnet_bpf__destroy(Skeleton);
    }
};

namespace {

// libbpf reports through its print callback; the caller gets one sentence.
int quietLibbpf(libbpf_print_level, const char*, va_list) { return 0; }

std::string errnoText(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

#ifndef SO_NETNS_COOKIE
#define SO_NETNS_COOKIE 71
#endif

// This process's network namespace cookie (the one packets of the host
// carry), or 0 when the kernel cannot say it or cannot check it in a
// cgroup_skb program.
std::uint64_t hostNetnsCookie() {
    // Without the helper in cgroup_skb programs, 0 makes the program's link branch dead code.
    if (libbpf_probe_bpf_helper(BPF_PROG_TYPE_CGROUP_SKB, BPF_FUNC_get_netns_cookie, nullptr) != 1) return 0;
    // Any socket reports its namespace's cookie; a throwaway Unix datagram socket is enough.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    std::uint64_t cookie = 0;
    socklen_t size = sizeof cookie;
    if (::getsockopt(fd, SOL_SOCKET, SO_NETNS_COOKIE, &cookie, &size) != 0) cookie = 0;
    ::close(fd);
    return cookie;
}

}  // namespace

TCgroupTrafficCounter::TCgroupTrafficCounter() : F(std::make_unique<TState>()) {}
TCgroupTrafficCounter::~TCgroupTrafficCounter() = default;

bool TCgroupTrafficCounter::Attached() const { return F->Egress != nullptr; }

std::string TCgroupTrafficCounter::Attach(const std::string& root, TCounterLimits limits) {
    // A second call succeeds without doing anything.
    if (Attached()) return {};
    struct statfs fs {};
    if (::statfs(root.c_str(), &fs) != 0) return errnoText(root.c_str(), errno);
    if (fs.f_type != CGROUP2_SUPER_MAGIC) return root + " is not a cgroup v2 hierarchy";
    libbpf_set_print(quietLibbpf);
    const int cpus = libbpf_num_possible_cpus();
    // libbpf_num_possible_cpus returns a negative errno on failure.
    if (cpus <= 0) return errnoText("the number of CPUs", -cpus);
    auto state = std::make_unique<TState>();
    state->Cpus = cpus;
    state->Skeleton = vx_appnet_bpf__open();
    if (!state->Skeleton) return errnoText("opening the counter program", errno);
    // Read-only data is frozen at load, so every constant is set between open and load.
    state->Skeleton->rodata->vx_host_netns = hostNetnsCookie();
    state->CountsLinks = state->Skeleton->rodata->vx_host_netns != 0;
    // The users' slices are where systemd makes them, /user.slice/user-N.slice.
    struct stat users {};
    // A cgroup v2 id is its directory's inode, so user.slice's inode is its id; without it the
    // per-user bound stays off.
    if (::stat((root + "/user.slice").c_str(), &users) == 0 && S_ISDIR(users.st_mode))
        state->Skeleton->rodata->vx_user_slice = users.st_ino;
    state->Skeleton->rodata->vx_max_per_user = limits.MaxPerUser;
    state->MaxEntries = std::max<std::uint32_t>(limits.MaxEntries, 2);
    // Must come before load, when the map is created.
    bpf_map__set_max_entries(state->Skeleton->maps.counts, state->MaxEntries);
    if (const int rc = vx_appnet_bpf__load(state->Skeleton); rc != 0)
        return errnoText("loading the counter program", rc < 0 ? -rc : errno);
    const int directory = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return errnoText(root.c_str(), errno);
    state->Ingress = bpf_program__attach_cgroup(state->Skeleton->progs.vx_appnet_ingress, directory);
    // Each errno is saved right after its attach, before close can change it; egress is tried only
    // if ingress attached.
    const int ingressError = state->Ingress ? 0 : errno;
    if (state->Ingress) state->Egress = bpf_program__attach_cgroup(state->Skeleton->progs.vx_appnet_egress, directory);
    const int egressError = state->Egress ? 0 : errno;
    ::close(directory);
    // On failure, `state` and whatever link it holds are destroyed here, and F is left unattached.
    if (!state->Ingress) return errnoText("attaching to the cgroup root", ingressError);
    if (!state->Egress) return errnoText("attaching to the cgroup root", egressError);
    F = std::move(state);
    return {};
}

namespace {

// Walks a per-CPU map of counts: each key with the CPUs' shares added up.
template <typename Key, typename Count, typename Each>
void forEachSummed(int map, int cpus, Each each) {
    std::vector<Count> perCpu(static_cast<std::size_t>(cpus));
    Key key{}, next{};
    bool first = true;
    // A null key asks for the first key, each later call for the one after `key`.
    while (bpf_map_get_next_key(map, first ? nullptr : &key, &next) == 0) {
        first = false;
        key = next;
        // An entry removed between the two calls is skipped.
        if (bpf_map_lookup_elem(map, &key, perCpu.data()) != 0) continue;  // removed meanwhile
        Count sum{};
        for (const Count& c : perCpu) {
            sum.bytes += c.bytes;
            sum.packets += c.packets;
            // Only the CPU that made the entry wrote its slice; e.g. 0, 0, 7 across three CPUs
            // gives 7, while bytes 100, 0, 40 sum to 140.
            if constexpr (requires { c.slice; })
                if (c.slice != 0) sum.slice = c.slice;  // written by the CPU that made it
        }
        each(key, sum);
    }
}

// Adds a direction's count to a record with Received/Sent fields.
template <typename Record>
void addCount(Record& r, std::uint32_t direction, const vx_appnet_count& c) {
    if (direction == VX_APPNET_IN) {
        r.ReceivedBytes += c.bytes;
        r.ReceivedPackets += c.packets;
    } else {
        r.SentBytes += c.bytes;
        r.SentPackets += c.packets;
    }
}

}  // namespace

std::vector<TCgroupTraffic> TCgroupTrafficCounter::Read() const {
    std::vector<TCgroupTraffic> out;
    if (!Attached()) return out;
    std::map<std::uint64_t, TCgroupTraffic> byCgroup;
    std::map<std::uint64_t, std::uint64_t> held;  // entries per user slice
    std::size_t entries = 0;
    forEachSummed<vx_appnet_key, vx_appnet_cgroup_count>(
        bpf_map__fd(F->Skeleton->maps.counts), F->Cpus, [&](const vx_appnet_key& key, const vx_appnet_cgroup_count& c) {
            TCgroupTraffic& t = byCgroup[key.cgroup];
            t.Cgroup = key.cgroup;
            addCount(t, key.direction, vx_appnet_count{c.bytes, c.packets});
            // The true tally per slice: if a user held 5 entries and Forget removed 2, 3 is
            // written back, and the program lets that user make new entries again.
            if (c.slice != 0) ++held[c.slice];
            ++entries;
        });
    F->LastEntries = entries;
    // Each user's share as it is now: entries forgotten since are free again.
    const int slices = bpf_map__fd(F->Skeleton->maps.slices);
    std::vector<std::uint64_t> stale;
    std::uint64_t key = 0, next = 0;
    for (bool first = true; bpf_map_get_next_key(slices, first ? nullptr : &key, &next) == 0; first = false) {
        key = next;
        // Slices with no entry left are collected and deleted after the walk, so the walk's keys
        // stay in place.
        if (!held.contains(key)) stale.push_back(key);
    }
    for (const std::uint64_t slice : stale) bpf_map_delete_elem(slices, &slice);
    for (const auto& [slice, count] : held) bpf_map_update_elem(slices, &slice, &count, BPF_ANY);
    out.reserve(byCgroup.size());
    // The std::map leaves the rows ordered by cgroup id.
    for (auto& [id, t] : byCgroup) out.push_back(t);
    return out;
}

TCgroupTraffic TCgroupTrafficCounter::ReadUnstored() const {
    TCgroupTraffic lost;
    if (!Attached()) return lost;
    forEachSummed<std::uint32_t, vx_appnet_count>(bpf_map__fd(F->Skeleton->maps.unstored), F->Cpus,
                                                  [&lost](std::uint32_t direction, const vx_appnet_count& c) {
                                                      addCount(lost, direction, c);
                                                  });
    return lost;
}

double TCgroupTrafficCounter::Fill() const {
    // E.g. 12288 entries of 16384 gives 0.75.
    return F->MaxEntries ? static_cast<double>(F->LastEntries) / F->MaxEntries : 0.0;
}

void TCgroupTrafficCounter::Forget(std::uint64_t cgroup) {
    if (!Attached()) return;
    const int map = bpf_map__fd(F->Skeleton->maps.counts);
    // Both directions' keys are deleted; deleting one that was never made just fails.
    for (const std::uint32_t direction : {VX_APPNET_IN, VX_APPNET_OUT}) {
        const vx_appnet_key key{cgroup, direction, 0};
        bpf_map_delete_elem(map, &key);
    }
}

std::optional<std::vector<TSocketLinkTraffic>> TCgroupTrafficCounter::ReadLinks() const {
    // Nothing, rather than an empty list, when interface traffic is not counted, so callers can
    // tell "none" from "cannot tell".
    if (!Attached() || !F->CountsLinks) return std::nullopt;
    std::map<std::uint32_t, TSocketLinkTraffic> byLink;
    forEachSummed<vx_appnet_link_key, vx_appnet_count>(bpf_map__fd(F->Skeleton->maps.links), F->Cpus,
                                      [&byLink](const vx_appnet_link_key& key, const vx_appnet_count& c) {
                                          TSocketLinkTraffic& t = byLink[key.ifindex];
                                          t.Index = key.ifindex;
                                          addCount(t, key.direction, c);
                                      });
    std::vector<TSocketLinkTraffic> out;
    out.reserve(byLink.size());
    for (auto& [index, t] : byLink) out.push_back(t);
    return out;
}

// Slot checks use kLimitSlots, so it must equal the number of bucket pairs the map holds.
static_assert(TCgroupTrafficCounter::kLimitSlots == VX_APPNET_MAX_LIMITS);

namespace {

// The programs' clock (bpf_ktime_get_ns).
std::uint64_t monotonicNs() {
    // CLOCK_MONOTONIC, the clock of bpf_ktime_get_ns, so the stamps set here compare with the
    // program's.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(now.tv_nsec);
}

// The most credit a bucket holds: half a second of its rate. (A packet
// larger than that still passes on any credit, and is paid for after.)
constexpr std::uint64_t kBurstNs = 500'000'000ULL;

}  // namespace

bool TCgroupTrafficCounter::SetLimit(std::uint32_t slot, std::uint64_t receivedRate, std::uint64_t sentRate,
                                     bool keepDrops) {
    if (!Attached() || slot >= kLimitSlots) return false;
    const int map = bpf_map__fd(F->Skeleton->maps.buckets);
    const std::uint64_t now = monotonicNs();
    bool ok = true;
    for (const std::uint32_t direction : {VX_APPNET_IN, VX_APPNET_OUT}) {
        // Slot 3, for instance, uses key 6 for received and 7 for sent.
        const std::uint32_t key = slot * 2 + direction;
        vx_appnet_bucket bucket{};
        // Keeping drops reads the bucket under its lock first; every other field is set anew
        // below.
        if (keepDrops) bpf_map_lookup_elem_flags(map, &key, &bucket, BPF_F_LOCK);
        bucket.rate = direction == VX_APPNET_IN ? receivedRate : sentRate;
        // Rate 0 gives burst 0: that direction passes unlimited.
        bucket.burst_ns = bucket.rate ? kBurstNs : 0;
        bucket.credit_ns = 0;  // from the moment it is set, no burst ahead
        bucket.stamp = now;
        if (!keepDrops) bucket.dropped_bytes = bucket.dropped_packets = 0;
        // Both directions are written even if the first fails; false if either did.
        ok = bpf_map_update_elem(map, &key, &bucket, BPF_F_LOCK) == 0 && ok;
    }
    return ok;
}

bool TCgroupTrafficCounter::Limit(std::uint64_t cgroup, std::uint32_t slot) {
    if (!Attached() || slot >= kLimitSlots) return false;
    // BPF_ANY moves a cgroup already pointed at another slot to this one.
    return bpf_map_update_elem(bpf_map__fd(F->Skeleton->maps.limited), &cgroup, &slot, BPF_ANY) == 0;
}

void TCgroupTrafficCounter::Unlimit(std::uint64_t cgroup) {
    if (Attached()) bpf_map_delete_elem(bpf_map__fd(F->Skeleton->maps.limited), &cgroup);
}

TLimitDrops TCgroupTrafficCounter::ReadDrops(std::uint32_t slot) const {
    TLimitDrops drops;
    if (!Attached() || slot >= kLimitSlots) return drops;
    const int map = bpf_map__fd(F->Skeleton->maps.buckets);
    for (const std::uint32_t direction : {VX_APPNET_IN, VX_APPNET_OUT}) {
        const std::uint32_t key = slot * 2 + direction;
        vx_appnet_bucket bucket{};
        // A direction whose bucket cannot be read is reported as zero drops.
        if (bpf_map_lookup_elem_flags(map, &key, &bucket, BPF_F_LOCK) != 0) continue;
        (direction == VX_APPNET_IN ? drops.ReceivedPackets : drops.SentPackets) = bucket.dropped_packets;
        (direction == VX_APPNET_IN ? drops.ReceivedBytes : drops.SentBytes) = bucket.dropped_bytes;
    }
    return drops;
}

}  // namespace vx
