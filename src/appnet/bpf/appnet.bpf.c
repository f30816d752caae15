// Counts every packet of every socket below the cgroup the programs are
// attached to, by the socket's cgroup and direction: bytes (the packet's
// length from the IP header on, as the hook sees it; a GSO packet once,
// whole) and packets. Packets of the host's own
// network namespace are also counted by interface, so that what passed an
// interface without a socket (forwarded, bridged, the kernel's own) can be
// told apart.
//
// A cgroup may be limited (`limited` names its bucket slot): a packet the
// bucket has no credit for is dropped, and is then not the cgroup's
// traffic (one dropped on its way in did pass the interface, with no
// socket taking it: what no socket accounts for). Dropped on the way out, it
// is reported to the sender as congestion, so TCP slows down at once and
// sends it again without waiting for a timeout; dropped on the way in,
// the peer's TCP sees a loss. Packets of at most VX_SMALL bytes
// (acknowledgements, handshakes) always pass, still charged, so a limit on
// one direction does not stall the other.
//
// The map is shared by every user: one user's subtree may hold at most
// vx_max_per_user entries (past that its new cgroups are counted on the
// user's slice itself), and what finds no room at all is counted as
// unstored, never dropped unsaid.
#include <linux/bpf.h>
#include <bpf/bpf_helpers.h>

#include "appnet_map.h"

struct {
    __uint(type, BPF_MAP_TYPE_PERCPU_HASH);
    __uint(max_entries, VX_APPNET_MAX_CGROUPS);
    __type(key, struct vx_appnet_key);
    __type(value, struct vx_appnet_cgroup_count);
} counts SEC(".maps");

// Entries each user slice holds in `counts`; the reader sets them right
// at every reading.
struct {
    __uint(type, BPF_MAP_TYPE_HASH);
    __uint(max_entries, VX_APPNET_MAX_SLICES);
    __type(key, __u64);
    __type(value, __u64);
} slices SEC(".maps");

// What could not be stored, by direction.
struct {
    __uint(type, BPF_MAP_TYPE_PERCPU_ARRAY);
    __uint(max_entries, 2);
    __type(key, __u32);
    __type(value, struct vx_appnet_count);
} unstored SEC(".maps");

// The host's network namespace cookie, set before loading; 0 where the
// kernel cannot tell a packet's namespace here (then the verifier drops
// the branch as dead code, and no interface is counted).
const volatile __u64 vx_host_netns = 0;
// user.slice's cgroup id and level; 0: no bound per user.
const volatile __u64 vx_user_slice = 0;
const volatile __u32 vx_user_level = 1;
const volatile __u64 vx_max_per_user = 2048;

struct {
    __uint(type, BPF_MAP_TYPE_PERCPU_HASH);
    __uint(max_entries, VX_APPNET_MAX_LINKS);
    __type(key, struct vx_appnet_link_key);
    __type(value, struct vx_appnet_count);
} links SEC(".maps");

struct {
    __uint(type, BPF_MAP_TYPE_HASH);
    __uint(max_entries, VX_APPNET_MAX_LIMITED);
    __type(key, __u64);    // a socket's cgroup id
    __type(value, __u32);  // its limit's slot
} limited SEC(".maps");

struct {
    __uint(type, BPF_MAP_TYPE_ARRAY);
    __uint(max_entries, VX_APPNET_MAX_LIMITS * 2);  // slot * 2 + direction
    __type(key, __u32);
    __type(value, struct vx_appnet_bucket);
} buckets SEC(".maps");

#define VX_SMALL 128
#define VX_SECOND 1000000000ULL

// Whether the packet may pass its cgroup's limit, charging it if so.
static __always_inline int withinLimit(__u64 cgroup, __u32 direction, __u32 len) {
    __u32* slot = bpf_map_lookup_elem(&limited, &cgroup);
    if (!slot) return 1;
    __u32 at = *slot * 2 + direction;
    struct vx_appnet_bucket* b = bpf_map_lookup_elem(&buckets, &at);
    if (!b) return 1;
    int pass = 1;
    __u64 now = bpf_ktime_get_ns();
    bpf_spin_lock(&b->lock);
    __u64 rate = b->rate;
    if (rate != 0) {
        // Credit may go below nothing by one packet's cost: a large packet
        // (a GSO packet is up to 64 KB) passes on any credit and is paid
        // for by the time after it, so the mean is kept without dropping
        // whole bursts.
        // `now` was read before the lock (no helper may run inside it): a
        // packet of another CPU may have brought the bucket past it, and
        // the time is never counted twice.
        __s64 credit = (__s64)b->credit_ns;
        if (now > b->stamp) {
            credit += (__s64)(now - b->stamp);
            b->stamp = now;
        }
        if (credit > (__s64)b->burst_ns) credit = (__s64)b->burst_ns;
        __s64 cost = (__s64)((__u64)len * VX_SECOND / rate);
        if (credit > 0 || len <= VX_SMALL) {
            credit -= cost;
        } else {
            pass = 0;
            b->dropped_bytes += len;
            b->dropped_packets += 1;
        }
        b->credit_ns = (__u64)credit;
    }
    bpf_spin_unlock(&b->lock);
    return pass;
}

