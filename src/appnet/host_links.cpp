/*
 * Reads each interface's index, type and byte counters from sysfs. From two such readings and the
 * sockets' per-interface counts, it works out the bytes that crossed non-loopback interfaces with
 * no socket behind them. KeepRising then holds a shown total at its highest value.
 */
#include "appnet/host_links.h"

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>

namespace vx {

namespace {

// The sysfs interface type codes for Ethernet and loopback; only these two are told apart.
constexpr int kArphrdEther = 1;
constexpr int kArphrdLoopback = 772;

template <typename T>
bool readNumber(const std::filesystem::path& file, T& value) {
    std::ifstream in(file);
    return static_cast<bool>(in >> value);
}

}  // namespace

std::vector<THostLink> ReadHostLinks(const std::string& sysClassNet) {
    std::vector<THostLink> out;
    std::error_code ec;
    // With the error code, a missing directory yields an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(sysClassNet, ec)) {
        THostLink link;
        int type = 0;
        if (!readNumber(entry.path() / "ifindex", link.Index) || !readNumber(entry.path() / "type", type) ||
            !readNumber(entry.path() / "statistics/rx_bytes", link.ReceivedBytes) ||
            !readNumber(entry.path() / "statistics/tx_bytes", link.SentBytes))
            continue;  // gone meanwhile, or no interface
        link.Loopback = type == kArphrdLoopback;
        link.LinkHeader = type == kArphrdEther ? 14 : 0;
        out.push_back(link);
    }
    return out;
}

TTrafficTotals UnattributedTraffic(const std::vector<THostLink>& start, const std::vector<THostLink>& now,
                                   const std::vector<TSocketLinkTraffic>& sockets) {
    std::map<std::uint32_t, const THostLink*> before;
    for (const THostLink& l : start) before[l.Index] = &l;
    std::map<std::uint32_t, const TSocketLinkTraffic*> attributed;
    for (const TSocketLinkTraffic& t : sockets) attributed[t.Index] = &t;
    // A counter lower than at the start has restarted, so its whole value is taken as the growth.
    const auto grown = [](std::uint64_t value, std::uint64_t then) { return value >= then ? value - then : value; };
    // Clamps at zero when the sockets' counts, read at another moment, pass the interface's.
    const auto less = [](std::uint64_t total, std::uint64_t part) { return total > part ? total - part : 0; };
    TTrafficTotals out;
    // Only interfaces present now count; one removed since the start adds nothing, and the packet
    // totals stay zero.
    for (const THostLink& l : now) {
        if (l.Loopback) continue;
        // An interface made since the start counted from zero.
        const auto then = before.find(l.Index);
        const std::uint64_t rx = grown(l.ReceivedBytes, then == before.end() ? 0 : then->second->ReceivedBytes);
        const std::uint64_t tx = grown(l.SentBytes, then == before.end() ? 0 : then->second->SentBytes);
        std::uint64_t socketRx = 0, socketTx = 0;
        if (const auto s = attributed.find(l.Index); s != attributed.end()) {
            // Sockets count IP bytes, and the interface adds its header a packet: 8,000 socket
            // bytes in 100 packets on Ethernet make 9,400, so of 10,000 interface bytes 600 are
            // unattributed.
            socketRx = s->second->ReceivedBytes + l.LinkHeader * s->second->ReceivedPackets;
            socketTx = s->second->SentBytes + l.LinkHeader * s->second->SentPackets;
        }
        out.ReceivedBytes += less(rx, socketRx);
        out.SentBytes += less(tx, socketTx);
    }
    return out;
}

void KeepRising(TTrafficTotals& shown, const TTrafficTotals& now) {
    shown.ReceivedBytes = std::max(shown.ReceivedBytes, now.ReceivedBytes);
    shown.SentBytes = std::max(shown.SentBytes, now.SentBytes);
    shown.ReceivedPackets = std::max(shown.ReceivedPackets, now.ReceivedPackets);
    shown.SentPackets = std::max(shown.SentPackets, now.SentPackets);
}

}  // namespace vx
