// The counter map's records, shared by the kernel program and the reader.
#ifndef VX_APPNET_MAP_H
#define VX_APPNET_MAP_H

#include <linux/types.h>

#define VX_APPNET_MAX_CGROUPS 16384
#define VX_APPNET_MAX_LINKS 1024
// Users whose slices the per-user bound keeps track of at once.
#define VX_APPNET_MAX_SLICES 4096
#define VX_APPNET_IN 0
#define VX_APPNET_OUT 1
// Limits held at once (each a bucket a direction), and the cgroups they cover.
#define VX_APPNET_MAX_LIMITS 1024
#define VX_APPNET_MAX_LIMITED 8192

struct vx_appnet_key {
    __u64 cgroup;  // the socket's cgroup v2 id (its directory's inode)
    __u32 direction;
    __u32 pad;
};

// The same counts by the interface the packet went through, for the host's
// own network namespace: how much of each interface's traffic had a socket.
struct vx_appnet_link_key {
    __u32 ifindex;
    __u32 direction;
};

struct vx_appnet_count {
    __u64 bytes;
    __u64 packets;
};

// A cgroup's count, and the user slice whose bound its entry counts
// against (0: none). The slice is written by the CPU that made the entry.
struct vx_appnet_cgroup_count {
    __u64 bytes;
    __u64 packets;
    __u64 slice;
};

// One direction of a limit: a token bucket whose tokens are time, so that
// no fraction of a byte is lost however often packets come: a byte costs
// 1e9 / rate ns of credit, and credit grows by the time that passes, up to
// burst_ns; it may fall below nothing by what the last packet cost. Rate 0: this direction is not limited. The lock is taken by the
// programs and by the reader (BPF_F_LOCK), so a bucket is never seen
// half-written.
struct vx_appnet_bucket {
    struct bpf_spin_lock lock;
    __u32 pad;
    __u64 rate;       // bytes a second
    __u64 burst_ns;   // the most credit it holds
    __u64 credit_ns;  // what may pass now (signed: a debt below 0)
    __u64 stamp;      // when the credit was last brought up to date (monotonic ns)
    __u64 dropped_bytes;
    __u64 dropped_packets;
};

#endif
