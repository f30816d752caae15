/*
 * Reads every local interface's counters from one link source, then each remote host's, into
 * readings keyed so the history can follow an interface across renames and restarts. Read must run
 * in this order: local, remote, then MakeUsageKeysUnique over all of them. FLinkList and FCounters
 * are scratch buffers reused for each source in turn.
 */
#include "usage/counter_source.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "netconfig/kernel_link_source.h"

namespace vx {

// An address of length 0 counts as all zeros and gives the name key. Each byte becomes two
// lowercase hex digits, high nibble first: bytes 0x00 and 0x1a give "hw:00:1a".
std::string UsageKeyOf(const std::uint8_t* permAddress, std::size_t length, const std::string& name) {
    bool any = false;
    for (std::size_t i = 0; i < length; ++i) any = any || permAddress[i] != 0;
    if (!any) return "name:" + name;
    static const char* const digits = "0123456789abcdef";
    std::string key = "hw:";
    for (std::size_t i = 0; i < length; ++i) {
        if (i) key += ':';
        key += digits[permAddress[i] >> 4];
        key += digits[permAddress[i] & 15];
    }
    return key;
}

void MakeUsageKeysUnique(std::vector<TUsageReading>& readings) {
    std::set<std::string> seen;
    // The first reading with a key keeps it; a later one with the same key goes by "name:" and its
    // own name.
    for (TUsageReading& r : readings)
        if (!seen.insert(r.Key).second) r.Key = "name:" + r.Name;
}

TUsageCounterSource::TUsageCounterSource(std::shared_ptr<ILinkSource> links, std::string bootIdFile)
    : FLinks(links ? std::move(links) : std::make_shared<TKernelLinkSource>()), FBootIdFile(std::move(bootIdFile)) {}

bool TUsageCounterSource::Read(std::vector<TUsageReading>& out) {
    out.clear();
    // A nonzero result from either call fails the whole reading, so no partial local set is
    // booked.
    if (FLinks->Links(FLinkList) || FLinks->Counters(FCounters)) return false;
    for (const TLink& link : FLinkList) {
        const auto counters = std::find_if(FCounters.begin(), FCounters.end(),
                                           [&](const TLinkCounters& c) { return c.Index == link.Index; });
        if (counters == FCounters.end()) continue;  // came or went between the two readings
        TUsageReading r;
        r.Index = link.Index;
        r.Name = link.Name;
        r.Key = UsageKeyOf(link.PermAddress.data(), link.PermAddress.size(), r.Name);
        r.Counters = {counters->Received, counters->Sent};
        r.Physical = IsPhysical(link.Kind);
        out.push_back(std::move(r));
    }
    readRemote(out);
    MakeUsageKeysUnique(out);
    return true;
}

void TUsageCounterSource::readRemote(std::vector<TUsageReading>& out) {
    for (const TRemoteLinks& host : FRemote) {
        // A host whose reading fails still adds rows when LastGood fills both buffers and returns
        // true; with no LastGood, or one returning false, it adds nothing.
        if ((host.Links->Links(FLinkList) || host.Links->Counters(FCounters)) &&
            !(host.LastGood && host.LastGood(FLinkList, FCounters)))
            continue;
        for (const TLinkCounters& c : FCounters) {
            const auto link = std::find_if(FLinkList.begin(), FLinkList.end(),
                                           [&](const TLink& l) { return l.Index == c.Index; });
            if (link == FLinkList.end()) continue;
            TUsageReading r;
            r.Index = c.Index;
            r.Name = host.HostName + ": " + link->Name;
            r.Key = kRemoteUsagePrefix + host.HostName + "/" + link->Name;
            r.Counters = {c.Received, c.Sent};
            // Physical stays false, so remote traffic stays out of the uplink total.
            r.CatchUp = false;
            out.push_back(std::move(r));
        }
    }
}

std::string TUsageCounterSource::BootId() const {
    // A missing or unreadable file leaves id empty, which the accountant treats as an unknown
    // boot.
    std::ifstream in(FBootIdFile);
    std::string id;
    std::getline(in, id);
    return id;
}

}  // namespace vx
