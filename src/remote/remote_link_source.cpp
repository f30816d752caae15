/*
 * Presents one host's latest scrape from a shared poller as links and counters, in the shape the
 * local link source gives. Every reading goes through the poller's WithState callback, which
 * copies out what it needs. Device names are then mapped to numeric indices by indicesOf, whose
 * two maps FLock guards. Indices come from a counter that only grows, so a forgotten device that
 * returns gets a new one. Link fields the exporter cannot give are filled in: loopback for lo,
 * Ethernet for all others.
 */
#include "remote/remote_link_source.h"

#include <net/if.h>
#include <net/if_arp.h>

#include <algorithm>
#include <chrono>

namespace vx {
namespace {
// Operational states as the kernel numbers them (IF_OPER_*).
constexpr std::uint8_t kOperUnknown = 0, kOperDown = 2, kOperUp = 6;
constexpr std::uint32_t kLowerUp = 0x10000;  // IFF_LOWER_UP (linux/if.h clashes with net/if.h)

// When the reading was taken, as the watchers' clock counts (milliseconds of
// the monotonic clock, kept to 32 bits).
std::uint32_t tickOf(std::chrono::steady_clock::time_point at) {
    // Kept to 32 bits, the millisecond tick wraps about every 49.7 days.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}
}  // namespace

TRemoteLinkSource::TRemoteLinkSource(std::shared_ptr<const TRemotePoller> poller, std::size_t host)
    : FPoller(std::move(poller)), FHost(host) {}

std::error_code TRemoteLinkSource::stateError(const TRemoteState& state) {
    if (state.Reached) return {};
    // Before any scrape or failure has been recorded, the caller is told to try again. After that,
    // a host not reached is unreachable.
    return std::make_error_code(state.Scrapes + state.Failures == 0 ? std::errc::resource_unavailable_try_again
                                                                     : std::errc::host_unreachable);
}

std::vector<std::uint32_t> TRemoteLinkSource::indicesOf(const std::vector<std::string>& devices) {
    const std::lock_guard<std::mutex> lock(FLock);
    // Each call starts a new listing generation. LastListed stores the generation a device was
    // last seen in, which orders eviction.
    ++FListings;
    std::vector<std::uint32_t> out;
    out.reserve(devices.size());
    for (const std::string& device : devices) {
        auto found = FIndices.find(device);
        if (found == FIndices.end()) {
            found = FIndices.emplace(device, FNextIndex).first;
            FDevices[FNextIndex++].Name = device;
        }
        FDevices[found->second].LastListed = FListings;
        out.push_back(found->second);
    }
    // Absent devices are evicted oldest listing first, stopping once the count is back at the
    // limit. Devices in this listing are never evicted, so a listing larger than the limit keeps
    // all of them.
    if (FDevices.size() > kMaxRemembered) {
        // The longest gone first; those listed now stay.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> gone;
        for (const auto& [index, d] : FDevices)
            if (d.LastListed != FListings) gone.emplace_back(d.LastListed, index);
        std::sort(gone.begin(), gone.end());
        for (std::size_t i = 0; i < gone.size() && FDevices.size() > kMaxRemembered; ++i) {
            FIndices.erase(FDevices[gone[i].second].Name);
            FDevices.erase(gone[i].second);
        }
    }
    return out;
}

std::error_code TRemoteLinkSource::Links(std::vector<TLink>& out) {
    out.clear();
    std::vector<TRemoteInterface> interfaces;
    // The interfaces are copied inside the callback, so index work happens after it returns.
    const std::error_code error = FPoller->WithState(FHost, [&](const TRemoteState& state) {
        if (state.Reached) interfaces = state.Reading.Interfaces;
        return stateError(state);
    });
    if (error) return error;
    std::vector<std::string> devices;
    for (const TRemoteInterface& i : interfaces) devices.push_back(i.Device);
    const std::vector<std::uint32_t> indices = indicesOf(devices);
    for (std::size_t at = 0; at < interfaces.size(); ++at) {
        const TRemoteInterface& i = interfaces[at];
        TLink link;
        link.Index = indices[at];
        link.Name = i.Device;
        link.Driver = i.Device == "lo" ? "Loopback" : i.Device;
        link.ArpType = i.Device == "lo" ? ARPHRD_LOOPBACK : ARPHRD_ETHER;
        // No published up value gives unknown (0); true gives up (6), and false gives down (2).
        link.OperState = !i.Up ? kOperUnknown : *i.Up ? kOperUp : kOperDown;
        // Without a published state, a device with counters counts as working.
        link.Flags = i.Up.value_or(true) ? IFF_UP | IFF_RUNNING | kLowerUp : 0u;
        if (i.Device == "lo") link.Flags |= IFF_LOOPBACK;
        link.Speed = i.SpeedBitsPerSecond.value_or(0);
        out.push_back(std::move(link));
    }
    return {};
}

std::error_code TRemoteLinkSource::Counters(std::vector<TLinkCounters>& out) {
    out.clear();
    std::vector<std::pair<std::string, TLinkCounters>> read;
    const std::error_code error = FPoller->WithState(FHost, [&](const TRemoteState& state) {
        if (state.Reached)
            for (const TRemoteInterface& i : state.Reading.Interfaces)
                read.push_back({i.Device, {0, i.Received, i.Sent, tickOf(state.ReadAt)}});
        return stateError(state);
    });
    if (error) return error;
    std::vector<std::string> devices;
    for (const auto& [device, counters] : read) devices.push_back(device);
    const std::vector<std::uint32_t> indices = indicesOf(devices);
    for (std::size_t at = 0; at < read.size(); ++at) {
        read[at].second.Index = indices[at];
        out.push_back(read[at].second);
    }
    return {};
}

std::error_code TRemoteLinkSource::CountersOf(std::uint32_t index, TLinkCounters& out) {
    // Received and Sent start at zero, so an error returns zero counters under the requested
    // index.
    out = TLinkCounters{index, 0, 0};
    std::string device;
    {
        const std::lock_guard<std::mutex> lock(FLock);
        const auto found = FDevices.find(index);
        if (found == FDevices.end()) {
            // An index never assigned, or already forgotten, gives no_such_device with tick 0.
            out.ReadTick = 0;
            return std::make_error_code(std::errc::no_such_device);
        }
        device = found->second.Name;
    }
    return FPoller->WithState(FHost, [&](const TRemoteState& state) {
        out.ReadTick = tickOf(state.ReadAt);  // dated also when failed: the reader knows it polls
        if (const std::error_code error = stateError(state)) return error;
        const auto& interfaces = state.Reading.Interfaces;
        const auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                        [&](const TRemoteInterface& i) { return i.Device == device; });
        // A device with an index but absent from the latest reading also gives no_such_device.
        if (found == interfaces.end()) return std::make_error_code(std::errc::no_such_device);
        out.Received = found->Received;
        out.Sent = found->Sent;
        return std::error_code{};
    });
}

bool TRemoteLinkSource::LastGood(std::vector<TLink>& links, std::vector<TLinkCounters>& counters) {
    links.clear();
    counters.clear();
    std::vector<std::string> devices;
    std::uint32_t readTick = 0;
    const bool any = FPoller->WithState(FHost, [&](const TRemoteState& state) {
        // Reached is not checked here, so after a first scrape the stored reading is returned even
        // when later attempts fail.
        if (state.Scrapes == 0) return false;
        for (const TRemoteInterface& i : state.Reading.Interfaces) {
            devices.push_back(i.Device);
            counters.push_back({0, i.Received, i.Sent, 0});
        }
        readTick = tickOf(state.ReadAt);
        return true;
    });
    if (!any) return false;
    const std::vector<std::uint32_t> indices = indicesOf(devices);
    // These links carry only an index and a name; every other field keeps its default. All
    // counters share the one reading time.
    for (std::size_t at = 0; at < devices.size(); ++at) {
        counters[at].Index = indices[at];
        counters[at].ReadTick = readTick;
        TLink link;
        link.Index = indices[at];
        link.Name = devices[at];
        links.push_back(std::move(link));
    }
    return true;
}

std::size_t TRemoteLinkSource::Remembered() {
    const std::lock_guard<std::mutex> lock(FLock);
    return FDevices.size();
}

THostFacts TRemoteLinkSource::Host() {
    THostFacts facts;
    // Only the host name is filled in, taken from the host's user-given name.
    facts.HostName = FPoller->Host(FHost).Name;
    return facts;
}

}  // namespace vx
