#pragma once

// The host's interfaces as the counter service relates them to socket
// traffic: their byte counters (from sysfs), and what passed them without
// a socket of the host (forwarded, bridged, the kernel's own packets):
// the interface's bytes since the counter started, less the bytes the
// sockets sent or received through it with the link-layer header the
// interface counts (14 bytes a frame on Ethernet). Loopback is left out:
// its traffic never leaves the machine.

#include <cstdint>
#include <string>
#include <vector>

#include "appnet/cgroup_counter.h"
#include "appnet/traffic_rows.h"

namespace vx {

struct THostLink {
    std::uint32_t Index = 0;
    bool Loopback = false;
    std::uint32_t LinkHeader = 0;  // bytes a frame the counters add to an IP packet
    std::uint64_t ReceivedBytes = 0, SentBytes = 0;
};

// Every interface under `sysClassNet` (/sys/class/net in the service).
std::vector<THostLink> ReadHostLinks(const std::string& sysClassNet = "/sys/class/net");

// The bytes through the host's interfaces between `start` and `now` that
// no socket accounts for; never below zero per interface and direction.
TTrafficTotals UnattributedTraffic(const std::vector<THostLink>& start, const std::vector<THostLink>& now,
                                   const std::vector<TSocketLinkTraffic>& sockets);

// A total as shown: it never goes back. The interfaces' and the sockets'
// counters are read at slightly different moments, so the difference of
// the two wavers; what was shown stays until the readings pass it.
void KeepRising(TTrafficTotals& shown, const TTrafficTotals& now);

}  // namespace vx