static __always_inline void addUnstored(__u32 direction, __u32 len) {
    struct vx_appnet_count* lost = bpf_map_lookup_elem(&unstored, &direction);
    if (lost) {
        lost->bytes += len;
        lost->packets += 1;
    }
}

// Adds the packet to its link entry, making it on first sight.
static __always_inline void addLink(const struct vx_appnet_link_key* key, __u32 len) {
    struct vx_appnet_count* c = bpf_map_lookup_elem(&links, key);
    if (c) {
        c->bytes += len;  // this CPU's own entry: no other writer
        c->packets += 1;
        return;
    }
    struct vx_appnet_count first = {len, 1};
    // Another CPU may have made the entry meanwhile: then add to it.
    if (bpf_map_update_elem(&links, key, &first, BPF_NOEXIST) != 0) {
        c = bpf_map_lookup_elem(&links, key);
        if (c) {
            c->bytes += len;
            c->packets += 1;
        }
    }
}

static __always_inline void addCgroup(const struct vx_appnet_key* key, __u32 len, __u64 slice) {
    struct vx_appnet_cgroup_count* c = bpf_map_lookup_elem(&counts, key);
    if (c) {
        c->bytes += len;
        c->packets += 1;
        return;
    }
    struct vx_appnet_cgroup_count first = {len, 1, slice};
    if (bpf_map_update_elem(&counts, key, &first, BPF_NOEXIST) == 0) {
        if (slice != 0) {
            __u64* held = bpf_map_lookup_elem(&slices, &slice);
            if (held) __sync_fetch_and_add(held, 1);
        }
        return;
    }
    c = bpf_map_lookup_elem(&counts, key);
    if (c) {
        c->bytes += len;
        c->packets += 1;
        return;
    }
    addUnstored(key->direction, len);  // the map is full
}

// 1: pass; 0: dropped by the cgroup's limit.
static __always_inline int count(struct __sk_buff* skb, __u32 direction) {
    struct vx_appnet_key key = {bpf_skb_cgroup_id(skb), direction, 0};
    if (!withinLimit(key.cgroup, direction, skb->len)) return 0;
    __u64 slice = 0;
    if (vx_user_slice != 0 && !bpf_map_lookup_elem(&counts, &key) &&
        bpf_skb_ancestor_cgroup_id(skb, vx_user_level) == vx_user_slice) {
        // A new entry below a user's slice: within the user's share, else
        // on the slice itself.
        __u64 user = bpf_skb_ancestor_cgroup_id(skb, vx_user_level + 1);
        if (user != 0 && user != key.cgroup) {
            __u64* held = bpf_map_lookup_elem(&slices, &user);
            if (!held) {
                __u64 none = 0;
                bpf_map_update_elem(&slices, &user, &none, BPF_NOEXIST);
                held = bpf_map_lookup_elem(&slices, &user);
            }
            if (held && *held >= vx_max_per_user)
                key.cgroup = user;
            else
                slice = user;
        }
    }
    addCgroup(&key, skb->len, slice);
    if (vx_host_netns != 0 && bpf_get_netns_cookie(skb) == vx_host_netns) {
        struct vx_appnet_link_key link = {skb->ifindex, direction};
        addLink(&link, skb->len);
    }
    return 1;
}

SEC("cgroup_skb/ingress")
int vx_appnet_ingress(struct __sk_buff* skb) { return count(skb, VX_APPNET_IN); }

// 2: dropped, with congestion said to the sender (NET_XMIT_DROP).

SEC("cgroup_skb/egress")
int vx_appnet_egress(struct __sk_buff* skb) { return count(skb, VX_APPNET_OUT) ? 1 : 2; }

char LICENSE[] SEC("license") = "GPL";
