// Counts every packet of every socket below the cgroup the programs are
// attached to, by the socket's cgroup and direction: bytes (the packet's
// length from the IP header on, as the hook sees it; a GSO packet once,
// whole) and packets. The packet always passes. Packets of the host's own
// network namespace are also counted by interface, so that what passed an
// interface without a socket (forwarded, bridged, the kernel's own) can be
// told apart.
#include <linux/bpf.h>
#include <bpf/bpf_helpers.h>

#include "appnet_map.h"

struct {
    __uint(type, BPF_MAP_TYPE_PERCPU_HASH);
    __uint(max_entries, VX_APPNET_MAX_CGROUPS);
    __type(key, struct vx_appnet_key);
    __type(value, struct vx_appnet_count);
} counts SEC(".maps");

// The host's network namespace cookie, set before loading; 0 where the
// kernel cannot tell a packet's namespace here (then the verifier drops
// the branch as dead code, and no interface is counted).
const volatile __u64 vx_host_netns = 0;

struct {
    __uint(type, BPF_MAP_TYPE_PERCPU_HASH);
    __uint(max_entries, VX_APPNET_MAX_LINKS);
    __type(key, struct vx_appnet_link_key);
    __type(value, struct vx_appnet_count);
} links SEC(".maps");

// Adds the packet to its entry of `map`, making it on first sight.
static __always_inline void add(void* map, const void* key, __u32 len) {
    struct vx_appnet_count* c = bpf_map_lookup_elem(map, key);
    if (c) {
        c->bytes += len;  // this CPU's own entry: no other writer
        c->packets += 1;
        return;
    }
    struct vx_appnet_count first = {len, 1};
    // Another CPU may have made the entry meanwhile: then add to it.
    if (bpf_map_update_elem(map, key, &first, BPF_NOEXIST) != 0) {
        c = bpf_map_lookup_elem(map, key);
        if (c) {
            c->bytes += len;
            c->packets += 1;
        }
    }
}

static __always_inline int count(struct __sk_buff* skb, __u32 direction) {
    struct vx_appnet_key key = {bpf_skb_cgroup_id(skb), direction, 0};
    add(&counts, &key, skb->len);
    if (vx_host_netns != 0 && bpf_get_netns_cookie(skb) == vx_host_netns) {
        struct vx_appnet_link_key link = {skb->ifindex, direction};
        add(&links, &link, skb->len);
    }
    return 1;
}

SEC("cgroup_skb/ingress")
int vx_appnet_ingress(struct __sk_buff* skb) { return count(skb, VX_APPNET_IN); }

SEC("cgroup_skb/egress")
int vx_appnet_egress(struct __sk_buff* skb) { return count(skb, VX_APPNET_OUT); }

char LICENSE[] SEC("license") = "GPL";
