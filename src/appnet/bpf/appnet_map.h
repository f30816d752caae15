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

#endif
