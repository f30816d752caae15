// Counts every packet of every socket below the cgroup the programs are
// attached to, by the socket's cgroup and direction: bytes (the packet's
// length from the IP header on, as the hook sees it; a GSO packet once,
// whole) and packets. The packet always passes. Packets of the host's own
// network namespace are also counted by interface, so that what passed an
// interface without a socket (forwarded, bridged, the kernel's own) can be
// told apart.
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

static __always_inline int count(struct __sk_buff* skb, __u32 direction) {
    struct vx_appnet_key key = {bpf_skb_cgroup_id(skb), direction, 0};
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

SEC("cgroup_skb/egress")
int vx_appnet_egress(struct __sk_buff* skb) { return count(skb, VX_APPNET_OUT); }

char LICENSE[] SEC("license") = "GPL";
