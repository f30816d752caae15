#pragma once

// One remote host's interfaces as links, read from a poller's latest
// scrape: the same readings the local interfaces answer, so that the list,
// the watchers and the usage history take them as they take the kernel's.
// A device keeps its index (by name, in order of first appearance), also
// when it goes and comes back; only past kMaxRemembered devices are the
// longest gone forgotten (a host that lists new names at every scrape
// cannot grow the program without bound). A host not reached
// answers an error (host_unreachable; resource_unavailable_try_again before
// its first scrape ends), never zero counters; the poller's state says why.
// Addresses, gateways, neighbours and routes are the host's own business:
// none are given.

#include <map>
#include <memory>
#include <mutex>

#include "netconfig/link_source.h"
#include "remote/remote_poller.h"

namespace vx {

class TRemoteLinkSource : public TCountersOnlySource {
public:
    static constexpr std::size_t kMaxRemembered = 512;

    TRemoteLinkSource(std::shared_ptr<const TRemotePoller> poller, std::size_t host);

    std::error_code Links(std::vector<TLink>& out) override;
    std::error_code Counters(std::vector<TLinkCounters>& out) override;
    std::error_code CountersOf(std::uint32_t index, TLinkCounters& out) override;
    THostFacts Host() override;
    // Devices with an index now (listed now, or gone not long ago).
    std::size_t Remembered();
    // The links and counters of the last good scrape, also while the host
    // is not reached; false before any.
    bool LastGood(std::vector<TLink>& links, std::vector<TLinkCounters>& counters);

private:
    static std::error_code stateError(const TRemoteState& state);
    // The devices' indices, remembering each as listed by the latest
    // reading (and forgetting the longest gone past the limit).
    std::vector<std::uint32_t> indicesOf(const std::vector<std::string>& devices);

    std::shared_ptr<const TRemotePoller> FPoller;
    std::size_t FHost;
    std::mutex FLock;  // the index table (readers may be on several threads)
    struct TDevice {
        std::string Name;
        std::uint64_t LastListed = 0;  // FListings when it was last listed
    };
    std::map<std::string, std::uint32_t, std::less<>> FIndices;
    std::map<std::uint32_t, TDevice> FDevices;
    std::uint32_t FNextIndex = 1;
    std::uint64_t FListings = 0;
};

}  // namespace vx
